#include "engine/templates/field_reader.h"

#include <fmt/format.h>

namespace engine {

bool FieldReader::Fail(std::string message) {
  if (!failed_) {
    failed_ = true;
    errorPath_ = path_;
    errorMessage_ = std::move(message);
  }
  return false;
}

bool FieldReader::Expected(std::string_view what, const nlohmann::json& value) {
  return Fail(fmt::format("expected {}, got {}", what, Describe(value)));
}

std::string FieldReader::Describe(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "an integer";
    case nlohmann::json::value_t::number_float: return "a number";
    default: return "a value";
  }
}

std::string FieldReader::Escape(std::string_view key) {
  std::string out;
  for (char c : key) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

FieldReader::Scope::Scope(FieldReader& reader, std::string_view key) : reader_(reader), oldSize_(reader.path_.size()) {
  reader_.path_ += '/';
  reader_.path_ += Escape(key);
}

FieldReader::Scope::Scope(FieldReader& reader, size_t index) : reader_(reader), oldSize_(reader.path_.size()) {
  reader_.path_ += '/';
  reader_.path_ += std::to_string(index);
}

FieldReader::Scope::~Scope() { reader_.path_.resize(oldSize_); }

}  // namespace engine
