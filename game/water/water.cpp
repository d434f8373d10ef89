/*
 * Simulates one drop: it registers with the scene's shared WaterDrops while enabled, pulls itself
 * towards close neighbours and spreads dirt on contact. FixedUpdate refreshes the neighbour list
 * and turns it into one force; Update reads the same list to draw lines, so the lines show the
 * neighbours of the latest physics step. Awake must find the body and solid circle before OnEnable
 * hands them to the grid. Start adds the trail, material and gravity once.
 */
#include "game/water/water.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/collision_2d.h"
#include "engine/physics/physics_material_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "game/water/water_spawner.h"

namespace {
// Every drop's solid circle slides and does not bounce; one shared material.
const std::shared_ptr<engine::PhysicsMaterial2D>& SlipperyMaterial() {
  static const auto material = engine::PhysicsMaterial2D::Create("WaterDrop", 0.0f, 0.0f);
  return material;
}
}  // namespace

float Water::AttractionAt(float d, float step) const {
  // With the defaults and a step of 0.02, d = 0.3 gives a falloff of 1 - 0.2 / 0.4 = 0.5 and a
  // pull of 0.5 x 2 x 0.02 = 0.02.
  if (d < minAttractionDistance || d > maxAttractionDistance) return 0.0f;
  const float span = maxAttractionDistance - minAttractionDistance;
  // With equal limits the band is a single distance, which gets the full pull instead of a
  // division by zero.
  const float falloff = span > 0.0f ? 1.0f - (d - minAttractionDistance) / span : 1.0f;
  return falloff * attractionForce * step;
}

void Water::Initialize(WaterSpawner* spawner) { waterSpawner = spawner; }

Water* Water::NeighbourDrop(const WaterDrops::Neighbour& n) const { return drops_ ? drops_->Get(n.handle) : nullptr; }

void Water::Awake() {
  rb = GetComponent<engine::RigidBody2D>();
  for (engine::CircleCollider2D* c : gameObject().GetComponents<engine::CircleCollider2D>()) {
    // The first circle of each kind is kept; further ones are ignored.
    if (c->isTrigger()) {
      if (!colliderTrigger) colliderTrigger = c;
    } else if (!colliderCollision) {
      colliderCollision = c;
    }
  }
}

void Water::OnEnable() {
  drops_ = &WaterDrops::Of(scene());
  handle_ = drops_->Add(this, rb, colliderCollision);
}

void Water::OnDisable() {
  // The handle is cleared along with the registration, and the neighbour list is emptied so
  // nothing from the old registration is used after enabling again.
  if (drops_) drops_->Remove(handle_);
  handle_ = {};
  nearbyWaterDrops.clear();
}

void Water::Start() { Setup(); }

void Water::Setup() {
  if (setup_) return;
  setup_ = true;
  isTrigger = false;
  mainCam = engine::Camera::main();
  _spriteRenderer = GetComponent<engine::SpriteRenderer>();
  _waterLayer = engine::Layers::NameToLayer("Water");
  // The trail: a short ribbon in the drop's own colour, fading to nothing.
  _trailRenderer = GetComponent<engine::TrailRenderer>();
  // A trail renderer from the template is reused, but its settings below are overwritten either
  // way.
  if (!_trailRenderer) _trailRenderer = gameObject().AddComponent<engine::TrailRenderer>();
  _trailRenderer->time = 0.3f;
  _trailRenderer->startWidth = 0.25f;
  _trailRenderer->endWidth = 0.0f;
  _trailRenderer->minVertexDistance = 0.1f;
  const engine::Color tint = _spriteRenderer ? _spriteRenderer->color() : engine::Color::White();
  _trailRenderer->startColor = tint;
  _trailRenderer->endColor = tint.WithAlpha(0.0f);
  if (colliderCollision) colliderCollision->SetSharedMaterial(SlipperyMaterial());
  if (rb) rb->SetGravityScale(0.5f);
}

void Water::SearchNeighbours() {
  nearbyWaterDrops.clear();
  if (!drops_ || maxNearbyDrops <= 0) return;
  drops_->Query(handle_, adhesionRadius, minAttractionDistance, maxAttractionDistance, maxNearbyDrops,
                nearbyWaterDrops);
  std::sort(nearbyWaterDrops.begin(), nearbyWaterDrops.end(),
            [](const WaterDrops::Neighbour& a, const WaterDrops::Neighbour& b) { return a.distance < b.distance; });
}

