/*
 * Turns a press and a release into one straight barrier. Update stores the world position of the
 * press, and on release compares the distance with minLineLength before calling CreateBarrier.
 * That builds the object and records a reference to it, which ClearAllBarriers later uses to
 * destroy it.
 */
#include "game/drawing/line_barrier.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

namespace {

// Texels per world unit of the barrier's texture; a barrier across a huge view would
// otherwise ask for an unbounded texture.
constexpr float kTexelsPerUnit = 100.0f;
constexpr int kMaxTexels = 4096;

// Rounds to the nearest texel and keeps the count between 1 and the cap: 2.5 units give 250
// texels, and lengths above 40.96 units stay at 4096.
int TexelCount(float units) {
  return std::clamp(static_cast<int>(std::nearbyint(units * kTexelsPerUnit)), 1, kMaxTexels);
}

}  // namespace

void LineBarrier::Start() { _mainCamera = engine::Camera::main(); }

engine::Vector2 LineBarrier::PointerWorld() const {
  // Falls back to the current main camera when the cached one is gone or Start found none.
  engine::Camera* camera = _mainCamera.Get() ? _mainCamera.Get() : engine::Camera::main();
  const engine::Vector3 screen = engine::Input::mousePosition();
  if (!camera) return {screen.x, screen.y};
  const engine::Vector3 w = camera->ScreenToWorldPoint(screen);
  return {w.x, w.y};
}

void LineBarrier::Update() {
  if (engine::Input::GetMouseButtonDown(0)) {
    _startPos = PointerWorld();
    _isDrawing = true;
  }
  // _isDrawing ignores a release whose press was not seen here. Testing the press first lets both
  // fall in one frame; the distance is then 0.
  if (engine::Input::GetMouseButtonUp(0) && _isDrawing) {
    _endPos = PointerWorld();
    _isDrawing = false;
    if (engine::Vector2::Distance(_startPos, _endPos) >= minLineLength) CreateBarrier(_startPos, _endPos);
  }
}

// Does not check minLineLength; that is left to the caller. From (0, 0) to (3, 4) the box is 5
// long, centred at (1.5, 2) and turned by about 53.13 degrees.
engine::GameObject* LineBarrier::CreateBarrier(engine::Vector2 start, engine::Vector2 end) {
  const engine::Vector2 d = end - start;
  const float length = d.Magnitude();
  engine::GameObject* go = scene().CreateGameObject("LineBarrier");
  const engine::Vector2 mid = (start + end) * 0.5f;
  go->transform().SetPosition(engine::Vector3{mid.x, mid.y, 0.0f});
  go->transform().SetRotation(std::atan2(d.y, d.x) * engine::Mathf::kRad2Deg);
  go->SetLayer(engine::Layers::NameToLayer("WaterBarrier"));
  go->AddComponent<engine::RigidBody2D>()->SetBodyType(engine::RigidbodyType2D::Static);
  go->AddComponent<engine::BoxCollider2D>()->SetSize({length, lineThickness});

  const int w = TexelCount(length), h = TexelCount(lineThickness);
  auto texture = std::make_shared<engine::Texture2D>(w, h);
  for (int i = 0; i < w; ++i) {
    for (int j = 0; j < h; ++j) {
      // The factor 0.1 spreads one unit of noise over ten texels, so neighbouring texels differ
      // gently.
      const float e = 0.3f * engine::Perlin::Noise(static_cast<float>(i) * 0.1f, static_cast<float>(j) * 0.1f);
      texture->SetPixel(i, j, engine::Color(0.7f + e, 0.5f + e * 0.5f, 0.3f + e, 0.8f));
    }
  }
  // For a length of 50 the width is capped at 4096 texels; 4096 / 50 = 81.92 pixels per unit still
  // makes the sprite 50 long. The 1e-4 floor avoids dividing by zero.
  auto* sr = go->AddComponent<engine::SpriteRenderer>();
  // The texture's texels span exactly the collider (pixels per unit follow the
  // rounding of the counts).
  auto sprite = engine::Sprite::FromTexture(texture, static_cast<float>(w) / std::max(length, 1e-4f));
  sr->SetSprite(std::move(sprite));
  sr->SetColor(engine::Color(0.7f, 0.5f, 0.3f, 0.8f));
  _barriers.emplace_back(go);
  return go;
}

void LineBarrier::ClearAllBarriers() {
  for (const auto& ref : _barriers) {
    // A barrier already destroyed elsewhere yields null and is skipped.
    if (engine::GameObject* go = ref.Get()) scene().Destroy(go);
  }
  _barriers.clear();
}
