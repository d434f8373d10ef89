/*
 * Reads a vector from the keys x, y and z, in that order, and prints it in the form {
 * x:1.5,y:2.5,z:3.5,}.
 */
#include "game/config/vector3.h"

#include <fmt/format.h>

#include "game/config/json_fields.h"

namespace cfg {

vector3 vector3::Deserializevector3(const nlohmann::json& element) {
  vector3 v;
  v.X = JsonFields::ReadFloat(element, "x");
  v.Y = JsonFields::ReadFloat(element, "y");
  v.Z = JsonFields::ReadFloat(element, "z");
  return v;
}

std::string vector3::ToString() const { return fmt::format("{{ x:{},y:{},z:{},}}", X, Y, Z); }

}  // namespace cfg
