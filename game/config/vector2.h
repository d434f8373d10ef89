// A two-component value of the table schema, read from {"x": .., "y": ..}.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace cfg {

struct vector2 {
  float X = 0.0f;
  float Y = 0.0f;

  static vector2 Deserializevector2(const nlohmann::json& element);
  std::string ToString() const;
};

}  // namespace cfg
