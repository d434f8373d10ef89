/*
 * Round-trips a small image through a PNG file on disk into TextureDecoder::Decode, then feeds the
 * decoder three inputs that it must refuse with a null result and a message.
 */
#include "engine/render/texture_decoder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/image.h"

namespace engine {
namespace {

TEST(TextureDecoder, DecodesAPngAndRefusesOtherBytes) {
  Image img(3, 2);
  img.SetPixel(0, 0, Color{1.0f, 0.0f, 0.0f, 1.0f});
  const auto file = std::filesystem::temp_directory_path() / "bathline-texture-decoder.png";
  ASSERT_TRUE(img.WritePng(file.string()));
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::filesystem::remove(file);
  std::string error;
  auto tex = TextureDecoder::Decode(bytes, error);
  ASSERT_NE(tex, nullptr) << error;
  EXPECT_EQ(tex->width(), 3);
  EXPECT_EQ(tex->height(), 2);
  EXPECT_EQ(tex->pixels()[0], 255);
  EXPECT_EQ(tex->pixels()[1], 0);
  EXPECT_EQ(tex->pixels()[3], 255) << "opaque";
  for (std::string_view junk :
       {std::string_view(), std::string_view("<html>not found</html>"), std::string_view(bytes).substr(0, 20)}) {
    // The same string is reused for each input, so it is emptied first; otherwise a message left
    // by the previous refusal would satisfy the check below.
    error.clear();
    EXPECT_EQ(TextureDecoder::Decode(junk, error), nullptr);
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace engine
