/*
 * Reads a vector from the keys x and y and prints it in the form { x:1.5,y:2.5,}.
 */
#include "game/config/vector2.h"

#include <fmt/format.h>

#include "game/config/json_fields.h"

namespace cfg {

vector2 vector2::Deserializevector2(const nlohmann::json& element) {
  vector2 v;
  v.X = JsonFields::ReadFloat(element, "x");
  v.Y = JsonFields::ReadFloat(element, "y");
  return v;
}

std::string vector2::ToString() const { return fmt::format("{{ x:{},y:{},}}", X, Y); }

}  // namespace cfg
