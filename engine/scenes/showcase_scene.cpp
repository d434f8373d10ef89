#include "engine/scenes/showcase_scene.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <string>
#include <memory>
#include <vector>

#include "engine/loop/frame_stats.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/loop/frame_loop.h"
#include <fmt/format.h>
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/edge_collider_2d.h"
#include "engine/physics/physics_material_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/render/camera.h"
#include "engine/render/disc_renderer.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sorting_layers.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/vector_art.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "engine/scenes/bathroom_art.h"
#include "engine/scenes/scene_kit.h"
#include "engine/scenes/showcase_interface.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton_animation.h"

namespace engine {
namespace {

const Color kInk = Color::Hex(0x5A3E36);

/// Bathroom tiles over the whole view: the camera's clear colour is the grout, each
/// tile a square lighter at its upper-left, and a faint diagonal sheen over them.
/// Tile edges follow the pixel grid, so the tiles go out as two plain triangles each,
/// without the feathered rim (thin rim triangles are what a software rasteriser
/// pays most for).
class TileWall : public Renderer {
 public:
  float tile = 1.08f;
  void Draw(DrawList& out, const Camera& camera) override {
    Rect view = camera.WorldBounds();
    int x0 = static_cast<int>(std::floor(view.x / tile)),
        x1 = static_cast<int>(std::ceil((view.x + view.width) / tile));
    int y0 = static_cast<int>(std::floor(view.y / tile)),
        y1 = static_cast<int>(std::ceil((view.y + view.height) / tile));
    DrawBatch& b = out.Batch();
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        Color c = ((x + y) & 1) ? Color::Hex(0xAEDDEC) : Color::Hex(0xBFE6F2);
        Color light = c * Color(1.04f, 1.03f, 1.02f), mid = Color::Lerp(light, c, 0.5f);
        float left = static_cast<float>(x) * tile + 0.03f, bottom = static_cast<float>(y) * tile + 0.03f;
        float right = left + tile - 0.06f, top = bottom + tile - 0.06f;
        int i0 = b.AddVertex({left, bottom}, mid);
        int i1 = b.AddVertex({right, bottom}, c);
        int i2 = b.AddVertex({right, top}, mid);
        int i3 = b.AddVertex({left, top}, light);
        b.AddTriangle(i0, i1, i2);
        b.AddTriangle(i0, i2, i3);
      }
    }
    const Matrix2D id;
    for (float d : {-6.0f, -1.5f, 4.5f}) {
      std::vector<Vector2> band = {
          {d - 3, view.y}, {d - 1.8f, view.y}, {d + 8, view.y + view.height}, {d + 6.8f, view.y + view.height}};
      VectorArt::FillPolygon(out, id, band, Color::White().WithAlpha(0.1f));
    }
  }
};

/// A pool of clean water with a moving surface, a lighter rim and a darker deep.
class WaterPool : public Renderer {
 public:
  Rect area{-5.6f, -9.8f, 11.2f, 2.4f};
  void Draw(DrawList& out, const Camera& /*camera*/) override {
    const float t = static_cast<float>(Time::time());
    std::vector<Vector2> surface;
    for (int i = 0; i <= 48; ++i) {
      float x = area.x + area.width * static_cast<float>(i) / 48.0f;
      surface.push_back(
          {x, area.y + area.height + 0.08f * std::sin(x * 1.7f + t * 2.0f) + 0.05f * std::sin(x * 3.1f - t * 3.0f)});
    }
    std::vector<Vector2> body = surface;
    body.push_back({area.x + area.width, area.y});
    body.push_back({area.x, area.y});
    const float top = area.y + area.height;
    VectorArt::FillPolygon(
        out, Matrix2D(), body,
        Paint::Linear({0, top}, {0, area.y}, Color::Hex(0x3FB8F5, 0.9f), Color::Hex(0x2295D6, 0.95f)));
    StrokeStyle rim;
    rim.width = 0.12f;
    VectorArt::Polyline(out, Matrix2D(), surface, rim, Color::Hex(0xA6E6FF));
    for (int i = 0; i < 6; ++i) {
      float x = area.x + area.width * (0.1f + 0.16f * static_cast<float>(i));
      float y = area.y + area.height * (0.2f + 0.5f * std::fabs(std::sin(static_cast<float>(i) * 1.3f + t)));
      VectorArt::StrokeCircle(out, Matrix2D(), {x, y}, 0.08f + 0.03f * static_cast<float>(i % 3), 0.03f,
                              Color::White().WithAlpha(0.6f));
    }
  }
};

