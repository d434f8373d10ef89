/*
 * Draws batches with the CPU rasteriser straight into the back buffer or through SDL, and renders
 * them offscreen into pixel arrays. Submit takes the CPU path when the back buffer's pixels can be
 * had; there, batches the rasteriser refuses still go to SDL one at a time. Between BeginBands and
 * EndBands CPU batches are only recorded, and drawn when the bands are flushed. SubmitCpu flushes
 * pending work as it switches between these ways, which keeps the batches in order. Rasterise
 * tries the CPU, falls back to an SDL scratch target, and finishes either picture with
 * PrepareEdges.
 */
#include "engine/render/batch_submitter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/render_device.h"
#include "engine/render/texture.h"

namespace engine {

namespace {
bool DrawableOnCpu(RenderDevice& device, const DrawBatch& b) {
  // The pixels are readied before the question is asked: an AtlasPage, for one, has no cpuPixels
  // until this call has made its mirror.
  if (b.texture) b.texture->PrepareCpuPixels(device);
  return SoftwareRasteriser::CanDraw(b);
}
}  // namespace

// Describes the back buffer as a target whose clip is SDL's clip rectangle cut to the buffer: a
// clip at x = -10 of width 50 becomes 0 to 40. On false t is left untouched.
bool BatchSubmitter::BackBufferTarget(RenderDevice& device, SoftwareRasteriser::Target& t) {
  uint32_t* pixels = nullptr;
  int pitch = 0;
  if (!device.BackBufferPixels(pixels, pitch)) return false;
  t = {};
  t.pixels = pixels;
  t.pitch = pitch;
  t.width = device.width();
  t.height = device.height();
  t.clipX1 = t.width;
  t.clipY1 = t.height;
  if (SDL_RenderIsClipEnabled(device.sdl()) == SDL_TRUE) {
    SDL_Rect clip{};
    SDL_RenderGetClipRect(device.sdl(), &clip);
    t.clipX0 = std::max(0, clip.x);
    t.clipY0 = std::max(0, clip.y);
    t.clipX1 = std::min(t.width, clip.x + clip.w);
    t.clipY1 = std::min(t.height, clip.y + clip.h);
  }
  return true;
}

namespace {
// The clip is compared too, because recorded batches are drawn with the clip of the target that
// Begin was given.
bool SameTarget(const SoftwareRasteriser::Target& a, const SoftwareRasteriser::Target& b) {
  return a.pixels == b.pixels && a.pitch == b.pitch && a.width == b.width && a.height == b.height &&
         a.clipX0 == b.clipX0 && a.clipY0 == b.clipY0 && a.clipX1 == b.clipX1 && a.clipY1 == b.clipY1;
}
}  // namespace

// Starts recording. A recording still open is drawn and closed first, and its draw count is
// dropped. After false nothing is recording, and Submit simply works without bands.
bool BatchSubmitter::BeginBands(RenderDevice& device) {
  if (bands_.recording()) EndBands();
  bandDraws_ = 0;
  SoftwareRasteriser::Target t;
  if (!cpuEnabled_ || bands_.threads() <= 1 || !BackBufferTarget(device, t)) return false;
  bands_.Begin(t);
  return true;
}

// Counts enter the totals only here, since a recorded batch has not been drawn yet. bandDraws_
// adds up over the flushes that come in the middle of a recording.
void BatchSubmitter::FlushBands() {
  const RasterBands::Counts counts = bands_.Flush();
  triangles_ += counts.triangles;
  bandDraws_ += counts.draws;
}

// Submit leaves recorded batches out of its result, so their draws are reported here, for the
// whole stretch since BeginBands.
int BatchSubmitter::EndBands() {
  FlushBands();
  bands_.End();
  const int draws = bandDraws_;
  bandDraws_ = 0;
  return draws;
}

int BatchSubmitter::Submit(RenderDevice& device, std::span<const DrawBatch> batches, const Matrix2D& toPixels,
                           int targetHeightPixels, Vector2 offset) {
  SoftwareRasteriser::Target t;
  if (cpuEnabled_ && BackBufferTarget(device, t)) {
    if (bands_.recording() && !SameTarget(t, bands_.target())) {
      // The clip moved: what was recorded is drawn with its own.
      FlushBands();
      bands_.Begin(t);
    }
    return SubmitCpu(device, t, batches, toPixels, targetHeightPixels, offset);
  }
  // SDL draws in order with what the CPU drew before.
  if (bands_.recording()) FlushBands();
  return SubmitSdl(device, batches, toPixels, targetHeightPixels, offset);
}

int BatchSubmitter::SubmitCpu(RenderDevice& device, const SoftwareRasteriser::Target& target,
                              std::span<const DrawBatch> batches, const Matrix2D& toPixels, int targetHeightPixels,
                              Vector2 offset) {
  int calls = 0;
  bool queued = false;  // SDL holds drawing that the CPU must not overtake
  for (size_t i = 0; i < batches.size(); ++i) {
    const DrawBatch& b = batches[i];
    // A quads batch passes even without indices, because CopyQuads reads only its vertices.
    if (b.indices.empty() && !b.quads) continue;
    if (!DrawableOnCpu(device, b)) {
      // What was recorded lies below this batch, so it has to be drawn before SDL gets its turn.
      if (bands_.recording()) FlushBands();
      calls += SubmitSdl(device, batches.subspan(i, 1), toPixels, targetHeightPixels, offset);
      queued = true;
      continue;
    }
    if (queued) {
      // SDL may hold its commands back; without the flush they could run later and cover what the
      // CPU draws next.
      SDL_RenderFlush(device.sdl());
      queued = false;
    }
    if (bands_.recording()) {
      bands_.AddBatch(b, toPixels, targetHeightPixels, offset);  // counted when the bands draw it
      continue;
    }
    const int drawn = cpu_.Draw(target, b, toPixels, targetHeightPixels, offset);
    if (drawn > 0) {
      triangles_ += drawn;
      ++calls;
    }
  }
  return calls;
}

int BatchSubmitter::SubmitSdl(RenderDevice& device, std::span<const DrawBatch> batches, const Matrix2D& toPixels,
                              int targetHeightPixels, Vector2 offset) {
  SDL_Renderer* sdl = device.sdl();
  const float th = static_cast<float>(targetHeightPixels);
  int calls = 0;
  size_t i = 0;
  while (i < batches.size()) {
    const DrawBatch& first = batches[i];
    if (first.quads && first.texture && device.software()) {
      calls += CopyQuads(device, first, toPixels, targetHeightPixels, offset);
      ++i;
      continue;
    }
    verts_.clear();
    indices_.clear();
    size_t j = i;
    for (; j < batches.size(); ++j) {
      const DrawBatch& b = batches[j];
      if (b.texture != first.texture || b.blend != first.blend || (b.quads && device.software())) break;
      const int base = static_cast<int>(verts_.size());
      for (const DrawVertex& v : b.vertices) {
        // Positions become pixels here, so world and screen batches can share one SDL call. Screen
        // y is flipped: 10 on a target 720 high becomes 710.
        Vector2 p =
            b.space == DrawSpace::World ? toPixels.MultiplyPoint(v.position) : Vector2{v.position.x, th - v.position.y};
        SDL_Vertex sv;
        sv.position = {p.x - offset.x, p.y - offset.y};
        sv.color = {v.color.R8(), v.color.G8(), v.color.B8(), v.color.A8()};
        sv.tex_coord = {v.uv.x, v.uv.y};
        verts_.push_back(sv);
      }
      // Indices count from the start of their own batch; after a first batch of 4 vertices, index
      // 0 of the second becomes 4.
      for (int idx : b.indices) indices_.push_back(base + idx);
    }
    i = j;
    if (indices_.empty()) continue;
    SDL_BlendMode mode = first.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    SDL_Texture* tex = nullptr;
    if (first.texture) {
      tex = first.texture->Acquire(device);
      // SDL blends textured geometry by the texture's mode and untextured geometry by the
      // renderer's, so both are set. The texture's mode persists, hence it is set again for each
      // run.
      if (tex) SDL_SetTextureBlendMode(tex, mode);
    }
    SDL_SetRenderDrawBlendMode(sdl, mode);
    if (SDL_RenderGeometry(sdl, tex, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                           static_cast<int>(indices_.size())) != 0) {
      Log::Warning("render geometry: {}", SDL_GetError());
    }
    ++calls;
    triangles_ += static_cast<int>(indices_.size() / 3);
  }
  SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
  return calls;
}

// Draws each group of four vertices as an SDL texture copy instead of two triangles. A copy knows
// only a rectangle, an angle and a flip, so a skewed quad comes out as the rectangle of its side
// lengths. Returns the number of copies made.
int BatchSubmitter::CopyQuads(RenderDevice& device, const DrawBatch& batch, const Matrix2D& toPixels,
                              int targetHeightPixels, Vector2 offset) {
  SDL_Renderer* sdl = device.sdl();
  SDL_Texture* tex = batch.texture->Acquire(device);
  if (!tex) return 0;
  const SDL_BlendMode mode = batch.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
  SDL_SetTextureBlendMode(tex, mode);
  const float tw = static_cast<float>(batch.texture->width()), th = static_cast<float>(batch.texture->height());
  const float height = static_cast<float>(targetHeightPixels);
  auto pixel = [&](Vector2 p) {
    Vector2 q = batch.space == DrawSpace::World ? toPixels.MultiplyPoint(p) : Vector2{p.x, height - p.y};
    return Vector2{q.x - offset.x, q.y - offset.y};
  };
  int calls = 0;
  // Corners must come in the order ArtAtlas::Stamp writes them: top-left, top-right, bottom-right,
  // bottom-left. An incomplete last group is ignored.
  for (size_t v = 0; v + 3 < batch.vertices.size(); v += 4) {
    const DrawVertex& tl = batch.vertices[v];
    const DrawVertex& br = batch.vertices[v + 2];
    const Vector2 p0 = pixel(tl.position), p1 = pixel(batch.vertices[v + 1].position);
    const Vector2 p2 = pixel(br.position), p3 = pixel(batch.vertices[v + 3].position);
    // The quad as a rectangle turned about its centre: width along p0 -> p1, height
    // along p0 -> p3. When the two turn the other way round the picture is mirrored
    // left to right first, and the width then runs along p1 -> p0.
    Vector2 across = p1 - p0;
    const Vector2 down = p3 - p0;
    const float w = across.Magnitude(), h = down.Magnitude();
    // Sides under a quarter of a pixel are skipped, which also keeps the angle from being taken of
    // a zero vector.
    if (w < 0.25f || h < 0.25f) continue;
    // Pixel y points down, so an unmirrored quad, across (1, 0) and down (0, 1), gives +1. One
    // upside down, (1, 0) and (0, -1), gives -1 and becomes a left-to-right flip plus a half turn,
    // the same picture.
    const bool mirrored = Vector2::Cross(across, down) < 0.0f;
    if (mirrored) across = across * -1.0f;
    const Vector2 centre = (p0 + p2) * 0.5f;
    const double angle = std::atan2(across.y, across.x) * 180.0 / 3.14159265358979323846;
    SDL_Rect src{static_cast<int>(std::lround(tl.uv.x * tw)), static_cast<int>(std::lround(tl.uv.y * th)), 0, 0};
    src.w = static_cast<int>(std::lround(br.uv.x * tw)) - src.x;
    src.h = static_cast<int>(std::lround(br.uv.y * th)) - src.y;
    if (src.w <= 0 || src.h <= 0) continue;
    SDL_FRect dst{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
    // The tint of the top-left vertex serves the whole quad, as a copy takes a single colour.
    SDL_SetTextureColorMod(tex, tl.color.R8(), tl.color.G8(), tl.color.B8());
    SDL_SetTextureAlphaMod(tex, tl.color.A8());
    // Art is rasterised at the size it is shown: within a pixel of that size and a
    // hair of upright it is copied texel for texel, unfiltered and sharp.
    const bool turned = std::fabs(angle) > 0.5;
    if (!turned && std::fabs(w - static_cast<float>(src.w)) < 1.0f && std::fabs(h - static_cast<float>(src.h)) < 1.0f) {
      // Whole-pixel corners keep texels on pixels: a centre at 50.3 with a width of 17 starts at
      // 41.8, rounded to 42.
      dst = {std::round(centre.x - static_cast<float>(src.w) * 0.5f),
             std::round(centre.y - static_cast<float>(src.h) * 0.5f), static_cast<float>(src.w),
             static_cast<float>(src.h)};
    }
    if (!turned && !mirrored) {
      SDL_RenderCopyF(sdl, tex, &src, &dst);
    } else {
      SDL_RenderCopyExF(sdl, tex, &src, &dst, turned ? angle : 0.0, nullptr,
                        mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    }
    ++calls;
    triangles_ += 2;
  }
  // The modulation stays on the texture, so the last quad's tint would otherwise carry over into
  // later copies of it.
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  return calls;
}

// Renders batches into a width x height picture of straight-alpha RGBA bytes, rows from the top.
// On false rgba is unchanged.
bool BatchSubmitter::Rasterise(RenderDevice& device, std::span<const DrawBatch> batches, const Matrix2D& toPixels,
                               int targetHeightPixels, Vector2 offset, int width, int height,
                               std::vector<uint8_t>& rgba) {
  if (width <= 0 || height <= 0) return false;
  std::vector<uint32_t> picture;
  if (RasteriseOnCpu(device, batches, toPixels, targetHeightPixels, offset, 0u, width, height, picture)) {
    const size_t n = picture.size();
    rgba.resize(n * 4);
    for (size_t p = 0; p < n; ++p) {
      const uint32_t v = picture[p];
      // The CPU picture packs alpha in the top byte, then red, green and blue: 0x80402010 becomes
      // the bytes 40, 20, 10, 80 in hex.
      rgba[p * 4] = static_cast<uint8_t>(v >> 16);
      rgba[p * 4 + 1] = static_cast<uint8_t>(v >> 8);
      rgba[p * 4 + 2] = static_cast<uint8_t>(v);
      rgba[p * 4 + 3] = static_cast<uint8_t>(v >> 24);
    }
    PrepareEdges(width, height, rgba);
    return true;
  }
  SDL_Renderer* sdl = device.sdl();
  // One scratch target, at least the size of the device's back buffer (a layer is
  // never larger), grown only for a larger picture. SDL keeps a framebuffer per
  // target size that holds on to the last texture drawn through it, so a target
  // remade at every new size would leave one orphaned picture behind per size.
  if (!scratch_ || scratch_->width() < width || scratch_->height() < height) {
    // Each side takes the largest of the old and new needs: a 1280 x 720 scratch asked for 400 x
    // 900 grows to 1280 x 900, so alternating shapes do not remake it each time.
    const int w = std::max({width, scratch_ ? scratch_->width() : 0, device.width()});
    const int h = std::max({height, scratch_ ? scratch_->height() : 0, device.height()});
    scratch_ = std::make_shared<RenderTexture>(w, h);
  }
  SDL_Texture* target = scratch_->Acquire(device);
  if (!target) return false;
  SDL_Texture* previous = SDL_GetRenderTarget(sdl);
  SDL_Rect clip{};
  // The clip is read before the target changes and put back after the old target is, so that it
  // applies to that target again.
  SDL_RenderGetClipRect(sdl, &clip);
  const bool clipped = SDL_RenderIsClipEnabled(sdl) == SDL_TRUE;
  SDL_SetRenderTarget(sdl, target);
  SDL_RenderSetClipRect(sdl, nullptr);
  // Without blending the fill writes transparent black; blended, an alpha of 0 would leave the
  // previous picture standing. Only the part in use is cleared.
  SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(sdl, 0, 0, 0, 0);
  SDL_Rect area{0, 0, width, height};
  SDL_RenderFillRect(sdl, &area);
  SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
  const int drawn = triangles_;  // offscreen work is not what the frame shows
  Submit(device, batches, toPixels, targetHeightPixels, offset);
  triangles_ = drawn;
  std::vector<uint8_t> argb(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  // This reads the current target, so it has to come before the old target is restored.
  const bool ok = SDL_RenderReadPixels(sdl, &area, SDL_PIXELFORMAT_RGBA32, argb.data(), width * 4) == 0;
  SDL_SetRenderTarget(sdl, previous);
  SDL_RenderSetClipRect(sdl, clipped ? &clip : nullptr);
  if (!ok) {
    Log::Error("rasterise {}x{}: {}", width, height, SDL_GetError());
    return false;
  }
  rgba = std::move(argb);
  PrepareEdges(width, height, rgba);
  return true;
}

// Draws all batches into argb or none: every batch is checked before argb is touched, so on false
// the caller can start over by another path. The background fills the picture first; Rasterise
// passes 0, transparent black, which PrepareEdges relies on.
bool BatchSubmitter::RasteriseOnCpu(RenderDevice& device, std::span<const DrawBatch> batches,
                                    const Matrix2D& toPixels, int targetHeightPixels, Vector2 offset,
                                    uint32_t background, int width, int height, std::vector<uint32_t>& argb) {
  if (!cpuEnabled_ || width <= 0 || height <= 0) return false;
  for (const DrawBatch& b : batches) {
    if (!DrawableOnCpu(device, b)) return false;
  }
  argb.assign(static_cast<size_t>(width) * static_cast<size_t>(height), background);
  SoftwareRasteriser::Target t;
  t.pixels = argb.data();
  // The pitch counts pixels here, not bytes.
  t.pitch = t.width = t.clipX1 = width;
  t.height = t.clipY1 = height;
  for (const DrawBatch& b : batches) cpu_.Draw(t, b, toPixels, targetHeightPixels, offset);
  return true;
}

// Makes a picture drawn on transparent black fit for blending and linear filtering: colours become
// straight alpha, then clear texels beside the art borrow its colour. The margin ArtAtlas leaves
// gives the edge room for this.
void BatchSubmitter::PrepareEdges(int width, int height, std::vector<uint8_t>& rgba) {
  // Blending onto transparent black leaves premultiplied colour: divide it out.
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  for (size_t p = 0; p < n; ++p) {
    uint8_t* px = &rgba[p * 4];
    const int a = px[3];
    // Opaque texels need no division, and an alpha of 0 would divide by zero.
    if (a == 0 || a == 255) continue;
    // Adding a / 2 rounds to nearest: 64 at alpha 128 becomes 128. The cap catches colour slightly
    // above its alpha, as 129 at 128 would give 257.
    for (int c = 0; c < 3; ++c) px[c] = static_cast<uint8_t>(std::min(255, (px[c] * 255 + a / 2) / a));
  }
  // Transparent texels take the colour of a covered neighbour (one pass is enough
  // for the one-texel reach of linear filtering).
  std::vector<uint8_t> src(rgba);
  // Neighbours are read from the copy, since colours written in this pass would otherwise mix with
  // those still to be read.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* px = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
      if (px[3] != 0) continue;
      int best = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
          const uint8_t* q = &src[(static_cast<size_t>(ny) * static_cast<size_t>(width) + static_cast<size_t>(nx)) * 4];
          // The most opaque neighbour wins, and the first one found on a tie. Only colour is
          // copied; alpha stays 0, so the texel remains invisible by itself.
          if (q[3] > best) {
            best = q[3];
            px[0] = q[0];
            px[1] = q[1];
            px[2] = q[2];
          }
        }
    }
  }
}

}  // namespace engine
