/*
 * Reads typed fields in two steps: Require checks that the element is an object holding the key,
 * then each reader checks the value's kind and converts it. A failure throws with the key as path,
 * which a table can extend with its file and index.
 */
#include "game/config/json_fields.h"

#include <cmath>
#include <limits>

#include "game/config/serialization_exception.h"

namespace cfg {

// The default covers the library's three number kinds: signed, unsigned and floating.
std::string JsonFields::KindOf(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::object:
      return "an object";
    case nlohmann::json::value_t::array:
      return "an array";
    case nlohmann::json::value_t::string:
      return "a string";
    case nlohmann::json::value_t::boolean:
      return "a boolean";
    case nlohmann::json::value_t::binary:
      return "binary data";
    case nlohmann::json::value_t::discarded:
      return "nothing";
    default:
      return "a number";
  }
}

// The result refers into element and is valid only as long as that is. A null value counts as
// present and fails later, in the reader's kind check.
const nlohmann::json& JsonFields::Require(const nlohmann::json& element, const char* key) {
  if (!element.is_object()) throw SerializationException("", "expected an object, got " + KindOf(element));
  auto it = element.find(key);
  if (it == element.end()) throw SerializationException(key, "missing");
  return *it;
}

int32_t JsonFields::ReadInt(const nlohmann::json& element, const char* key) {
  const nlohmann::json& v = Require(element, key);
  if (v.is_number_integer()) {
    // Unsigned and signed 64-bit values both land here; only 32-bit ones fit the field.
    if (v.is_number_unsigned()) {
      // Compared as unsigned, since a value above the signed 64-bit range would turn negative if
      // read as int64_t.
      const auto u = v.get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        throw SerializationException(key, "number " + v.dump() + " does not fit a 32-bit integer");
      return static_cast<int32_t>(u);
    }
    const auto i = v.get<int64_t>();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
      throw SerializationException(key, "number " + v.dump() + " does not fit a 32-bit integer");
    return static_cast<int32_t>(i);
  }
  if (v.is_number_float()) {
    // Truncation comes before the range test: -2.9 gives -2, and 2147483647.5 still fits.
    const double t = std::trunc(v.get<double>());
    if (!std::isfinite(t) || t < std::numeric_limits<int32_t>::min() || t > std::numeric_limits<int32_t>::max())
      throw SerializationException(key, "number " + v.dump() + " does not fit a 32-bit integer");
    return static_cast<int32_t>(t);
  }
  throw SerializationException(key, "expected a number, got " + KindOf(v));
}

// Integers are accepted too, but large ones lose precision: 16777217 becomes 16777216.
float JsonFields::ReadFloat(const nlohmann::json& element, const char* key) {
  const nlohmann::json& v = Require(element, key);
  if (!v.is_number()) throw SerializationException(key, "expected a number, got " + KindOf(v));
  return v.get<float>();
}

// Numbers are not turned into text: 5 throws, while an empty string is accepted.
std::string JsonFields::ReadString(const nlohmann::json& element, const char* key) {
  const nlohmann::json& v = Require(element, key);
  if (!v.is_string()) throw SerializationException(key, "expected a string, got " + KindOf(v));
  return v.get<std::string>();
}

}  // namespace cfg
