// Standard Base64 (RFC 4648, with padding) over OpenSSL.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ZorvBase64 {
 public:
  static std::string Encode(const std::vector<uint8_t>& bytes);
  /// nullopt when the text is not padded standard Base64.
  static std::optional<std::vector<uint8_t>> Decode(std::string_view text);
};