/// Lava with a soft glow and slow bubbles.
class LavaPool : public Renderer {
 public:
  Rect area{0.6f, -5.0f, 4.4f, 0.9f};
  void Draw(DrawList& out, const Camera& /*camera*/) override {
    const float t = static_cast<float>(Time::time());
    const Matrix2D id;
    VectorArt::SoftShadow(out, id, {area.x - 0.3f, area.y - 0.2f, area.width + 0.6f, area.height + 0.9f}, 0.5f, 0.9f,
                          Color::Hex(0xFF7A2F, 0.45f));
    VectorArt::FillRoundedRect(
        out, id, area, 0.3f,
        Paint::Linear({0, area.y + area.height}, {0, area.y}, Color::Hex(0xFFC53D), Color::Hex(0xFF5A1F)));
    // The bubbles in a batch of their own: the glow and the body under them hold
    // still and stay in a cached layer.
    out.NextSequence();
    for (int i = 0; i < 4; ++i) {
      float x = area.x + 0.6f + 1.05f * static_cast<float>(i);
      float r = 0.07f + 0.05f * (0.5f + 0.5f * std::sin(t * 2.0f + static_cast<float>(i) * 2.1f));
      VectorArt::FillCircle(out, id, {x, area.y + area.height * 0.55f}, r, Color::Hex(0xFFE27A));
    }
    out.NextSequence();
    VectorArt::StrokeRoundedRect(out, id, area, 0.3f, 0.04f, Color::Hex(0xB8401A));
  }
};

/// Every primitive of the vector art kit in a row, outlined in the house ink.
class KitSampler : public Renderer {
 public:
  void Draw(DrawList& out, const Camera& /*camera*/) override {
    const Matrix2D m = transform().localToWorldMatrix();
    VectorArt::SoftShadow(out, m, {-4.9f, -0.75f, 9.8f, 1.6f}, 0.4f, 0.3f, Color(0.1f, 0.2f, 0.3f, 0.25f));
    VectorArt::FillRoundedRect(out, m, {-4.9f, -0.7f, 9.8f, 1.5f}, 0.35f, Color::White());
    VectorArt::FillCircle(out, m, {-4.1f, 0.05f}, 0.45f,
                          Paint::Radial({-4.25f, 0.2f}, 0.6f, Color::Hex(0x9BE27D), Color::Hex(0x5CCB5F)));
    VectorArt::StrokeCircle(out, m, {-4.1f, 0.05f}, 0.45f, 0.04f, kInk);
    VectorArt::FillEllipse(out, m, {-2.85f, 0.05f}, {0.55f, 0.32f}, Color::Hex(0xFFB23F), 20.0f);
    VectorArt::StrokeEllipse(out, m, {-2.85f, 0.05f}, {0.55f, 0.32f}, 0.04f, kInk, 20.0f);
    VectorArt::FillRoundedRect(out, m, {-2.05f, -0.4f, 1.0f, 0.9f}, 0.2f,
                               Paint::Linear({0, 0.5f}, {0, -0.4f}, Color::Hex(0x7DC0FA), Color::Hex(0x4FA9F7)));
    VectorArt::StrokeRoundedRect(out, m, {-2.05f, -0.4f, 1.0f, 0.9f}, 0.2f, 0.04f, kInk);
    std::vector<Vector2> star;
    for (int i = 0; i < 10; ++i)
      star.push_back(Vector2::Rotate({0, i % 2 ? 0.22f : 0.5f}, 36.0f * static_cast<float>(i)) + Vector2{-0.3f, 0.02f});
    VectorArt::FillPolygon(out, m, star, Color::Hex(0xFFC53D));
    VectorArt::StrokePolygon(out, m, star, 0.04f, kInk);
    std::vector<Vector2> hook = {{0.4f, -0.45f}, {1.3f, -0.45f}, {1.3f, 0.5f}, {1.0f, 0.5f},
                                 {1.0f, -0.15f}, {0.7f, -0.15f}, {0.7f, 0.3f}, {0.4f, 0.3f}};
    VectorArt::FillPolygon(out, m, hook, Color::Hex(0xF25F5C));
    VectorArt::StrokePolygon(out, m, hook, 0.04f, kInk);
    StrokeStyle wave;
    wave.width = 0.14f;
    std::vector<Vector2> zig = {{1.7f, -0.3f}, {2.1f, 0.35f}, {2.5f, -0.3f}, {2.9f, 0.35f}};
    std::vector<Color> cols = {Color::Hex(0x4FA9F7), Color::Hex(0x5CCB5F), Color::Hex(0xFFB23F), Color::Hex(0xF25F5C)};
    VectorArt::Polyline(out, m, zig, wave, cols, {});
    VectorArt::SoftCircle(out, m, {3.95f, 0.05f}, 0.6f, 0.55f, Color::Hex(0xFF8A2F, 0.75f));
    VectorArt::FillCircle(out, m, {3.95f, 0.05f}, 0.24f, Color::Hex(0xFFE27A));
  }
};

