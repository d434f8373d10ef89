/*
 * Converts between bytes and padded Base64 text, fitting buffer sizes and lengths to OpenSSL's
 * block functions.
 */
#include "sdk/crypto/zorv_base64.h"

#include <openssl/evp.h>

std::string ZorvBase64::Encode(const std::vector<uint8_t>& bytes) {
  // Each started group of 3 bytes takes 4 characters, so 4 bytes need 8. The NUL that
  // EVP_EncodeBlock appends lands on the string's own terminator.
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  const int n =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

std::optional<std::vector<uint8_t>> ZorvBase64::Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  if (text.empty()) return std::vector<uint8_t>{};
  std::vector<uint8_t> out(text.size() / 4 * 3);
  const int n =
      EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  // EVP_DecodeBlock keeps the bytes that padding stands for; drop them.
  size_t pad = 0;
  if (text.back() == '=') ++pad;
  if (text.size() > 1 && text[text.size() - 2] == '=') ++pad;
  // For "aGk=" n is 3 and pad is 1, which leaves 2 bytes.
  out.resize(static_cast<size_t>(n) - pad);
  return out;
}
