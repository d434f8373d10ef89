/*
 * Flattens runs of draw batches that have stayed the same for several frames into layers, and
 * copies those instead of drawing the batches again. Draw fingerprints the batches, counts how
 * long each has held still and walks the list in order: settled runs come from cached layers or
 * may go to Build, the rest goes straight to the submitter. Layers live per target under keys
 * chained from the fingerprints, so a changed batch simply misses. EndFrame must follow the
 * frame's Draw calls, because it drops what they did not use and renews the build budget.
 */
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

// Folds v into h. The order of calls matters, so the same fingerprints in another order give
// another layer key.
uint64_t Mix(uint64_t h, uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 31);
}

uint64_t Rotl(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull, kPrime2 = 0xC2B2AE3D27D4EB4Full,
                   kPrime3 = 0x165667B19E3779F9ull;

uint64_t Round(uint64_t acc, uint64_t v) { return Rotl(acc + v * kPrime2, 31) * kPrime1; }

// Copying the bytes allows p at any alignment, which a cast to uint64_t* would not.
uint64_t Load(const unsigned char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// Every frame hashes every vertex the cameras draw: four independent lanes of 8
// bytes keep the multiplier busy instead of waiting on one chain.
uint64_t HashBytes(const void* data, size_t size, uint64_t h) {
  const auto* p = static_cast<const unsigned char*>(data);
  size_t i = 0;
  // 44 bytes take one pass of the lanes, one 8-byte step and four single bytes; below 32 bytes the
  // lanes are skipped.
  if (size >= 32) {
    uint64_t a = h + kPrime1 + kPrime2, b = h + kPrime2, c = h, d = h - kPrime1;
    for (; i + 32 <= size; i += 32) {
      a = Round(a, Load(p + i));
      b = Round(b, Load(p + i + 8));
      c = Round(c, Load(p + i + 16));
      d = Round(d, Load(p + i + 24));
    }
    h = Rotl(a, 1) + Rotl(b, 7) + Rotl(c, 12) + Rotl(d, 18);
  }
  for (; i + 8 <= size; i += 8) h = Rotl(h ^ Round(0, Load(p + i)), 27) * kPrime1 + kPrime3;
  for (; i < size; ++i) h = Rotl(h ^ (p[i] * kPrime3), 11) * kPrime1;
  return Mix(h, size);
}

uint64_t HashMatrix(const Matrix2D& m, uint64_t h) { return HashBytes(&m, sizeof m, h); }

}  // namespace

LayerCache::LayerCache() = default;
LayerCache::~LayerCache() = default;

// Equal fingerprints are taken for equal batches without comparing contents. The texture counts
// through its pixelsVersion, 0 when there is none, so a new version makes the batch look changed.
// space * 4 + blend keeps the pairs apart as long as blend stays below 4.
uint64_t LayerCache::Fingerprint(const DrawBatch& b) {
  uint64_t h = Mix(0x51ED27A1u, b.texture ? b.texture->pixelsVersion() : 0u);
  h = Mix(h, b.quads ? 1u : 0u);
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

// The used flags mark what was drawn since the last call. A target not drawn loses its whole
// state, frame counts included, and a layer not blitted is erased: one unused frame is enough.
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
        // starts is derived from the layers and still lists the erased one's first fingerprint.
        s.startsStale = true;
      } else {
        l->second.used = false;
        ++l;
      }
    }
    ++it;
  }
}

