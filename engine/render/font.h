// A typeface file opened through SDL2_ttf (once, whatever the sizes), with one glyph
// atlas per pixel size and outline width, all packing into the typeface's shared pages
// (GlyphPages). The default font is found through fontconfig (WenQuanYi Micro Hei,
// so Chinese works), overridable by the BATHLINE_FONT environment variable or
// SetDefaultPath (a setting). Used by TextRenderer; one thread (the main loop).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/render/font_atlas.h"

namespace engine {

class Font {
 public:
  Font(std::string path, int faceIndex) : path_(std::move(path)), faceIndex_(faceIndex) {}
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// The default font, opened once; null (and an error logged once) when no font exists.
  static std::shared_ptr<Font> Default();
  /// Uses this file for the default font from now on (an empty path: back to fontconfig).
  static void SetDefaultPath(std::string path, int faceIndex = 0);
  /// The file fontconfig picks for a family name (or a pattern like "sans:lang=zh-cn");
  /// empty when fontconfig finds nothing. faceIndex receives the face in a collection.
  static std::string FindWithFontconfig(std::string_view pattern, int* faceIndex = nullptr);

  const std::string& path() const { return path_; }
  int faceIndex() const { return faceIndex_; }
  /// The atlas for a pixel size (clamped to 4..256) and outline width in pixels;
  /// null when the file cannot be opened at that size. Once kKeptAtlases are open,
  /// those not asked for in the last kIdleFrames frames are closed, and then the
  /// least recently used (a window resized through many sizes would otherwise keep
  /// every size it passed).
  FontAtlas* Atlas(int pixelSize, int outlinePixels = 0);
  static constexpr size_t kKeptAtlases = 16;
  static constexpr int64_t kIdleFrames = 90;
  /// Sizes close enough to look the same share one atlas: exact up to 24 pixels,
  /// then even sizes, then multiples of 4 from 48 (at most about 4 % of scaling).
  static int SharedPixelSize(int pixelSize);
  size_t atlasCount() const { return atlases_.size(); }

 private:
  std::string path_;
  int faceIndex_;
  struct Entry {
    std::unique_ptr<FontAtlas> atlas;
    int64_t lastFrame = 0;
  };
  std::map<std::pair<int, int>, Entry> atlases_;
  FontAtlas::SharedFace face_;  // opened with the first atlas, closed with the Font
};

}  // namespace engine
