#include "engine/render/layer_cache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/batch_submitter.h"
#include "engine/render/render_device.h"
#include "engine/render/software_rasteriser.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 31);
}

uint64_t HashBytes(const void* data, size_t size, uint64_t h) {
  const auto* p = static_cast<const unsigned char*>(data);
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t v;
    std::memcpy(&v, p + i, 8);
    h = (h ^ v) * 0x100000001B3ull;
    h ^= h >> 29;
  }
  for (; i < size; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
  return Mix(h, size);
}

uint64_t HashMatrix(const Matrix2D& m, uint64_t h) { return HashBytes(&m, sizeof m, h); }

}  // namespace

LayerCache::LayerCache() = default;
LayerCache::~LayerCache() = default;

uint64_t LayerCache::Fingerprint(const DrawBatch& b) {
  uint64_t h = Mix(0x51ED27A1u, reinterpret_cast<uintptr_t>(b.texture.get()));
  h = Mix(h, static_cast<uint64_t>(b.space) * 4 + static_cast<uint64_t>(b.blend));
  h = HashBytes(b.vertices.data(), b.vertices.size() * sizeof(DrawVertex), h);
  return HashBytes(b.indices.data(), b.indices.size() * sizeof(int), h);
}

void LayerCache::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled) Clear();
}

void LayerCache::Clear() { states_.clear(); }

int LayerCache::layerCount() const {
  int n = 0;
  for (const auto& [id, s] : states_) n += static_cast<int>(s.layers.size());
  return n;
}

long LayerCache::pixelCount() const {
  long n = 0;
  for (const auto& [id, s] : states_)
    for (const auto& [key, l] : s.layers) n += static_cast<long>(l.rect.w) * l.rect.h;
  return n;
}

void LayerCache::EndFrame() {
  builtThisFrame_ = 0;
  for (auto it = states_.begin(); it != states_.end();) {
    State& s = it->second;
    if (!s.used) {
      it = states_.erase(it);
      continue;
    }
    s.used = false;
    for (auto l = s.layers.begin(); l != s.layers.end();) {
      if (!l->second.used) {
        l = s.layers.erase(l);
      } else {
        l->second.used = false;
        ++l;
      }
    }
    ++it;
  }
}

bool LayerCache::Build(RenderDevice& device, BatchSubmitter& submitter, std::span<const DrawBatch> run,
                       const Target& target, bool opaque, bool onCpu, Layer& out) {
  SDL_Renderer* sdl = device.sdl();
  if (opaque) {
    if (onCpu) {
      const Color c = target.clearColor;
      const uint32_t background = 0xFF000000u | (static_cast<uint32_t>(c.R8()) << 16) |
                                  (static_cast<uint32_t>(c.G8()) << 8) | c.B8();
      if (submitter.RasteriseOnCpu(device, run, target.worldToPixels, target.height, {}, background, target.width,
                                   target.height, out.pixels)) {
        out.texture.reset();
        out.rect = {0, 0, target.width, target.height};
        out.opaque = true;
        return true;
      }
    }
    auto texture = std::make_shared<RenderTexture>(target.width, target.height);
    SDL_Texture* tex = texture->Acquire(device);
    if (!tex) return false;
    SDL_Texture* previous = SDL_GetRenderTarget(sdl);
    SDL_Rect clip{};
    SDL_RenderGetClipRect(sdl, &clip);
    const bool clipped = SDL_RenderIsClipEnabled(sdl) == SDL_TRUE;
    SDL_SetRenderTarget(sdl, tex);
    SDL_RenderSetClipRect(sdl, nullptr);
    const Color c = target.clearColor;
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl, c.R8(), c.G8(), c.B8(), 255);
    SDL_RenderClear(sdl);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    submitter.Submit(device, run, target.worldToPixels, target.height);
    SDL_SetRenderTarget(sdl, previous);
    SDL_RenderSetClipRect(sdl, clipped ? &clip : nullptr);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    out.texture = texture;
    out.rect = {0, 0, target.width, target.height};
    out.opaque = true;
    return true;
  }
  // The run's bounding box on the target, one pixel wider for the feathered rims.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  const float th = static_cast<float>(target.height);
  for (const DrawBatch& b : run) {
    for (const DrawVertex& v : b.vertices) {
      Vector2 p = b.space == DrawSpace::World ? target.worldToPixels.MultiplyPoint(v.position)
                                              : Vector2{v.position.x, th - v.position.y};
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
  }
  const int left = std::max(0, static_cast<int>(std::floor(x0)) - 1);
  const int top = std::max(0, static_cast<int>(std::floor(y0)) - 1);
  const int right = std::min(target.width, static_cast<int>(std::ceil(x1)) + 1);
  const int bottom = std::min(target.height, static_cast<int>(std::ceil(y1)) + 1);
  out.opaque = false;
  if (right <= left || bottom <= top) {
    out.texture.reset();
    return true;
  }
  const int w = right - left, h = bottom - top;
  if (onCpu && submitter.RasteriseOnCpu(device, run, target.worldToPixels, target.height,
                                        {static_cast<float>(left), static_cast<float>(top)}, 0u, w, h, out.pixels)) {
    out.texture.reset();
    out.rect = {left, top, w, h};
    FindSpans(out);
    return true;
  }
  std::vector<uint8_t> rgba;
  if (!submitter.Rasterise(device, run, target.worldToPixels, target.height,
                           {static_cast<float>(left), static_cast<float>(top)}, w, h, rgba))
    return false;
  auto texture = std::make_shared<Texture2D>(w, h);
  texture->pixels() = std::move(rgba);
  texture->SetSmooth(false);
  texture->SetKeepPixels(false);
  out.texture = texture;
  out.rect = {left, top, w, h};
  return true;
}