// Renders run into out as CPU pixels or as a texture. An opaque layer covers the whole target over
// the clear colour; any other covers the run's bounds on a transparent ground. When this returns
// false, Draw submits the run directly.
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
    if (submitter.banding()) submitter.FlushBands();  // SDL draws in order with the CPU
    auto texture = std::make_shared<RenderTexture>(target.width, target.height);
    SDL_Texture* tex = texture->Acquire(device);
    if (!tex) return false;
    // The caller's target and clip are remembered and put back after Submit. The clip is lifted
    // meanwhile, since it would otherwise crop a layer that later frames reuse.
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
  const SDL_Rect box = Bounds(run, target);
  out.opaque = false;
  // Nothing visible still counts as success: the empty layer is cached, and blit copies nothing
  // for it.
  if (box.w <= 0 || box.h <= 0) {
    out.texture.reset();
    return true;
  }
  // The origin moves the box's top-left pixel to the layer's first pixel. Background 0 leaves
  // uncovered pixels with alpha 0, which FindSpans skips.
  const int left = box.x, top = box.y, w = box.w, h = box.h;
  if (onCpu && submitter.RasteriseOnCpu(device, run, target.worldToPixels, target.height,
                                        {static_cast<float>(left), static_cast<float>(top)}, 0u, w, h, out.pixels)) {
    out.texture.reset();
    out.rect = {left, top, w, h};
    FindSpans(out);
    return true;
  }
  if (submitter.banding()) submitter.FlushBands();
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

// The box of pixels around the run, cut to the target. World positions go through the matrix;
// others have y up and are flipped, so y 10 in a target 100 high becomes row 90. One pixel of
// margin is added: x from 10.3 to 20.6 gives left 9, right 22 and width 13.
SDL_Rect LayerCache::Bounds(std::span<const DrawBatch> run, const Target& target) {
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
  // Without a vertex the extremes keep their inverted starting values, and the box is empty.
  if (!(x1 >= x0 && y1 >= y0)) return {0, 0, 0, 0};
  // Far-off points are clamped before they become ints.
  const float lim = 1e8f;
  const int left = std::max(0, static_cast<int>(std::floor(std::clamp(x0, -lim, lim))) - 1);
  const int top = std::max(0, static_cast<int>(std::floor(std::clamp(y0, -lim, lim))) - 1);
  const int right = std::min(target.width, static_cast<int>(std::ceil(std::clamp(x1, -lim, lim))) + 1);
  const int bottom = std::min(target.height, static_cast<int>(std::ceil(std::clamp(y1, -lim, lim))) + 1);
  if (right <= left || bottom <= top) return {0, 0, 0, 0};
  return {left, top, right - left, bottom - top};
}

// Cuts each row into stretches of fully opaque or partly transparent pixels, so BlitOnCpu can copy
// the first kind, blend the second and pass over clear pixels. Alphas 0, 255, 255, 128, 0 give [1,
// 3) opaque and [3, 4) blended. Spans come out in row order, which BlitOnCpu's binary search
// needs.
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