/// Moves its object along a figure eight (the trail's drop) or hovers it in place.
class ShowcaseMotion : public Component {
 public:
  enum class Kind { FigureEight, Hover } kind = Kind::FigureEight;
  Vector2 origin;
  float phase = 0.0f;
  void Update() override {
    float t = static_cast<float>(Time::time()) + phase;
    switch (kind) {
      case Kind::FigureEight:
        transform().SetPosition({origin.x + 1.5f * std::sin(t * 2.0f), origin.y + 0.7f * std::sin(t * 4.0f), 0.0f});
        break;
      case Kind::Hover:
        transform().SetPosition({origin.x + 0.3f * std::sin(t * 1.3f), origin.y + 0.15f * std::sin(t * 5.0f), 0.0f});
        break;
    }
  }
};

/// Real drops from the shower head: small bodies that fall onto the drawn barrier and
/// run off it into the basin or towards the bather. A drop that sinks into the water
/// or the lava, leaves the stage or has run its course goes back under the nozzle, so the stream
/// never ends and the body count stays fixed.
class DropFountain : public Component {
 public:
  Vector2 nozzle;
  float nozzleWidth = 0.7f;
  std::vector<Rect> sinks;  // the basin's water, the lava: a drop 0.15 below a top is gone
  std::vector<RigidBody2D*> drops;
  std::vector<float> ages;
  DiscRenderer* look = nullptr;  // every drop as one quad of the drop picture

  void LateUpdate() override {
    if (!look) return;
    look->discs.resize(drops.size());
    for (size_t i = 0; i < drops.size(); ++i) {
      const Vector3 p = drops[i]->transform().position();
      look->discs[i].centre = {p.x, p.y};
    }
  }

  void FixedUpdate() override {
    const float dt = Time::fixedDeltaTime();
    for (size_t i = 0; i < drops.size(); ++i) {
      ages[i] += dt;
      const Vector2 p = drops[i]->position();
      bool sunk = false;
      for (const Rect& r : sinks) sunk = sunk || (r.Contains(p) && p.y < r.y + r.height - 0.15f);
      if (sunk || p.y < -1.0f || ages[i] > 4.0f) Respawn(i);
    }
  }

  void Respawn(size_t i) {
    ++spawned_;
    // A golden-angle walk spreads the drops across the nozzle without randomness,
    // so headless pictures repeat exactly.
    const float u = std::fmod(static_cast<float>(spawned_) * 0.618034f, 1.0f);
    drops[i]->SetPosition({nozzle.x + (u - 0.5f) * nozzleWidth, nozzle.y});
    drops[i]->SetVelocity({0.0f, -1.0f});
    ages[i] = 0.0f;
  }