void LayerCache::FindSpans(Layer& layer) {
  layer.spans.clear();
  const int w = layer.rect.w;
  for (int y = 0; y < layer.rect.h; ++y) {
    const uint32_t* row = &layer.pixels[static_cast<size_t>(y) * static_cast<size_t>(w)];
    int x = 0;
    while (x < w) {
      const uint32_t a = row[x] >> 24;
      if (a == 0) {
        ++x;
        continue;
      }
      const bool opaque = a == 255;
      int end = x + 1;
      while (end < w && (row[end] >> 24) != 0 && ((row[end] >> 24) == 255) == opaque) ++end;
      layer.spans.push_back({y, x, end, opaque});
      x = end;
    }
  }
}

void LayerCache::BlitOnCpu(RenderDevice& device, const Layer& layer, uint32_t* pixels, int pitch,
                           const Target& target) {
  SDL_Rect clip{0, 0, target.width, target.height};
  if (SDL_RenderIsClipEnabled(device.sdl()) == SDL_TRUE) SDL_RenderGetClipRect(device.sdl(), &clip);
  const int x0 = std::max({0, layer.rect.x, clip.x}), y0 = std::max({0, layer.rect.y, clip.y});
  const int x1 = std::min({target.width, layer.rect.x + layer.rect.w, clip.x + clip.w});
  const int y1 = std::min({target.height, layer.rect.y + layer.rect.h, clip.y + clip.h});
  if (x1 <= x0 || y1 <= y0) return;
  if (layer.opaque) {
    for (int y = y0; y < y1; ++y) {
      std::memcpy(pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch) + static_cast<size_t>(x0),
                  &layer.pixels[static_cast<size_t>(y - layer.rect.y) * static_cast<size_t>(layer.rect.w) +
                                static_cast<size_t>(x0 - layer.rect.x)],
                  static_cast<size_t>(x1 - x0) * 4);
    }
    return;
  }
  for (const Layer::Span& span : layer.spans) {
    const int y = span.y + layer.rect.y;
    if (y < y0 || y >= y1) continue;
    const int from = std::max(x0, span.x0 + layer.rect.x), to = std::min(x1, span.x1 + layer.rect.x);
    if (to <= from) continue;
    const uint32_t* src = &layer.pixels[static_cast<size_t>(span.y) * static_cast<size_t>(layer.rect.w) +
                                        static_cast<size_t>(from - layer.rect.x)];
    uint32_t* dst = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch) + static_cast<size_t>(from);
    if (span.opaque) {
      std::memcpy(dst, src, static_cast<size_t>(to - from) * 4);
    } else {
      SoftwareRasteriser::BlendRow(dst, src, to - from);
    }
  }
}

