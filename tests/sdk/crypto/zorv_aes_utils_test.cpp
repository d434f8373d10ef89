/*
 * Compares key derivation and AES-256-CBC encryption with values computed by other tools, then
 * checks the error texts for unusable input. Before each test the fixture loads the cipher
 * settings from the project's configuration into static ZorvSettings, and it resets them
 * afterwards. The calls that name no key draw on those settings, so the fixed cipher texts hold
 * only while the configured password, salt and IV stay as they are.
 */
#include "sdk/crypto/zorv_aes_utils.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "sdk/crypto/zorv_base64.h"
#include "sdk/platform/zorv_settings.h"

namespace {

std::string Hex(const std::vector<uint8_t>& b) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (uint8_t c : b) {
    // High half first: the byte 0x5e becomes "5" and then "e".
    s.push_back(d[c >> 4]);
    s.push_back(d[c & 15]);
  }
  return s;
}

// The shipped configuration's cipher settings, as the layer reads them.
class ZorvAESUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(std::string(BATHLINE_SOURCE_ASSETS) + "/config/zorv_configs.json");
    ZorvSettings::Load(nlohmann::ordered_json::parse(in)["settings"]);
  }
  void TearDown() override { ZorvSettings::Reset(); }
};

// The same scheme computed independently by Python's hashlib.
TEST_F(ZorvAESUtilsTest, KeyDerivationMatchesAnIndependentComputation) {
  // The first digest and the 98 rounds make 99 SHA-1 passes. One more pass gives the key's first
  // 20 bytes, and hashing "1" followed by the 99th digest supplies the other 12, for 32 in all.
  const char* script =
      "python3 -c \"import hashlib,base64,sys;pw=sys.argv[1].encode();salt=base64.b64decode(sys.argv[2]);"
      "t=hashlib.sha1(pw+salt).digest()\n"
      "for i in range(98): t=hashlib.sha1(t).digest()\n"
      "print((hashlib.sha1(t).digest()+hashlib.sha1(b'1'+t).digest()[:12]).hex())\" ";
  const std::string command =
      std::string(script) + "'" + ZorvSettings::aesPassword + "' '" + ZorvSettings::aesSaltBase64 + "'";
  FILE* p = popen(command.c_str(), "r");
  if (!p) GTEST_SKIP() << "no python3";
  char buffer[128] = {};
  const bool read = fgets(buffer, sizeof buffer, p) != nullptr;
  const int rc = pclose(p);
  // popen starts a shell, so it succeeds even where python3 is absent. That case shows as empty
  // output or a non-zero exit status, and the test is skipped rather than failed.
  if (!read || rc != 0) GTEST_SKIP() << "no python3";
  std::string expected(buffer);
  while (!expected.empty() && (expected.back() == '\n' || expected.back() == '\r')) expected.pop_back();
  const auto salt = ZorvBase64::Decode(ZorvSettings::aesSaltBase64);
  ASSERT_TRUE(salt);
  const auto key = ZorvAESUtils::DeriveKey(ZorvSettings::aesPassword, *salt);
  EXPECT_EQ(key.size(), 32u);
  EXPECT_EQ(Hex(key), expected);
}

// Cipher texts made with the openssl command line from the derived key and the IV:
//   printf abc | openssl enc -aes-256-cbc -K 827b1dc6...a8ee9 -iv 5e9dcba9...7752b | base64
TEST_F(ZorvAESUtilsTest, EncryptsAsOpensslDoesAndRoundTrips) {
  // The string overload returns Base64, the byte overload raw cipher bytes. Three bytes are padded
  // to one 16-byte block, which makes 24 Base64 characters.
  EXPECT_EQ(ZorvAESUtils::AESEncrypt(std::string("abc")), "iJ/t0OOoIxjVVXiaTZ7o8Q==");
  const std::string sixteen = "0123456789abcdef";
  const auto cipher = ZorvAESUtils::AESEncrypt(ZorvAESUtils::Bytes(sixteen.begin(), sixteen.end()));
  EXPECT_EQ(cipher.size(), 32u) << "16 bytes take a full padding block";
  EXPECT_EQ(ZorvBase64::Encode(cipher), "rWWx/uyim5ltLnpEKotBnKSPLWOPQxBjVyOATs3Sj5U=");

  const auto back =
      ZorvAESUtils::AESDecrypt(*ZorvBase64::Decode("iJ/t0OOoIxjVVXiaTZ7o8Q=="), ZorvAESUtils::DecryptKey());
  EXPECT_EQ(std::string(back.begin(), back.end()), "abc");
  // The string overload takes Base64 and gives Base64 back as well, so the result is the encoded
  // form of "abc" and not the text itself.
  EXPECT_EQ(ZorvAESUtils::AESDecrypt(std::string("iJ/t0OOoIxjVVXiaTZ7o8Q==")), ZorvBase64::Encode({'a', 'b', 'c'}));
}

TEST_F(ZorvAESUtilsTest, BadInputFailsWithItsMessage) {
  // Runs f and turns its outcome into text. Only ZorvCryptoError is caught, so an exception of
  // another type escapes and fails the test.
  auto message = [](auto&& f) {
    try {
      f();
    } catch (const ZorvCryptoError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(message([] { ZorvAESUtils::AESEncrypt(std::string()); }), "明文不得为空");
  EXPECT_EQ(message([] { ZorvAESUtils::AESDecrypt(ZorvAESUtils::Bytes{}, "k"); }), "密文不得为空");
  EXPECT_EQ(message([] { ZorvAESUtils::AESDecrypt(ZorvAESUtils::Bytes(16, 1), ""); }), "密钥不得为空");
  const auto cipher = ZorvAESUtils::AESEncrypt(ZorvAESUtils::Bytes{1, 2, 3});
  EXPECT_NE(message([&] { ZorvAESUtils::AESDecrypt(cipher, "another password"); }), "no error")
      << "a wrong key surfaces as the padding error";
  // Comes last because it changes the shared settings that the encryption above relies on;
  // TearDown resets them.
  ZorvSettings::aesPassword.clear();
  EXPECT_EQ(message([] { ZorvAESUtils::AESEncrypt(std::string("x")); }), "密钥不得为空")
      << "there is no built-in password to fall back on";
}

}  // namespace
