// The languages of the interface texts. Stored by member name ("en", "cn").
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

enum class LocaleEnum : int32_t { en = 0, cn = 1 };

inline std::string_view ToString(LocaleEnum lang) { return lang == LocaleEnum::cn ? "cn" : "en"; }

/// The language of a member name, or nothing for any other text.
inline std::optional<LocaleEnum> ParseLocaleEnum(std::string_view name) {
  if (name == "en") return LocaleEnum::en;
  if (name == "cn") return LocaleEnum::cn;
  return std::nullopt;
}
