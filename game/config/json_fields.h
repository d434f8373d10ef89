// Strict typed reads of one key of a table element (a JSON object). A missing key or a
// value of another kind throws SerializationException naming the key; numbers read
// into integers are truncated toward zero and must fit in 32 bits.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace cfg {

class JsonFields {
 public:
  static int32_t ReadInt(const nlohmann::json& element, const char* key);
  static float ReadFloat(const nlohmann::json& element, const char* key);
  static std::string ReadString(const nlohmann::json& element, const char* key);
  /// "a string", "an object", ... for messages.
  static std::string KindOf(const nlohmann::json& value);

 private:
  static const nlohmann::json& Require(const nlohmann::json& element, const char* key);
};

}  // namespace cfg
