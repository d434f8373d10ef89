// AES-256-CBC with PKCS#7 padding, keyed by a password through a salted derivation,
// with a fixed initialisation vector. The password, the IV and the salt are settings
// (ZorvSettings, from the local configuration); they are never logged. Text forms take
// UTF-8 text and give Base64 cipher text.
//
// Key derivation: PBKDF1 with SHA-1 and 100 iterations, extended past the digest the
// long-standing password-derive-bytes way: T1 = SHA-1(password || salt),
// Tn = SHA-1(Tn-1) up to T99; key[0..20) = SHA-1(T99), key[20..32) = the first 12 bytes
// of SHA-1("1" || T99).
//
// Errors (empty input, empty password, a bad IV or salt setting, a wrong key or damaged
// cipher text) are thrown as ZorvCryptoError with the messages below.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

class ZorvCryptoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ZorvAESUtils {
 public:
  using Bytes = std::vector<uint8_t>;

  /// The password setting.
  static std::string DecryptKey();

  /// UTF-8 bytes of the text, encrypted with DecryptKey, as Base64.
  static std::string AESEncrypt(const std::string& EncryptString);
  static Bytes AESEncrypt(const Bytes& EncryptByte);
  static Bytes AESDecrypt(const Bytes& DecryptByte, const std::string& DecryptKey);
  /// Base64 cipher text in, the plain bytes as Base64 out.
  static std::string AESDecrypt(const std::string& DecryptString);

  /// The 32-byte key for a password and a 16-byte salt.
  static Bytes DeriveKey(const std::string& password, const Bytes& salt);
};