// pixels points at the target's (0, 0), pitch counts pixels rather than bytes, and the clip's far
// edges are exclusive. An opaque layer has no spans and is copied in whole rows.
void LayerCache::BlitOnCpu(const Layer& layer, uint32_t* pixels, int pitch, int clipX0, int clipY0, int clipX1,
                           int clipY1) {
  const int x0 = std::max(layer.rect.x, clipX0), y0 = std::max(layer.rect.y, clipY0);
  const int x1 = std::min(layer.rect.x + layer.rect.w, clipX1), y1 = std::min(layer.rect.y + layer.rect.h, clipY1);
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
  // Spans run row by row: start at the clip's first row (a band's, when drawn in bands).
  auto first = std::lower_bound(layer.spans.begin(), layer.spans.end(), y0 - layer.rect.y,
                                [](const Layer::Span& span, int row) { return span.y < row; });
  for (auto it = first; it != layer.spans.end(); ++it) {
    const Layer::Span& span = *it;
    const int y = span.y + layer.rect.y;
    if (y >= y1) break;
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

// Draws the batches in order and returns the submitter's counts plus one per layer copied. With
// the cache enabled, a clearing target is cleared just before the first drawing, or not at all
// when an opaque layer covers it.
int LayerCache::Draw(RenderDevice& device, BatchSubmitter& submitter, std::span<const DrawBatch> batches,
                     const Target& target) {
  SDL_Renderer* sdl = device.sdl();
  auto clear = [&] {
    if (submitter.banding()) submitter.FlushBands();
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
  // The CPU's copies and draws are recorded and drawn over the bands at the end
  // (or before anything SDL draws).
  if (onCpu) submitter.BeginBands(device);
  // Batches are fingerprinted as the walk below reaches them (it looks at each in
  // order, a run ahead at most), so the first ones are on their way to the bands
  // while the rest are still being looked at.
  seen_.resize(batches.size());
  size_t printed = 0;
  auto settled = [&](size_t i) {
    for (; printed <= i; ++printed) {
      const uint64_t print = Fingerprint(batches[printed]);
      // The search goes by fingerprint, so a batch that only moved within the list keeps its
      // count.
      auto last = std::lower_bound(state.last.begin(), state.last.end(), Seen{print, 0});
      const bool again = last != state.last.end() && last->print == print;
      // A new fingerprint starts at 1 and gains one per frame up to kSteadyFrames + 1. Were
      // kSteadyFrames 3, the counts would run 1, 2, 3, 4, 4 and the batch would settle on its
      // fourth frame in a row.
      seen_[printed] = {print, again ? std::min(last->frames, kSteadyFrames) + 1 : 1};
    }
    // Batches of another blend mode never settle: they are drawn directly and split the runs
    // around them.
    return batches[i].blend == BlendMode::Alpha && seen_[i].frames > kSteadyFrames;
  };
  // Goes into every layer key, so a changed matrix or target size makes the cached layers miss.
  const uint64_t place = HashMatrix(target.worldToPixels, Mix(static_cast<uint64_t>(target.width), target.height));

  auto seed = [&](size_t at) {
    // Only a run from the first batch can stand in for the clear. The clear colour then joins the
    // key, so a new colour needs a new layer, and the same batches further along get a separate,
    // transparent one.
    const bool opaque = at == 0 && target.clears;
    return Mix(place, opaque ? 0x0A9u + target.clearColor.R8() * 65536u + target.clearColor.G8() * 256u +
                                   target.clearColor.B8()
                             : 0x7A5u);
  };
  // The sorted first fingerprints are a cheap test that spares longestLayer its walk where no
  // layer begins.
  if (state.startsStale) {
    state.starts.clear();
    for (const auto& [key, layer] : state.layers) state.starts.push_back(layer.firstPrint);
    std::sort(state.starts.begin(), state.starts.end());
    state.startsStale = false;
  }
  // The longest run [at, end) with a layer, or end == at.
  auto longestLayer = [&](size_t at, size_t limit, size_t& end) -> Layer* {
    end = at;
    if (!std::binary_search(state.starts.begin(), state.starts.end(), seen_[at].print)) return nullptr;
    Layer* best = nullptr;
    uint64_t key = seed(at);
    // A miss does not end the walk, as a longer run may be cached: with layers for A and for A B
    // C, the key of A B finds nothing but A B C still wins.
    for (size_t k = at; k < limit; ++k) {
      key = Mix(key, seen_[k].print);
      if (auto found = state.layers.find(key); found != state.layers.end()) {
        best = &found->second;
        end = k + 1;
      }
    }
    return best;
  };

  int calls = 0;
  bool cleared = false;
  auto blit = [&](Layer& layer) {
    layer.used = true;
    if (layer.opaque) cleared = true;
    if (!cleared && target.clears) {
      clear();
      cleared = true;
    }
    uint32_t* pixels = nullptr;
    int pitch = 0;
    if (!layer.pixels.empty() && submitter.banding()) {
      // The job keeps a pointer to the layer and runs later, so the layer must stay in place and
      // unchanged until the bands are drawn.
      submitter.bands().AddJob(
          [](const void* context, const SoftwareRasteriser::Target& band) {
            BlitOnCpu(*static_cast<const Layer*>(context), band.pixels, band.pitch, band.clipX0, band.clipY0,
                      band.clipX1, band.clipY1);
          },
          &layer, static_cast<long>(layer.rect.w) * layer.rect.h);
      ++calls;
    } else if (!layer.pixels.empty() && device.BackBufferPixels(pixels, pitch)) {
      SDL_Rect clip{0, 0, target.width, target.height};
      // Writing to the back buffer bypasses SDL, so its clip rectangle has to be applied by hand.
      if (SDL_RenderIsClipEnabled(sdl) == SDL_TRUE) SDL_RenderGetClipRect(sdl, &clip);
      BlitOnCpu(layer, pixels, pitch, std::max(0, clip.x), std::max(0, clip.y),
                std::min(target.width, clip.x + clip.w), std::min(target.height, clip.y + clip.h));
      ++calls;
    } else if (layer.texture) {
      if (submitter.banding()) submitter.FlushBands();
      if (SDL_Texture* tex = layer.texture->Acquire(device)) {
        SDL_SetTextureBlendMode(tex, layer.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        SDL_Rect src{0, 0, layer.rect.w, layer.rect.h};
        SDL_RenderCopy(sdl, tex, &src, &layer.rect);
        ++calls;
      }
    }
  };
  auto direct = [&](size_t from, size_t to) {
    if (!cleared && target.clears) {
      clear();
      cleared = true;
    }
    calls += submitter.Submit(device, batches.subspan(from, to - from), target.worldToPixels, target.height);
  };

  size_t i = 0;
  while (i < batches.size()) {
    size_t j = i;
    while (j < batches.size() && settled(j)) ++j;
    if (j == i) {
      // Not settled: drawn up to the next settled run.
      while (j < batches.size() && !settled(j)) ++j;
      direct(i, j);
      i = j;
      continue;
    }
    // A settled run is served by the layers it is made of: when a batch inside a
    // layer changed and then held still again, the layers on either side of it stay
    // as they are and only what lies between is made anew (or drawn, when small), so
    // a label that changes once a second costs no rebuild of the panel around it.
    while (i < j) {
      size_t end = i;
      if (Layer* layer = longestLayer(i, j, end)) {
        ++hits_;
        blit(*layer);
        i = end;
        continue;
      }
      // Up to where the next layer starts.
      size_t next = i + 1;
      for (; next < j; ++next) {
        size_t unused = next;
        if (longestLayer(next, j, unused)) break;
      }
      const std::span<const DrawBatch> run = batches.subspan(i, next - i);
      int triangles = 0;
      for (const DrawBatch& b : run) triangles += b.triangleCount();
      const bool opaque = i == 0 && target.clears;
      // Few triangles may still cover many pixels (a large picture quad).
      const bool worth = opaque || triangles >= kMinTriangles || [&] {
        const SDL_Rect box = Bounds(run, target);
        return box.w * box.h >= kMinPixels;
      }();
      // One layer is made per frame: a scene that settles all at once (its first
      // frames, a screen change) spreads the work over the next frames, drawing the
      // waiting runs directly meanwhile.
      if (worth && builtThisFrame_ < kBuildsPerFrame) {
        // Counted before Build, so a failed attempt uses up budget too; its run is then drawn
        // directly.
        ++builtThisFrame_;
        Layer layer;
        if (Build(device, submitter, run, target, opaque, onCpu, layer)) {
          // Has to chain as longestLayer does, seed first and then the fingerprints in order, or
          // the layer would not be found again.
          uint64_t key = seed(i);
          for (size_t k = i; k < next; ++k) key = Mix(key, seen_[k].print);
          layer.firstPrint = seen_[i].print;
          ++builds_;
          // A recorded copy may still read the layer this one replaces.
          if (submitter.banding() && state.layers.count(key)) submitter.FlushBands();
          blit(state.layers.insert_or_assign(key, std::move(layer)).first->second);
          state.startsStale = true;
          i = next;
          continue;
        }
      }
      direct(i, next);
      i = next;
    }
  }
  // With no batches nothing above has cleared the target, and it must still be cleared.
  if (!cleared && target.clears) clear();
  if (submitter.banding()) calls += submitter.EndBands();
  if (!batches.empty()) settled(batches.size() - 1);  // every batch printed (the walk reached each)
  // Replaces the previous list whole, so a batch absent for one Draw starts again from 1. The sort
  // serves the lower_bound in settled.
  state.last.assign(seen_.begin(), seen_.end());
  std::sort(state.last.begin(), state.last.end());
  return calls;
}

}  // namespace engine
