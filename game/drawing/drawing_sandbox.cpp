/*
 * Sets up a fixed drawing scene and reduces strokes and scene states to 64-bit numbers that two
 * runs can compare. Build creates the objects in a fixed order and wires the clear button to the
 * generator once both exist. The digests are independent of Build: both start from the same
 * constant and feed bytes through Mix, so the result depends on the order of the data as well as
 * on its values.
 */
#include "game/drawing/drawing_sandbox.h"

#include <cstring>

#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/render/camera.h"
#include "engine/render/sorting_layers.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/vector_drawing.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/scenes/bathroom_art.h"
#include "engine/scenes/scene_kit.h"
#include "engine/templates/templates.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/drawing/ban_area.h"
#include "game/drawing/ban_area_renderer.h"
#include "game/drawing/curve_barrier_generator.h"

using engine::Color;
using engine::Vector2;

namespace {

// The object's origin is the ledge's centre, so the sprite's rectangle starts at minus half the
// size to lie exactly over the centred collider. No rigid body is added, which keeps ledges out of
// PoseDigest.
engine::GameObject* Ledge(engine::Scene& scene, const char* name, Vector2 center, Vector2 size) {
  engine::GameObject* go = scene.CreateGameObject(name);
  go->transform().SetPosition(engine::Vector3{center.x, center.y, 0.0f});
  go->AddComponent<engine::BoxCollider2D>()->SetSize(size);
  auto* sr = go->AddComponent<engine::SpriteRenderer>();
  sr->SetSprite(
      engine::Sprite::FromShape(engine::BathroomArt::Ledge({-size.x * 0.5f, -size.y * 0.5f, size.x, size.y})));
  sr->SetSortingOrder(2);
  return go;
}

// One FNV-1a pass: xor the byte in, then multiply, with unsigned overflow wrapping by definition.
// h carries over between calls, so swapping two calls changes the digest.
void Mix(uint64_t& h, const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    h ^= bytes[i];
    h *= 1099511628211ull;
  }
}

// Hashes the bit pattern, not the value: 0.0 and -0.0 give different digests, and so does a
// difference in the last bit.
void MixFloat(uint64_t& h, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof(bits));
  Mix(h, &bits, sizeof(bits));
}

// Bodies only: the managers a process makes on demand sit in the scene too, and which
// scene holds them depends on the process, not on the replay.
void HashPoses(const engine::Transform& t, uint64_t& h) {
  const engine::GameObject& go = t.gameObject();
  // Children come before the early return below, so a body under a parent without one is still
  // hashed.
  for (const engine::Transform* child : t.children()) HashPoses(*child, h);
  if (!go.GetComponent<engine::RigidBody2D>()) return;
  Mix(h, go.name().data(), go.name().size());
  const bool active = go.activeSelf();
  Mix(h, &active, sizeof(active));
  const engine::Vector3 p = t.position();
  MixFloat(h, p.x);
  MixFloat(h, p.y);
  MixFloat(h, t.rotation());
}

}  // namespace