 private:
  int spawned_ = 0;
};

/// Plays every animation of a skeleton in turn, looping each for a few seconds with
/// a short crossfade, and names the one playing on a label ("walk  15/26").
class AnimationShowreel : public Component {
 public:
  SkeletonAnimation* skeleton = nullptr;
  TextMesh* label = nullptr;
  float minSeconds = 2.2f;

  void Update() override {
    if (!skeleton || !skeleton->state()) return;
    const auto& animations = skeleton->state()->data().animations;
    if (animations.empty()) return;
    remaining_ -= Time::deltaTime();
    if (index_ >= 0 && remaining_ > 0.0f) return;
    if (index_ < 0) {
      // Start from the resting pose when there is one, then go round in order.
      for (size_t i = 0; i < animations.size(); ++i)
        if (animations[i].name == "idle") start_ = static_cast<int>(i);
      index_ = start_ - 1;
    }
    index_ = (index_ + 1) % static_cast<int>(animations.size());
    const auto& animation = animations[static_cast<size_t>(index_)];
    skeleton->state()->SetAnimation(0, animation.name, true);
    remaining_ = std::max(minSeconds, animation.duration * 2.0f);
    const int shown = (index_ - start_ + static_cast<int>(animations.size())) % static_cast<int>(animations.size());
    if (label) label->text = fmt::format("{}  {}/{}", animation.name, shown + 1, animations.size());
  }

 private:
  int index_ = -1;
  int start_ = 0;
  float remaining_ = 0.0f;
};

/// Flips its object to face the way it moves along x.
class FaceMotion : public Component {
 public:
  void LateUpdate() override {
    float x = transform().position().x;
    if (std::fabs(x - lastX_) > 1e-4f) {
      Vector3 s = transform().localScale();
      float facing = x > lastX_ ? 1.0f : -1.0f;
      transform().SetLocalScale({std::fabs(s.x) * facing, s.y, s.z});
    }
    lastX_ = x;
  }

 private:
  float lastX_ = 0.0f;
};

std::pair<int, int> lastCaptureCounts;  // triangles, draw calls of the last capture's last frame

GameObject* AddShape(Scene& scene, const char* name, VectorDrawing shape, Vector3 at, float scale = 1.0f,
                     int order = 0) {
  GameObject* go = scene.CreateGameObject(name);
  go->transform().SetPosition(at);
  go->transform().SetLocalScale({scale, scale, 1.0f});
  auto* sr = go->AddComponent<SpriteRenderer>();
  sr->SetSprite(Sprite::FromShape(std::move(shape)));
  sr->SetSortingOrder(order);
  return go;
}

}  // namespace

