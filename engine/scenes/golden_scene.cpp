/*
 * Composes one picture from custom renderers, text, a line, a trail and a skeleton, all in a local
 * scene seen by one camera. KitCard and Glow issue their shapes through their own transform each
 * time they are drawn, while Orbit moves the trail's object during the frames. The order matters:
 * global settings first, then the objects, thirty frames for the trail, the skeleton's pose, the
 * caller's hook and finally the render.
 */
#include "engine/scenes/golden_scene.h"

#include <cmath>
#include <vector>

#include "engine/core/time.h"
#include "engine/loop/frame_loop.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sorting_layers.h"
#include "engine/render/text_mesh.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/vector_art.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "engine/scenes/scene_kit.h"
#include "engine/skeleton/skeleton_animation.h"

namespace engine {
namespace {

const Color kInk = Color::Hex(0x5A3E36);

/// Every primitive of the vector art kit on a white card with a soft shadow.
class KitCard : public Renderer {
 public:
  void Draw(DrawList& out, const Camera& /*camera*/) override {
    const Matrix2D m = transform().localToWorldMatrix();
    // The shadow goes under the card and shares its top edge, but reaches 0.1 lower, so it shows
    // mostly below.
    VectorArt::SoftShadow(out, m, {-2.8f, -0.75f, 5.6f, 1.5f}, 0.35f, 0.35f, Color(0.1f, 0.2f, 0.3f, 0.35f));
    VectorArt::FillRoundedRect(out, m, {-2.8f, -0.65f, 5.6f, 1.4f}, 0.3f, Color::White());
    VectorArt::FillCircle(out, m, {-2.2f, 0.05f}, 0.42f,
                          Paint::Radial({-2.35f, 0.2f}, 0.6f, Color::Hex(0x9BE27D), Color::Hex(0x3F9E43)));
    VectorArt::StrokeCircle(out, m, {-2.2f, 0.05f}, 0.42f, 0.05f, kInk);
    VectorArt::FillEllipse(out, m, {-1.1f, 0.05f}, {0.5f, 0.28f}, Color::Hex(0xFFB23F), 25.0f);
    // Centre, radii and the 25 degree tilt must match the fill above, or the outline would come
    // away from it.
    VectorArt::StrokeEllipse(out, m, {-1.1f, 0.05f}, {0.5f, 0.28f}, 0.05f, kInk, 25.0f);
    VectorArt::FillRoundedRect(out, m, {-0.4f, -0.4f, 0.85f, 0.85f}, 0.2f,
                               Paint::Linear({0, 0.45f}, {0, -0.4f}, Color::Hex(0xA6E6FF), Color::Hex(0x2295D6)));
    VectorArt::StrokeRoundedRect(out, m, {-0.4f, -0.4f, 0.85f, 0.85f}, 0.2f, 0.05f, kInk);
    std::vector<Vector2> star;
    // Ten corners 36 degrees apart alternate between radius 0.45 (even i) and 0.2 (odd i), which
    // makes five points; the star is then moved to its place on the card.
    for (int i = 0; i < 10; ++i)
      star.push_back(Vector2::Rotate({0, i % 2 ? 0.2f : 0.45f}, 36.0f * static_cast<float>(i)) + Vector2{1.0f, 0.02f});
    VectorArt::FillPolygon(out, m, star, Color::Hex(0xFFC53D));
    VectorArt::StrokePolygon(out, m, star, 0.05f, kInk);
    // A U shape, concave on purpose: a fill that only handled convex outlines would also paint the
    // gap between x = 1.9 and 2.2.
    std::vector<Vector2> notch = {{1.6f, -0.4f}, {2.5f, -0.4f}, {2.5f, 0.45f}, {2.2f, 0.45f},
                                  {2.2f, -0.1f}, {1.9f, -0.1f}, {1.9f, 0.45f}, {1.6f, 0.45f}};
    VectorArt::FillPolygon(out, m, notch, Color::Hex(0xF25F5C));
    VectorArt::StrokePolygon(out, m, notch, 0.05f, kInk);
  }
};

/// A warm glow added onto a dark tile.
class Glow : public Renderer {
 public:
  void Draw(DrawList& out, const Camera& /*camera*/) override {
    const Matrix2D m = transform().localToWorldMatrix();
    VectorArt::FillRoundedRect(out, m, {-0.6f, -0.6f, 1.2f, 1.2f}, 0.25f, Color::Hex(0x4A3328));
    // The blend mode is state of the draw list. It goes back to Alpha before the core, so the core
    // and whatever is drawn next are not added to what lies below.
    out.SetBlend(BlendMode::Additive);
    VectorArt::SoftCircle(out, m, {}, 0.5f, 0.5f, Color::Hex(0xFF7A2F, 0.8f));
    out.SetBlend(BlendMode::Alpha);
    VectorArt::FillCircle(out, m, {}, 0.2f, Color::Hex(0xFFE27A));
  }
};

/// Moves its object round a circle on the virtual clock, so a trail follows it.
class Orbit : public Component {
 public:
  Vector2 centre;
  float radius = 0.6f;
  void Update() override {
    // Four radians per second, so a full turn takes about 1.57 seconds. The position is computed
    // from the clock rather than accumulated, so it carries no drift from frame to frame.
    const float t = static_cast<float>(Time::time()) * 4.0f;
    transform().SetPosition({centre.x + radius * std::cos(t), centre.y + radius * std::sin(t), 0.0f});
  }
};

}  // namespace

bool RenderGoldenScene(Image& out, int width, int height, const std::function<void(Scene&)>& beforeRender) {
  // Global settings this picture depends on, set here rather than inherited.
  Time::Reset();
  Time::setTargetFrameRate(60);
  SortingLayers::ResetToDefault();
  Layers::ResetToBuiltIn();

  Scene scene;
  GameObject* camGo = scene.CreateGameObject("Main Camera");
  camGo->SetTag("MainCamera");
  camGo->transform().SetPosition({0, 0, -10});
  auto* camera = camGo->AddComponent<Camera>();
  // This is half the visible height. The width follows the image's aspect, so other proportions
  // show more or less at the sides.
  camera->SetOrthographicSize(4.0f);  // 6 x 8 world units at 3:4
  camera->SetBackgroundColor(Color::Hex(0xBFE6F2));

  SceneKit::AddText(scene, "bathline", {0, 3.35f, 0}, 0.75f, Color::White(), 0.06f, 20);
  SceneKit::AddText(scene, "Bath time 洗澡时间", {0, 2.55f, 0}, 0.42f, Color::Hex(0x4A3328), 0.0f, 20);

  GameObject* card = scene.CreateGameObject("kit");
  card->transform().SetPosition({0, 1.35f, 0});
  card->AddComponent<KitCard>();

  // The drawn barrier: a round-capped stroke with rounded corners and a colour ramp.
  auto* line = scene.CreateGameObject("line")->AddComponent<LineRenderer>();
  // The object stays at the origin, so these points are the same in local and world space.
  line->SetPositions({{-2.6f, -0.3f, 0}, {-1.6f, 0.2f, 0}, {-0.6f, -0.5f, 0}, {0.4f, 0.1f, 0}, {1.0f, -0.2f, 0}});
  line->startWidth = 0.26f;
  line->endWidth = 0.12f;
  line->startColor = Color::Hex(0x6B4A3A);
  line->endColor = Color::Hex(0xC79A7A);
  line->numCapVertices = 6;
  line->numCornerVertices = 4;

  GameObject* glow = scene.CreateGameObject("glow");
  glow->transform().SetPosition({2.0f, -0.2f, 0});
  glow->AddComponent<Glow>();

  GameObject* mover = scene.CreateGameObject("trail");
  auto* orbit = mover->AddComponent<Orbit>();
  orbit->centre = {1.5f, -2.6f};
  auto* trail = mover->AddComponent<TrailRenderer>();
  // Longer than the half second of frames below, so no part of the trail has expired when the
  // picture is taken.
  trail->time = 0.8f;
  // The orbit covers 0.6 * 4 / 60 = 0.04 units per frame, less than this distance, so not every
  // frame adds a point.
  trail->minVertexDistance = 0.05f;
  trail->startWidth = 0.3f;
  trail->endWidth = 0.02f;
  trail->startColor = Color::Hex(0x4FA9F7);
  trail->endColor = Color::Hex(0xA6E6FF, 0.0f);

  GameObject* bather = scene.CreateGameObject("bather");
  bather->transform().SetPosition({-1.5f, -2.2f, 0});
  bather->transform().SetLocalScale({1.3f, 1.3f, 1.0f});
  auto* skeleton = bather->AddComponent<SkeletonAnimation>();
  skeleton->skeletonDataAsset = "bather";
  skeleton->timeScale = 0.0f;  // posed by hand below, not by the frames
  // Initialize must succeed before state() is used, and the short circuit ensures that. A missing
  // skeleton or animation ends here, before any frame runs or out is touched.
  if (!skeleton->Initialize() || !skeleton->state()->SetAnimation(0, "idle_haipa", true)) return false;

  FrameLoop loop(scene);
  loop.RunFrames(30);  // half a second: the trail covers most of its circle
  // Time runs again so that the 0.35 seconds count in full. The pose then depends on this one step
  // and not on the number of frames above.
  skeleton->timeScale = 1.0f;
  skeleton->Advance(0.35f);
  // An empty std::function throws when called, hence the test. No frame follows the hook, so its
  // changes must not rely on an Update to take effect.
  if (beforeRender) beforeRender(scene);

  return RenderSystem::Of(scene).RenderCameraToImage(*camera, width, height, out);
}

}  // namespace engine
