/*
 * Turns the state of the scene's Box2D world into line art. Draw first checks that it was called
 * for the right camera, then walks the enabled bodies and their fixtures, outlines each through
 * DrawFixture in the colour ColorOf picks, and adds the contact marks last. Shapes hold body-local
 * coordinates that are put into world space here, so the strokes use the identity matrix. Sizes
 * given in pixels are multiplied by the draw list's pixel size before use.
 */
#include "engine/debug/physics_debug_view.h"

#include <box2d/box2d.h>

#include <limits>
#include <vector>

#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/vector_art.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {

constexpr float kNormalLengthPixels = 18.0f;
constexpr float kContactRadiusPixels = 3.5f;

Vector2 ToVector(const b2Vec2& v) { return {v.x, v.y}; }

// The sensor test comes first, so a trigger keeps its colour whatever its body's type. Sleep shows
// on dynamic bodies only.
Color ColorOf(const b2Fixture& fixture) {
  if (fixture.IsSensor()) return PhysicsDebugView::kTriggerColor;
  const b2Body& body = *fixture.GetBody();
  switch (body.GetType()) {
    case b2_staticBody:
      return PhysicsDebugView::kStaticColor;
    case b2_kinematicBody:
      return PhysicsDebugView::kKinematicColor;
    default:
      return body.IsAwake() ? PhysicsDebugView::kDynamicColor : PhysicsDebugView::kAsleepColor;
  }
}

// Butt caps end the line exactly at a and b; other caps would lengthen it by half its width.
void Segment(DrawList& out, Vector2 a, Vector2 b, float width, Color color) {
  const Vector2 points[2] = {a, b};
  StrokeStyle style;
  style.width = width;
  style.cap = LineCap::Butt;
  VectorArt::Polyline(out, Matrix2D::Identity(), points, style, color);
}

}  // namespace

// The search must also match a switched-off view, since a new one starts disabled; otherwise each
// call would add another object.
PhysicsDebugView& PhysicsDebugView::Of(Scene& scene) {
  if (auto* view = scene.FindObjectOfType<PhysicsDebugView>(true)) return *view;
  GameObject* go = scene.CreateGameObject("Physics Debug View");
  auto* view = go->AddComponent<PhysicsDebugView>();
  view->SetEnabled(false);
  scene.DontDestroyOnLoad(go);
  return *view;
}

bool PhysicsDebugView::Toggle(Scene& scene) {
  PhysicsDebugView& view = Of(scene);
  view.SetEnabled(!view.enabled());
  return view.enabled();
}

void PhysicsDebugView::SetCamera(Camera* camera) { camera_ = camera; }

void PhysicsDebugView::Draw(DrawList& out, const Camera& camera) {
  // Resolved on each draw, so a change of main camera is followed when no camera was set.
  const Camera* target = camera_ ? camera_.Get() : RenderSystem::Of(scene()).mainCamera();
  if (target != &camera) return;  // not over interface or picture cameras
  PhysicsWorld* physics = scene().GetSystem<PhysicsWorld>();
  if (!physics) return;

  // Over everything the camera draws.
  out.SetKey(std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
  out.SetSpace(DrawSpace::World);
  const float pixel = out.pixelSize();
  // With a pixel size of 0.01 world units, a 2 pixel line becomes 0.02 units wide.
  const float width = lineWidthPixels_ * pixel;
  for (const b2Body* body = physics->world().GetBodyList(); body; body = body->GetNext()) {
    if (!body->IsEnabled()) continue;
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      DrawFixture(out, *f, body->GetTransform(), ColorOf(*f), width);
    }
  }
  DrawContacts(out, pixel);
}

void PhysicsDebugView::DrawFixture(DrawList& out, const b2Fixture& fixture, const b2Transform& xf, Color color,
                                   float width) const {
  const b2Shape& shape = *fixture.GetShape();
  // Rotates the local point by the body's angle, then adds the body's position.
  auto world = [&xf](const b2Vec2& local) { return ToVector(b2Mul(xf, local)); };
  switch (shape.GetType()) {
    case b2Shape::e_circle: {
      const auto& circle = static_cast<const b2CircleShape&>(shape);
      const Vector2 centre = world(circle.m_p);
      VectorArt::StrokeCircle(out, Matrix2D::Identity(), centre, circle.m_radius, width, color);
      // A spoke along the body's x axis shows it turning.
      const Vector2 axis = ToVector(b2Mul(xf.q, b2Vec2(1.0f, 0.0f)));
      // The spoke stops half a line width inside the radius: radius 0.5 and width 0.02 give a
      // length of 0.49.
      Segment(out, centre, centre + axis * (circle.m_radius - width * 0.5f), width, color);
      break;
    }
    case b2Shape::e_polygon: {
      const auto& polygon = static_cast<const b2PolygonShape&>(shape);
      std::vector<Vector2> points;
      points.reserve(static_cast<size_t>(polygon.m_count));
      for (int i = 0; i < polygon.m_count; ++i) points.push_back(world(polygon.m_vertices[i]));
      VectorArt::StrokePolygon(out, Matrix2D::Identity(), points, width, color);
      break;
    }
    case b2Shape::e_edge: {
      const auto& edge = static_cast<const b2EdgeShape&>(shape);
      Segment(out, world(edge.m_vertex1), world(edge.m_vertex2), width, color);
      break;
    }
    case b2Shape::e_chain: {
      const auto& chain = static_cast<const b2ChainShape&>(shape);
      // Four vertices give three segments. A closed Box2D loop stores its first vertex again at
      // the end, so it needs no extra closing segment.
      for (int i = 0; i + 1 < chain.m_count; ++i)
        Segment(out, world(chain.m_vertices[i]), world(chain.m_vertices[i + 1]), width, color);
      break;
    }
    default:
      break;
  }
}

// Needs a physics world in the scene; Draw has already returned when there is none.
void PhysicsDebugView::DrawContacts(DrawList& out, float pixel) const {
  PhysicsWorld* physics = scene().GetSystem<PhysicsWorld>();
  for (b2Contact* c = physics->world().GetContactList(); c; c = c->GetNext()) {
    // Box2D also lists pairs whose bounding boxes merely overlap, so contacts that aren't touching
    // are passed over.
    if (!c->IsTouching() || !c->IsEnabled()) continue;
    const int count = c->GetManifold()->pointCount;  // 0 for triggers: they have no points
    if (count == 0) continue;
    b2WorldManifold manifold;
    // Works out world positions from the bodies' transforms; only the first count points are
    // meaningful.
    c->GetWorldManifold(&manifold);
    const Vector2 normal = ToVector(manifold.normal);
    for (int i = 0; i < count; ++i) {
      const Vector2 p = ToVector(manifold.points[i]);
      VectorArt::FillCircle(out, Matrix2D::Identity(), p, kContactRadiusPixels * pixel, kContactColor);
      Segment(out, p, p + normal * (kNormalLengthPixels * pixel), lineWidthPixels_ * pixel, kContactColor);
    }
  }
}

}  // namespace engine
