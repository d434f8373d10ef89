/*
 * Resolves which typeface file text uses and hands out glyph atlases made from it. Default()
 * settles a path from the setting, the environment or fontconfig and keeps the Font, or the
 * failure, in one static state that SetDefaultPath resets. The file is opened later, by the first
 * Atlas() call, so an unreadable file shows up there as a null atlas. Atlas() serves repeats from
 * its map and trims that map before adding a size.
 */
#include "engine/render/font.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/font_atlas.h"

namespace engine {
namespace {
// A set font means found, failed means searched in vain, neither means not tried yet.
struct DefaultState {
  std::string path;
  int index = 0;
  std::shared_ptr<Font> font;
  bool failed = false;
};
DefaultState& Defaults() {
  static DefaultState s;
  return s;
}
bool EnsureTtf() {
  if (TTF_WasInit()) return true;
  if (TTF_Init() != 0) {
    Log::Error("SDL_ttf: {}", TTF_GetError());
    return false;
  }
  return true;
}
}  // namespace

Font::~Font() {
  // Atlas destructors call Leave on face_.pages, and face_, declared after atlases_, would be
  // destroyed first: the map has to be emptied by hand.
  atlases_.clear();
  if (face_.font && TTF_WasInit()) TTF_CloseFont(face_.font);
}

std::string Font::FindWithFontconfig(std::string_view pattern, int* faceIndex) {
  if (!FcInit()) return {};
  std::string text(pattern);
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(text.c_str()));
  if (!pat) return {};
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  // Fontconfig answers with the closest installed font, so a path does not prove that the asked
  // family exists. The file string belongs to match and is copied before match goes.
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  std::string path;
  if (match) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) path = reinterpret_cast<char*>(file);
    int index = 0;
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch && faceIndex) *faceIndex = index;
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  return path;
}

void Font::SetDefaultPath(std::string path, int faceIndex) {
  DefaultState& s = Defaults();
  s.path = std::move(path);
  s.index = faceIndex;
  // Holders of the old font keep it alive through their shared_ptr; clearing failed lets the next
  // Default() search again.
  s.font.reset();
  s.failed = false;
}

std::shared_ptr<Font> Font::Default() {
  DefaultState& s = Defaults();
  if (s.font || s.failed) return s.font;
  std::string path = s.path;
  int index = s.index;
  if (path.empty()) {
    if (const char* env = std::getenv("BATHLINE_FONT"); env && *env) {
      path = env;
      index = 0;
    }
  }
  if (path.empty()) path = FindWithFontconfig("WenQuanYi Micro Hei", &index);
  if (path.empty()) path = FindWithFontconfig("sans-serif:lang=zh-cn", &index);
  if (path.empty() || !EnsureTtf()) {
    Log::Error("no font found (install fonts-wqy-microhei or set BATHLINE_FONT)");
    s.failed = true;
    return nullptr;
  }
  s.font = std::make_shared<Font>(path, index);
  return s.font;
}

// Halves round up: 25 gives 26, 49 gives 48 and 50 gives 52.
int Font::SharedPixelSize(int px) {
  if (px <= 24) return px;
  if (px < 48) return (px + 1) / 2 * 2;
  return (px + 2) / 4 * 4;
}

FontAtlas* Font::Atlas(int pixelSize, int outlinePixels) {
  pixelSize = std::clamp(pixelSize, 4, 256);
  outlinePixels = std::clamp(outlinePixels, 0, 32);
  auto key = std::make_pair(pixelSize, outlinePixels);
  const int64_t now = Time::frameCount();
  if (auto it = atlases_.find(key); it != atlases_.end()) {
    it->second.lastFrame = now;
    return it->second.atlas.get();
  }
  if (!EnsureTtf()) return nullptr;
  if (!face_.font) {
    TTF_Font* f = TTF_OpenFontIndex(path_.c_str(), pixelSize, faceIndex_);
    if (!f) {
      Log::Error("font {} at {} px: {}", path_, pixelSize, TTF_GetError());
      return nullptr;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    face_.font = f;
    face_.pixelSize = pixelSize;
    face_.outline = 0;
  }
  if (atlases_.size() >= kKeptAtlases) {
    for (auto it = atlases_.begin(); it != atlases_.end();) {
      // A stamp later than now means the frame counter went back, so the entry's age says nothing
      // and it is dropped too.
      it = now - it->second.lastFrame > kIdleFrames || now < it->second.lastFrame ? atlases_.erase(it) : std::next(it);
    }
    // Still too many (sizes changing every frame, as in a resize storm): close the
    // least recently used, never one asked for in this frame.
    while (atlases_.size() >= kKeptAtlases) {
      auto oldest = atlases_.end();
      for (auto it = atlases_.begin(); it != atlases_.end(); ++it) {
        if (it->second.lastFrame < now && (oldest == atlases_.end() || it->second.lastFrame < oldest->second.lastFrame))
          oldest = it;
      }
      if (oldest == atlases_.end()) break;
      atlases_.erase(oldest);
    }
  }
  auto atlas = std::make_unique<FontAtlas>(&face_, pixelSize, outlinePixels);
  // The map owns the atlas. A later call may evict it, though not within a frame that asked for
  // it, so callers ask again each frame.
  FontAtlas* raw = atlas.get();
  atlases_[key] = Entry{std::move(atlas), now};
  return raw;
}

}  // namespace engine
