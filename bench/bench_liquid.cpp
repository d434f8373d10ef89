// One frame of the water's look at 540 x 960: the liquid-surface pass (the water
// camera's material: 1,000 drops splatted into the low-resolution field, thresholded,
// coloured, rimmed and lit, uploaded and stretched over the view by one textured
// quad) against drawing the same 1,000 drops as plain circles (16-sided fans, one
// SDL_RenderGeometry call) into the same software target. Both clear the target
// first; repetitions alternate. Prints both medians and, last, ratio=<liquid/circles>.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/liquid_surface.h"
#include "engine/render/render_device.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;
constexpr int kDrops = 1000;
constexpr int kSides = 16;
constexpr int kRounds = 31;
constexpr int kFramesPerRound = 10;
// The view a 540 x 960 screen shows of a level: 10.8 x 19.2 world units.
const engine::Rect kView{-5.4f, -9.6f, 10.8f, 19.2f};

// The fixed seed repeats the same random sequence on each run, so both drawing methods and
// successive runs work on the same layout.
std::vector<engine::LiquidSurface::Blob> MakeDrops() {
  // A pool on the floor, a stream falling into it, and some drops in the air; a
  // third of the pool dirty.
  std::mt19937 rng(5u);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  const engine::Color clean = engine::Color::Hex(0x3FB8F5), dirty = engine::Color::Hex(0x7D8C3C);
  std::vector<engine::LiquidSurface::Blob> out;
  for (int i = 0; i < kDrops; ++i) {
    // Radii run from 0.1 to 0.25 world units, which is 5 to 12.5 pixels at this view's scale.
    const float r = 0.1f + 0.15f * u(rng);
    engine::Vector2 p;
    // The index picks the group: 700 drops in the pool, 250 in the stream, and the last 50
    // scattered.
    if (i < 700) {
      p = {-4.8f + 9.6f * u(rng), -9.0f + 3.0f * u(rng)};
    } else if (i < 950) {
      p = {0.5f + 0.5f * (u(rng) - 0.5f), -6.0f + 12.0f * u(rng)};
    } else {
      p = {-5.0f + 10.0f * u(rng), -6.0f + 14.0f * u(rng)};
    }
    // The pool spans x from -4.8 to 4.8, so x > 2 marks about 2.8 / 9.6, or 29 percent, of it as
    // dirty.
    out.push_back({p, r, (i < 700 && p.x > 2.0f) ? dirty : clean});
  }
  return out;
}

