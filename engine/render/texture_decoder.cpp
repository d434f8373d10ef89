/*
 * Decodes an encoded picture in memory into a Texture2D through stb_image; on failure it returns
 * null and puts the reason in error.
 */
#include "engine/render/texture_decoder.h"

#include <stb_image.h>

#include <cstring>

namespace engine {

std::shared_ptr<Texture2D> TextureDecoder::Decode(std::string_view bytes, std::string& error) {
  // stb_image takes the length as an int, so longer input must stop before the casts.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) {
    error = "no picture data";
    return nullptr;
  }
  int w = 0, h = 0, channels = 0;
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  if (!stbi_info_from_memory(data, static_cast<int>(bytes.size()), &w, &h, &channels)) {
    error = stbi_failure_reason() ? stbi_failure_reason() : "not a picture";
    return nullptr;
  }
  // The size comes from the header alone, so an oversized picture is refused before its pixels are
  // allocated.
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
    error = "picture too large";
    return nullptr;
  }
  // The last argument forces four channels, matching the copy below.
  stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!pixels) {
    error = stbi_failure_reason() ? stbi_failure_reason() : "not a picture";
    return nullptr;
  }
  auto texture = std::make_shared<Texture2D>(w, h);
  std::memcpy(texture->pixels().data(), pixels, static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  texture->MarkDirty();
  stbi_image_free(pixels);
  return texture;
}

}  // namespace engine