// Positions are in world units with the view centred on the origin. The parts are returned even if
// the line template fails; the generator is then null and the button does nothing.
DrawingSandbox::Parts DrawingSandbox::Build(engine::Scene& scene) {
  engine::Scene::SetActive(&scene);
  engine::SortingLayers::Define({"Background", "Default", "Water", "UI"});
  Parts parts;
  engine::GameObject* camGo = scene.CreateGameObject("Main Camera");
  camGo->SetTag("MainCamera");
  camGo->transform().SetPosition({0.0f, 0.0f, -10.0f});
  parts.camera = camGo->AddComponent<engine::Camera>();
  // The size is half the view's height: 9.6 gives the 19.2 units from -9.6 to 9.6.
  parts.camera->SetOrthographicSize(9.6f);
  parts.camera->SetBackgroundColor(Color::Hex(0xBFE6F2));

  // The centre lies half the thickness below kFloorTop: -8.4 - 0.4 = -8.8, so the top edge is at
  // -8.4. The bather's lowest point, -7.65 - 0.75, is the same height, so it stands exactly on the
  // floor.
  Ledge(scene, "Floor", {0.0f, kFloorTop - 0.4f}, {10.8f, 0.8f});
  Ledge(scene, "Shelf", {2.6f, -1.2f}, {3.2f, 0.4f});

  // The bather stand-in: what a stroke must not cross.
  engine::GameObject* bather = scene.CreateGameObject("Bather");
  // The generator counts this layer as an obstacle, which is what makes strokes stop here.
  bather->SetLayer(engine::Layers::NameToLayer("Player"));
  bather->SetTag("Player");
  bather->transform().SetPosition(engine::Vector3{kBather.x, kBather.y, 0.0f});
  bather->AddComponent<engine::CircleCollider2D>()->SetRadius(kBatherRadius);
  engine::VectorDrawing body;
  body.Circle({0.0f, 0.0f}, kBatherRadius, Color::Hex(0xFFE3C2), 0.04f)
      .Ellipse({0.0f, -0.2f}, {0.42f, 0.32f}, Color::Hex(0xFFF3E3))
      .Circle({-0.26f, 0.18f}, 0.09f, Color::Hex(0x3A2A26))
      .Circle({0.26f, 0.18f}, 0.09f, Color::Hex(0x3A2A26))
      .Circle({-0.23f, 0.21f}, 0.03f, Color::White())
      .Circle({0.29f, 0.21f}, 0.03f, Color::White())
      .Ellipse({-0.45f, 0.0f}, {0.1f, 0.06f}, Color::Hex(0xFF9AA2))
      .Ellipse({0.45f, 0.0f}, {0.1f, 0.06f}, Color::Hex(0xFF9AA2))
      .Circle({0.0f, 0.05f}, 0.06f, Color::Hex(0xE8737E));
  auto* bsr = bather->AddComponent<engine::SpriteRenderer>();
  bsr->SetSprite(engine::Sprite::FromShape(std::move(body)));
  bsr->SetSortingOrder(5);

  // The forbidden area.
  engine::GameObject* ban = scene.CreateGameObject("BanArea");
  ban->SetLayer(engine::Layers::NameToLayer("BanArea"));
  ban->transform().SetPosition(engine::Vector3{kBanCenter.x, kBanCenter.y, 0.0f});
  auto* banBox = ban->AddComponent<engine::BoxCollider2D>();
  // Centred on the object, the box covers x from 1.2 to 3.6 and y from 3.2 to 4.8.
  banBox->SetSize(kBanSize);
  banBox->SetIsTrigger(true);
  ban->AddComponent<BanArea>();
  ban->AddComponent<BanAreaRenderer>()->SetSortingOrder(1);
  parts.banArea = ban;

  // A button: pressing it must never start a stroke; it clears the barriers and lets
  // the player draw again.
  engine::Canvas* canvas = engine::SceneKit::AddCanvas(scene, "Canvas", 10);
  engine::GameObject* button =
      engine::SceneKit::AddWidget(scene, "ClearButton", &canvas->transform(), {0.0f, 820.0f}, {420.0f, 170.0f});
  auto* image = button->AddComponent<engine::UIImage>();
  image->SetColor(Color::Hex(0xFFB23F));
  button->AddComponent<engine::Button>();
  parts.clearButton = button;

  engine::GameObject* line = engine::Templates::InstantiateAddress(scene, "Line");
  if (line) parts.generator = line->GetComponent<CurveBarrierGenerator>();
  if (auto* b = button->GetComponent<engine::Button>(); b && parts.generator) {
    // The listener holds a Ref, not the raw pointer, so a click after the generator is destroyed
    // finds null and does nothing.
    engine::Ref<CurveBarrierGenerator> gen(parts.generator);
    b->onClick.AddListener([gen] {
      if (CurveBarrierGenerator* g = gen.Get()) {
        // Barriers go back to the pool at once, while drawing is reset one frame later, when this
        // press can no longer begin a stroke.
        g->ClearBarriers();
        g->OnUIButtonClicked();
      }
    });
  }
  return parts;
}

// An empty list gives the start value itself. Points are hashed in order, so a reversed stroke has
// another digest.
uint64_t DrawingSandbox::PointsDigest(const std::vector<Vector2>& points) {
  uint64_t h = 1469598103934665603ull;
  for (Vector2 p : points) {
    MixFloat(h, p.x);
    MixFloat(h, p.y);
  }
  return h;
}

uint64_t DrawingSandbox::PoseDigest(const engine::Scene& scene) {
  uint64_t h = 1469598103934665603ull;
  for (const engine::GameObject* root : scene.roots()) HashPoses(root->transform(), h);
  return h;
}
