/*
 * Encrypts and decrypts bytes or text with a key derived from a password. The public methods
 * reject empty input and an empty password, then hand over to Run, which derives the key, reads
 * the IV setting and drives the OpenSSL cipher in either direction. The text forms wrap the byte
 * forms in Base64.
 */
#include "sdk/crypto/zorv_aes_utils.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <memory>

#include "sdk/crypto/zorv_base64.h"
#include "sdk/platform/zorv_settings.h"

namespace {

using Bytes = ZorvAESUtils::Bytes;

Bytes Sha1(const Bytes& in) {
  Bytes out(SHA_DIGEST_LENGTH);
  SHA1(in.data(), in.size(), out.data());
  return out;
}

// Insists on exactly 16 bytes, the AES block size that the IV must have; what names the setting in
// the error.
Bytes Setting16(const std::string& base64, const char* what) {
  auto bytes = ZorvBase64::Decode(base64);
  if (!bytes || bytes->size() != 16) throw ZorvCryptoError(std::string(what) + "设置无效（需要16字节的Base64）");
  return *bytes;
}

struct CipherDeleter {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

Bytes Run(bool encrypt, const Bytes& input, const std::string& password) {
  const Bytes key = ZorvAESUtils::DeriveKey(password, Setting16(ZorvSettings::aesSaltBase64, "密钥盐"));
  const Bytes iv = Setting16(ZorvSettings::aesIvBase64, "初始化向量");
  // The context is freed on every path, thrown errors included.
  std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter> ctx(EVP_CIPHER_CTX_new());
  if (!ctx) throw ZorvCryptoError("cipher unavailable");
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
    throw ZorvCryptoError("cipher init failed");
  EVP_CIPHER_CTX_set_padding(ctx.get(), 1);
  // Padding adds 1 to 16 bytes, so one extra block is enough: 5 bytes become 16, and 16 become 32.
  // The final resize trims the rest.
  Bytes out(input.size() + 16);
  int n1 = 0, n2 = 0;
  if (EVP_CipherUpdate(ctx.get(), out.data(), &n1, input.data(), static_cast<int>(input.size())) != 1)
    throw ZorvCryptoError("cipher update failed");
  // When decrypting, this is the step that checks the padding.
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + n1, &n2) != 1)
    throw ZorvCryptoError(encrypt ? "cipher final failed" : "填充无效：密钥错误或密文已损坏");
  out.resize(static_cast<size_t>(n1 + n2));
  return out;
}

}  // namespace

std::string ZorvAESUtils::DecryptKey() { return ZorvSettings::aesPassword; }

Bytes ZorvAESUtils::DeriveKey(const std::string& password, const Bytes& salt) {
  Bytes t(password.begin(), password.end());
  t.insert(t.end(), salt.begin(), salt.end());
  t = Sha1(t);                                // T1
  // i is the number of the T value being made, so 98 rounds lead from T1 to T99.
  for (int i = 2; i <= 99; ++i) t = Sha1(t);  // T99
  Bytes key = Sha1(t);                        // T100: the PBKDF1 result
  // This is the character '1', byte 0x31, not the number 1.
  Bytes prefixed{'1'};
  prefixed.insert(prefixed.end(), t.begin(), t.end());
  const Bytes extra = Sha1(prefixed);
  // SHA-1 yields 20 bytes and AES-256 needs 32, so 12 more are appended. Changing any step here
  // gives another key, and existing cipher text can no longer be decrypted.
  key.insert(key.end(), extra.begin(), extra.begin() + 12);
  return key;
}

Bytes ZorvAESUtils::AESEncrypt(const Bytes& EncryptByte) {
  if (EncryptByte.empty()) throw ZorvCryptoError("明文不得为空");
  const std::string password = DecryptKey();
  if (password.empty()) throw ZorvCryptoError("密钥不得为空");
  return Run(true, EncryptByte, password);
}

std::string ZorvAESUtils::AESEncrypt(const std::string& EncryptString) {
  return ZorvBase64::Encode(AESEncrypt(Bytes(EncryptString.begin(), EncryptString.end())));
}

Bytes ZorvAESUtils::AESDecrypt(const Bytes& DecryptByte, const std::string& password) {
  if (DecryptByte.empty()) throw ZorvCryptoError("密文不得为空");
  if (password.empty()) throw ZorvCryptoError("密钥不得为空");
  return Run(false, DecryptByte, password);
}

// The result needs one more Base64 decoding to become text: an encrypted "hi" comes back as
// "aGk=".
std::string ZorvAESUtils::AESDecrypt(const std::string& DecryptString) {
  auto cipher = ZorvBase64::Decode(DecryptString);
  if (!cipher) throw ZorvCryptoError("密文不是有效的Base64");
  return ZorvBase64::Encode(AESDecrypt(*cipher, DecryptKey()));
}