void Water::FixedUpdate() {
  SearchNeighbours();
  if (!rb || nearbyWaterDrops.empty()) return;
  const float step = engine::Time::fixedDeltaTime();
  const engine::Vector2 p = drops_->PositionOf(handle_);
  engine::Vector2 force{};
  for (const WaterDrops::Neighbour& n : nearbyWaterDrops) {
    if (!drops_->BodyOf(n.handle)) continue;
    const engine::Vector2 v = drops_->PositionOf(n.handle) - p;
    const float d = n.distance;
    const float pull = AttractionAt(d, step);
    // Coinciding centres give no direction, and dividing by d would blow up.
    if (pull == 0.0f || d <= 0.00001f) continue;
    // Dividing by d makes v a unit direction: v = (0.3, 0), d = 0.3 and pull 0.02 add (0.02, 0).
    force += v * (pull / d);
  }
  if (force.x != 0.0f || force.y != 0.0f) rb->AddForce(force);
}

void Water::Update() {
  if (showConnectionLines) UpdateConnectionLines();
  if (_trailRenderer && rb) {
    const engine::Vector2 v = rb->velocity();
    // Comparing squares avoids a root. With showTrailSpeed 0, even slight motion shows the trail.
    const bool fast = v.x * v.x + v.y * v.y > showTrailSpeed * showTrailSpeed;
    if (_trailRenderer->enabled() != fast) _trailRenderer->SetEnabled(fast);
  }
  if (engine::Camera* cam = mainCam.Get()) {
    // Viewport y is 0 at the bottom edge, so a drop whose centre falls below it goes; leaving by
    // the sides or top does not count.
    if (cam->WorldToViewportPoint(transform().position()).y < 0.0f) scene().Destroy(&gameObject());
  }
}

void Water::UpdateConnectionLines() {
  // Lines are made only up to the neighbour count and reused from frame to frame.
  const size_t want = connectionLineTemplate.IsSet() ? nearbyWaterDrops.size() : 0;
  while (connectionLines.size() < want) {
    engine::GameObject* line = connectionLineTemplate.Instantiate(scene(), &transform());
    engine::LineRenderer* lr = line ? line->GetComponent<engine::LineRenderer>() : nullptr;
    // An instance without a line renderer is destroyed and the loop stops; otherwise the count
    // would not grow and the loop would not end.
    if (!lr) {
      if (line) scene().Destroy(line);
      break;
    }
    connectionLines.emplace_back(lr);
  }
  while (connectionLines.size() > want) {
    if (engine::LineRenderer* lr = connectionLines.back().Get()) scene().Destroy(&lr->gameObject());
    connectionLines.pop_back();
  }
  const engine::Vector3 self = transform().position();
  const float span = maxAttractionDistance - minAttractionDistance;
  // Both bounds are needed, since creation may have stopped with fewer lines than neighbours.
  for (size_t i = 0; i < connectionLines.size() && i < nearbyWaterDrops.size(); ++i) {
    engine::LineRenderer* lr = connectionLines[i].Get();
    Water* other = NeighbourDrop(nearbyWaterDrops[i]);
    if (!lr || !other) continue;
    const float d = nearbyWaterDrops[i].distance;
    // t runs from 0 at the near limit to 1 at the far one. With the defaults, d = 0.3 gives t =
    // 0.5, hence alpha 0.25 and width 0.05: distant neighbours get fainter, thinner lines.
    const float t = span > 0.0f ? std::clamp((d - minAttractionDistance) / span, 0.0f, 1.0f) : 0.0f;
    lr->SetPositionCount(2);
    lr->SetPosition(0, self);
    lr->SetPosition(1, other->transform().position());
    lr->SetColor(engine::Color::White().WithAlpha((1.0f - t) * 0.5f));
    lr->SetWidth(0.08f - 0.06f * t);
  }
}

void Water::Contaminate(engine::Color dirtyColor) {
  if (_spriteRenderer) _spriteRenderer->SetColor(dirtyColor);
  if (_trailRenderer) {
    _trailRenderer->startColor = dirtyColor;
    _trailRenderer->endColor = dirtyColor.WithAlpha(0.0f);
  }
  // The new tag lets this drop dirty others in turn, and makes OnCollisionEnter2D return early for
  // it from now on.
  gameObject().SetTag("DirtyWater");
}

void Water::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (!gameObject().CompareTag("Water")) return;
  engine::GameObject* other = collision.gameObject();
  if (!other || other->layer() != _waterLayer || !other->CompareTag("DirtyWater")) return;
  const auto* sprite = other->GetComponent<engine::SpriteRenderer>();
  // A dirty drop without a sprite still passes on the tag; this drop then keeps its own colour.
  Contaminate(sprite ? sprite->color() : (_spriteRenderer ? _spriteRenderer->color() : engine::Color::White()));
}

void Water::OnTriggerEnter2D(engine::Collider2D& other) {
  if (other.gameObject().CompareTag("Lava")) scene().Destroy(&gameObject());
}