SDL_Color ToSdl(engine::Color c) {
  // Clamping comes before the cast because an out-of-range float to Uint8 conversion is undefined.
  // Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
  auto b = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

SDL_FPoint ToPixels(engine::Vector2 p) {
  // World y points up and pixel y points down, so y is measured from the view's top edge: y = 9.6
  // maps to 0, y = -9.6 to 960, and the origin lands on (270, 480).
  return {(p.x - kView.x) / kView.width * kWidth, (kView.y + kView.height - p.y) / kView.height * kHeight};
}

void Clear(SDL_Renderer* r) {
  SDL_SetRenderDrawColor(r, 0xBF, 0xE6, 0xF2, 0xFF);
  SDL_RenderClear(r);
}

// The caller owns both buffers. Clearing them keeps their capacity, so later frames with the same
// drops refill 17,000 vertices and 48,000 indices without allocating.
void DrawCircles(SDL_Renderer* r, const std::vector<engine::LiquidSurface::Blob>& drops, std::vector<SDL_Vertex>& v,
                 std::vector<int>& idx) {
  v.clear();
  idx.clear();
  // 540 / 10.8 = 50 pixels per unit. The height gives the same 960 / 19.2 = 50, which is why one
  // factor serves both axes and the circles stay round.
  const float ppu = kWidth / kView.width;
  for (const auto& d : drops) {
    const SDL_FPoint c = ToPixels(d.position);
    const SDL_Color col = ToSdl(d.color.WithAlpha(0.9f));
    // Indices are absolute within the shared batch, so each fan has to start from the vertex count
    // before its centre is added.
    const int base = static_cast<int>(v.size());
    v.push_back({c, col, {0.0f, 0.0f}});
    for (int k = 0; k < kSides; ++k) {
      const float a = 6.2831853f * static_cast<float>(k) / kSides;
      v.push_back({{c.x + std::cos(a) * d.radius * ppu, c.y + std::sin(a) * d.radius * ppu}, col, {0.0f, 0.0f}});
      idx.push_back(base);
      idx.push_back(base + 1 + k);
      // The modulo closes the fan: at k = 15 the triangle uses rim vertices base + 16 and base +
      // 1.
      idx.push_back(base + 1 + (k + 1) % kSides);
    }
  }
  SDL_RenderGeometry(r, nullptr, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

void DrawLiquid(engine::RenderDevice& device, engine::LiquidSurface& liquid,
                const std::vector<engine::LiquidSurface::Blob>& drops) {
  // The field is rendered before its texture is acquired, so that the quad shows this frame's
  // drops.
  liquid.Render(drops, kView, kWidth, kHeight);
  SDL_Texture* tex = liquid.texture()->Acquire(device);
  // White vertices leave the texture's own colours and alpha unchanged, since SDL multiplies the
  // two.
  const SDL_Color white{255, 255, 255, 255};
  const SDL_Vertex quad[4] = {{{0.0f, 0.0f}, white, {0.0f, 0.0f}},
                              {{static_cast<float>(kWidth), 0.0f}, white, {1.0f, 0.0f}},
                              {{static_cast<float>(kWidth), static_cast<float>(kHeight)}, white, {1.0f, 1.0f}},
                              {{0.0f, static_cast<float>(kHeight)}, white, {0.0f, 1.0f}}};
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(device.sdl(), tex, quad, 4, indices, 6);
}

// Takes a copy, so sorting leaves the caller's timings in order. The list must not be empty; with
// 31 rounds, index 15 is the exact middle.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
  // SDL reads this hint when a texture is created, so it has to be set before the liquid texture
  // exists for the stretched field to be filtered smoothly.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // Zero starts no subsystem; the headless device draws without a window.
  if (SDL_Init(0) != 0) return 1;
  auto device = engine::RenderDevice::CreateHeadless(kWidth, kHeight);
  if (!device) {
    std::fprintf(stderr, "no software renderer\n");
    return 1;
  }
  SDL_Renderer* r = device->sdl();
  // Untextured geometry uses the renderer's blend mode, so this is what makes the circles' 0.9
  // alpha mix with what lies beneath. SDL_RenderClear ignores it.
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  const std::vector<engine::LiquidSurface::Blob> drops = MakeDrops();
  engine::LiquidSurface liquid;
  std::vector<SDL_Vertex> verts;
  std::vector<int> idx;
  // Each sample is the mean of ten frames in microseconds, with the clear counted for both sides.
  auto time = [&](auto&& frame) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kFramesPerRound; ++i) {
      Clear(r);
      frame();
    }
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(t1 - t0).count() / kFramesPerRound;
  };
  auto liquidFrame = [&] { DrawLiquid(*device, liquid, drops); };
  auto circleFrame = [&] { DrawCircles(r, drops, verts, idx); };
  // One untimed frame of each kind keeps first-use work, such as growing the vertex buffers, out
  // of the measured rounds.
  liquidFrame();
  circleFrame();
  std::vector<double> ours, plain;
  for (int round = 0; round < kRounds; ++round) {
    if (round % 2 == 0) {
      ours.push_back(time(liquidFrame));
      plain.push_back(time(circleFrame));
    } else {
      plain.push_back(time(circleFrame));
      ours.push_back(time(liquidFrame));
    }
  }
  const double o = Median(ours), p = Median(plain);
  std::printf("liquid surface %.1f us/frame (field %dx%d)  plain circles %.1f us/frame  (%d drops at %dx%d)\n", o,
              liquid.fieldWidth(), liquid.fieldHeight(), p, kDrops, kWidth, kHeight);
  std::printf("ratio=%.3f\n", o / p);
  // The device's renderer has to be released while SDL is still running, hence before SDL_Quit.
  device.reset();
  SDL_Quit();
  return 0;
}