int LayerCache::Draw(RenderDevice& device, BatchSubmitter& submitter, std::span<const DrawBatch> batches,
                     const Target& target) {
  SDL_Renderer* sdl = device.sdl();
  auto clear = [&] {
    const Color c = target.clearColor;
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl, c.R8(), c.G8(), c.B8(), c.A8());
    SDL_RenderClear(sdl);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
  };
  if (!enabled_) {
    if (target.clears) clear();
    return submitter.Submit(device, batches, target.worldToPixels, target.height);
  }
  State& state = states_[target.id];
  state.used = true;
  // Where the CPU draws the frame, layers are kept as pixels and copied by the CPU.
  uint32_t* backBuffer = nullptr;
  int backPitch = 0;
  const bool onCpu = submitter.softwareRasterEnabled() && device.BackBufferPixels(backBuffer, backPitch);
  prints_.resize(batches.size());
  for (size_t i = 0; i < batches.size(); ++i) prints_[i] = Fingerprint(batches[i]);
  auto steady = [&](size_t i) {
    return batches[i].blend == BlendMode::Alpha && state.lastBatches.count(prints_[i]) != 0;
  };
  const uint64_t place = HashMatrix(target.worldToPixels, Mix(static_cast<uint64_t>(target.width), target.height));

  std::unordered_map<uint64_t, int> runs;
  int calls = 0;
  bool cleared = false;
  size_t i = 0;
  while (i < batches.size()) {
    size_t j = i;
    int triangles = 0;
    while (j < batches.size() && steady(j)) triangles += batches[j++].triangleCount();
    if (j > i && triangles >= kMinTriangles) {
      const bool opaque = i == 0 && target.clears;
      uint64_t key = Mix(place, opaque ? 0x0A9u + target.clearColor.R8() * 65536u + target.clearColor.G8() * 256u +
                                             target.clearColor.B8()
                                       : 0x7A5u);
      for (size_t k = i; k < j; ++k) key = Mix(key, prints_[k]);
      auto aged = state.runAges.find(key);
      const int age = aged == state.runAges.end() ? 1 : aged->second + 1;
      runs[key] = age;
      auto found = state.layers.find(key);
      // One layer is made per frame: a scene that settles all at once (its first
      // frames, a screen change) spreads the work over the next frames, drawing the
      // waiting runs directly meanwhile.
      if (found == state.layers.end() && age >= kSteadyFrames && builtThisFrame_ < kBuildsPerFrame) {
        ++builtThisFrame_;
        Layer layer;
        if (Build(device, submitter, batches.subspan(i, j - i), target, opaque, onCpu, layer)) {
          found = state.layers.emplace(key, std::move(layer)).first;
          ++builds_;
        }
      } else if (found != state.layers.end()) {
        ++hits_;
      }
      if (found != state.layers.end()) {
        Layer& layer = found->second;
        layer.used = true;
        if (layer.opaque) cleared = true;
        if (!cleared && target.clears) {
          clear();
          cleared = true;
        }
        uint32_t* pixels = nullptr;
        int pitch = 0;
        if (!layer.pixels.empty() && device.BackBufferPixels(pixels, pitch)) {
          BlitOnCpu(device, layer, pixels, pitch, target);
          ++calls;
        } else if (layer.texture) {
          if (SDL_Texture* tex = layer.texture->Acquire(device)) {
            SDL_SetTextureBlendMode(tex, layer.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetTextureColorMod(tex, 255, 255, 255);
            SDL_SetTextureAlphaMod(tex, 255);
            SDL_Rect src{0, 0, layer.rect.w, layer.rect.h};
            SDL_RenderCopy(sdl, tex, &src, &layer.rect);
            ++calls;
          }
        }
        i = j;
        continue;
      }
    }
    // Not (yet) a layer: draw up to the next steady run.
    if (j == i) {
      while (j < batches.size() && !steady(j)) ++j;
    }
    if (!cleared && target.clears) {
      clear();
      cleared = true;
    }
    calls += submitter.Submit(device, batches.subspan(i, j - i), target.worldToPixels, target.height);
    i = j;
  }
  if (!cleared && target.clears) clear();
  state.lastBatches.clear();
  state.lastBatches.insert(prints_.begin(), prints_.end());
  state.runAges = std::move(runs);
  return calls;
}

}  // namespace engine
