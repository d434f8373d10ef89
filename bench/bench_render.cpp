// The renderer on a CPU: the showcase scene with 1,000 drops falling over it,
// rendered for 200 frames into a 540 x 960 software target (SDL's software renderer
// on a surface, as headless runs and GPU-less machines draw), against a bare SDL
// loop that clears, copies one full-screen texture and presents into the same kind
// of target. Five repetitions of each, interleaved so both meet the same machine
// noise; prints both medians per frame and, last, ratio=<ours/bare>.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/loop/frame_loop.h"
#include "engine/loop/frame_stats.h"
#include "engine/render/disc_renderer.h"
#include "engine/render/layer_cache.h"
#include "engine/render/render_system.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scenes/showcase_scene.h"

namespace {

constexpr int kWidth = 540, kHeight = 960, kFrames = 200, kDrops = 1000, kRepetitions = 5;
using Clock = std::chrono::steady_clock;

/// A thousand drops raining over the whole view, each a disc moving every frame.
class Rain : public engine::Component {
 public:
  engine::DiscRenderer* discs = nullptr;
  void LateUpdate() override {
    const float t = static_cast<float>(engine::Time::time());
    discs->discs.resize(kDrops);
    for (int i = 0; i < kDrops; ++i) {
      const float u = std::fmod(static_cast<float>(i) * 0.618034f, 1.0f);
      const float fall = std::fmod(static_cast<float>(i) * 0.37f + t * (3.0f + u), 19.2f);
      auto& d = discs->discs[static_cast<size_t>(i)];
      d.centre = {-5.4f + 10.8f * u, 9.6f - fall};
      d.size = 0.12f;
      d.color = engine::Color::Hex(0x3FB8F5, 0.9f);
    }
  }
};

engine::FrameStats g_stats;

double OursSecondsPerFrame() {
  engine::Time::Reset();
  engine::Scene scene;
  auto& rs = engine::RenderSystem::Of(scene);
  rs.UseHeadlessDevice(kWidth, kHeight);
  engine::BuildShowcaseScene(scene);
  engine::GameObject* rain = scene.CreateGameObject("rain");
  auto* r = rain->AddComponent<Rain>();
  r->discs = rain->AddComponent<engine::DiscRenderer>();
  r->discs->SetSortingOrder(30);
  engine::FrameLoop loop(scene);
  // The first frames rasterise glyphs and art, and the layers are made once their
  // runs have held still (one a frame): warm up past that.
  loop.RunFrames(engine::LayerCache::kSteadyFrames + 12);
  g_stats = engine::FrameStats();
  loop.SetStats(&g_stats);
  const auto start = Clock::now();
  loop.RunFrames(kFrames);
  loop.SetStats(nullptr);
  return std::chrono::duration<double>(Clock::now() - start).count() / kFrames;
}

double BareSecondsPerFrame() {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  SDL_Texture* picture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kWidth, kHeight);
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
  SDL_UpdateTexture(picture, nullptr, pixels.data(), kWidth * 4);
  const auto start = Clock::now();
  for (int f = 0; f < kFrames; ++f) {
    SDL_SetRenderDrawColor(renderer, 230, 245, 250, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, picture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
  }
  const double s = std::chrono::duration<double>(Clock::now() - start).count() / kFrames;
  SDL_DestroyTexture(picture);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  return s;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
  std::vector<double> ours, bare;
  for (int i = 0; i < kRepetitions; ++i) {
    if (i % 2 == 0) {
      ours.push_back(OursSecondsPerFrame());
      bare.push_back(BareSecondsPerFrame());
    } else {
      bare.push_back(BareSecondsPerFrame());
      ours.push_back(OursSecondsPerFrame());
    }
  }
  const double o = Median(ours), b = Median(bare);
  std::printf("showcase + %d drops, %d frames at %dx%d (software): %.3f ms per frame (median of %d)\n", kDrops, kFrames,
              kWidth, kHeight, o * 1e3, kRepetitions);
  std::fputs(g_stats.Report().c_str(), stdout);
  std::printf("bare clear + full-screen copy + present: %.3f ms per frame\n", b * 1e3);
  std::printf("ratio=%.2f\n", o / b);
  return 0;
}
