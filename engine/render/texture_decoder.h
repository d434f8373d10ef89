// Turns the bytes of an encoded picture (PNG, JPEG, ... anything stb_image reads), for
// example an HTTP download, into a texture that raw images and sprites can show.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/texture.h"

namespace engine {

class TextureDecoder {
 public:
  /// Larger pictures are refused (a download is outside input).
  static constexpr int kMaxSide = 8192;
  /// Null with the reason in `error` when the bytes are not a picture stb can read.
  static std::shared_ptr<Texture2D> Decode(std::string_view bytes, std::string& error);
};

}  // namespace engine
