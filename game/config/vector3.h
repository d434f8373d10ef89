// A three-component value of the table schema, read from {"x": .., "y": .., "z": ..}.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace cfg {

struct vector3 {
  float X = 0.0f;
  float Y = 0.0f;
  float Z = 0.0f;

  static vector3 Deserializevector3(const nlohmann::json& element);
  std::string ToString() const;
};

}  // namespace cfg