void BuildShowcaseScene(Scene& scene) {
  SortingLayers::Define({"Background", "Default", "Water", "UI"});
  GameObject* camGo = scene.CreateGameObject("Main Camera");
  camGo->SetTag("MainCamera");
  camGo->transform().SetPosition({0, 0, -10});
  auto* cam = camGo->AddComponent<Camera>();
  cam->SetOrthographicSize(9.6f);
  cam->SetBackgroundColor(Color::Hex(0xE6F5FA));  // the grout between the tiles

  scene.CreateGameObject("wall")->AddComponent<TileWall>()->SetSortingLayerName("Background");

  SceneKit::AddText(scene, "bathline", {0, 8.45f, 0}, 1.5f, Color::White(), 0.1f, 50);
  SceneKit::AddText(scene, "Bath time!  洗澡时间到！", {0, 7.15f, 0}, 0.62f, Color::Hex(0x4A3328), 0.0f, 50);

  // Shower head with drops falling onto the drawn barrier.
  AddShape(scene, "shower", BathroomArt::ShowerHead(), {-3.6f, 4.7f, 0}, 1.0f, 5);
  std::vector<Vector3> stroke;
  for (int i = 0; i <= 24; ++i) {
    float t = static_cast<float>(i) / 24.0f;
    stroke.push_back({-5.0f + 3.0f * t, 2.2f - 0.9f * t + 0.6f * std::sin(t * Mathf::kPi), 0.0f});
  }
  for (int pass = 0; pass < 2; ++pass) {
    auto* line = scene.CreateGameObject(pass ? "barrier core" : "barrier")->AddComponent<LineRenderer>();
    line->SetPositions(stroke);
    line->SetWidth(pass ? 0.09f : 0.24f);
    line->SetColor(pass ? Color::Hex(0x8C6650) : Color::Hex(0x6B4A3A));
    line->numCapVertices = 6;
    line->numCornerVertices = 4;
    line->SetSortingOrder(10 + pass);
  }
  // The barrier is solid, as a drawn line becomes in a level; the ledges hold water.
  std::vector<Vector2> barrierPoints;
  for (const Vector3& p : stroke) barrierPoints.push_back({p.x, p.y});
  auto* barrier = scene.CreateGameObject("barrier collider")->AddComponent<EdgeCollider2D>();
  barrier->SetPoints(std::move(barrierPoints));
  barrier->SetEdgeRadius(0.12f);
  for (Rect r : {Rect{-5.7f, -0.1f, 3.5f, 0.32f}, Rect{-2.5f, -0.1f, 0.3f, 1.15f}, Rect{-2.0f, 0.45f, 4.0f, 0.5f},
                 Rect{-5.9f, -0.1f, 0.2f, 1.2f}}) {
    GameObject* go = scene.CreateGameObject("ledge collider");
    go->transform().SetPosition({r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0.0f});
    go->AddComponent<BoxCollider2D>()->SetSize({r.width, r.height});
  }
  GameObject* fountainGo = scene.CreateGameObject("fountain");
  auto* fountain = fountainGo->AddComponent<DropFountain>();
  fountain->look = fountainGo->AddComponent<DiscRenderer>();
  fountain->look->SetArt(BathroomArt::Drop());
  fountain->look->SetSortingOrder(4);
  fountain->nozzle = {-3.6f, 3.9f};
  fountain->sinks = {{-5.5f, 0.2f, 2.95f, 0.62f}, {2.3f, 0.25f, 2.9f, 0.75f}};
  auto slippery = PhysicsMaterial2D::Create("drop", 0.0f, 0.1f);
  for (int i = 0; i < 36; ++i) {
    GameObject* d = scene.CreateGameObject("drop");
    d->transform().SetPosition({-30.0f, static_cast<float>(i), 0});
    auto* body = d->AddComponent<RigidBody2D>();
    body->SetFreezeRotation(true);
    auto* circle = d->AddComponent<CircleCollider2D>();
    circle->SetRadius(0.09f);
    circle->SetSharedMaterial(slippery);
    fountain->drops.push_back(body);
    // Waiting off stage with staggered ages: the first leaves at once, the rest follow.
    fountain->ages.push_back(4.0f - 0.11f * static_cast<float>(i));
  }

  // The bather on its ledge, going through all its animations, named below it.
  AddShape(scene, "ledge", BathroomArt::Ledge({-2.0f, 0.45f, 4.0f, 0.5f}), {0, 0, 0}, 1.0f, 2);
  GameObject* bather = scene.CreateGameObject("bather");
  bather->transform().SetPosition({0.1f, 1.95f, 0.0f});
  bather->transform().SetLocalScale({1.5f, 1.5f, 1.0f});
  auto* skeleton = bather->AddComponent<SkeletonAnimation>();
  skeleton->skeletonDataAsset = "bather";
  skeleton->SetSortingOrder(8);
  if (skeleton->state()) skeleton->state()->defaultMix = 0.15f;
  VectorDrawing pill;
  pill.RoundedRect({-2.1f, -0.26f, 4.2f, 0.52f}, 0.26f, Color::White().WithAlpha(0.92f), BathroomArt::kOutline,
                   Color::Hex(0x9CCFE3));
  AddShape(scene, "label", std::move(pill), {0.1f, 0.08f, 0}, 1.0f, 20);
  auto* reel = bather->AddComponent<AnimationShowreel>();
  reel->skeleton = skeleton;
  reel->label = SceneKit::AddText(scene, "", {0.1f, 0.1f, 0}, 0.4f, Color::Hex(0x4A3328), 0.0f, 50);

  AddShape(scene, "stone", BathroomArt::Stone(0.3f, 1), {1.55f, 1.28f, 0}, 1.0f, 6);
  AddShape(scene, "stone", BathroomArt::Stone(0.2f, 4), {-1.6f, 1.17f, 0}, 1.0f, 6);

  // A basin of clean water under the barrier; spikes on a ledge and lava under it.
  auto* water = scene.CreateGameObject("water")->AddComponent<WaterPool>();
  water->area = {-5.5f, 0.2f, 2.95f, 0.62f};
  water->SetSortingOrder(3);
  AddShape(scene, "basin", BathroomArt::Ledge({-5.7f, -0.1f, 3.5f, 0.32f}), {0, 0, 0}, 1.0f, 4);
  AddShape(scene, "basin", BathroomArt::Ledge({-2.5f, -0.1f, 0.3f, 1.15f}), {0, 0, 0}, 1.0f, 4);
  AddShape(scene, "ledge", BathroomArt::Ledge({2.9f, 2.2f, 2.3f, 0.45f}), {0, 0, 0}, 1.0f, 2);
  AddShape(scene, "spikes", BathroomArt::Spikes(2.0f, 0.8f, 4), {3.05f, 2.65f, 0}, 1.0f, 3);
  auto* lava = scene.CreateGameObject("lava")->AddComponent<LavaPool>();
  lava->area = {2.3f, 0.25f, 2.9f, 0.75f};
  lava->SetSortingOrder(3);

  // A mosquito buzzing in a figure eight, a trail behind it.
  GameObject* mosquito = scene.CreateGameObject("mosquito");
  mosquito->transform().SetLocalScale({1.6f, 1.6f, 1.0f});
  auto* wings = mosquito->AddComponent<SkeletonAnimation>();
  wings->skeletonDataAsset = "mosquito";
  wings->animationName = "idle";
  wings->SetSortingOrder(9);
  auto* hover = mosquito->AddComponent<ShowcaseMotion>();
  hover->kind = ShowcaseMotion::Kind::FigureEight;
  hover->origin = {2.7f, 5.0f};
  mosquito->AddComponent<FaceMotion>();
  auto* trail = mosquito->AddComponent<TrailRenderer>();
  trail->time = 0.8f;
  trail->minVertexDistance = 0.06f;
  trail->startWidth = 0.14f;
  trail->endWidth = 0.02f;
  trail->startColor = Color::Hex(0x4FA9F7, 0.7f);
  trail->endColor = Color::Hex(0xA6E6FF, 0.0f);
  trail->SetSortingOrder(7);

  // The kit's shapes.
  GameObject* sampler = scene.CreateGameObject("kit");
  sampler->transform().SetPosition({0, -1.15f, 0});
  sampler->AddComponent<KitSampler>()->SetSortingOrder(1);

  AddShowcaseInterface(scene);
}

bool CaptureShowcase(int width, int height, int frames, Image* out, FrameStats* stats) {
  Time::Reset();
  Scene scene;
  auto& rs = RenderSystem::Of(scene);
  rs.UseHeadlessDevice(width, height);
  BuildShowcaseScene(scene);
  FrameLoop loop(scene);
  loop.SetStats(stats);
  loop.RunFrames(std::max(1, frames));
  if (out && !rs.device()->ReadPixels(*out)) {
    Log::Error("showcase: cannot read back {}x{}", width, height);
    return false;
  }
  lastCaptureCounts = {rs.lastTriangles(), rs.lastDrawCalls()};
  return true;
}

bool RenderShowcasePng(const std::string& path, int width, int height, int frames, FrameStats* stats) {
  Image img;
  if (!CaptureShowcase(width, height, frames, &img, stats)) return false;
  if (!img.WritePng(path)) return false;
  Log::Info("showcase: wrote {} ({}x{}, {} triangles in {} draw calls)", path, width, height, lastCaptureCounts.first,
            lastCaptureCounts.second);
  return true;
}

}  // namespace engine
