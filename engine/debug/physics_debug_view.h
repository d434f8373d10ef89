// Draws the scene's physics over the game, for developers: every collider's outline
// as Box2D holds it (circles with a spoke that shows their rotation, boxes and
// polygons, thin edges; a capsule or an edge chain with a radius shows as the boxes
// and joint circles it is made of, so the drawn thickness is the colliding one), and
// the contact points of the last step with their normals (from the first collider
// of the pair towards the second, a short line of fixed length on screen).
//
// Colours: static green, kinematic blue, dynamic orange, asleep grey, triggers
// yellow; contacts red. Poses are the bodies' physics poses (not the interpolated
// drawn ones). Lines keep a fixed width in pixels at any zoom.
//
// It is a Renderer on an object of its own that survives scene changes, drawing
// after everything else and only for one camera: the one set with SetCamera, else
// the scene's main camera. Off (disabled) by default; Toggle flips it (the window
// binds F3). With no physics world in the scene it draws nothing.
#pragma once

#include "engine/math/color.h"
#include "engine/render/renderer.h"
#include "engine/scene/ref.h"

class b2Fixture;
struct b2Transform;

namespace engine {

class Camera;
class Scene;

class PhysicsDebugView final : public Renderer {
 public:
  static constexpr Color kStaticColor = Color::Hex(0x8CE08C);
  static constexpr Color kKinematicColor = Color::Hex(0x7FB2FF);
  static constexpr Color kDynamicColor = Color::Hex(0xFFB066);
  static constexpr Color kAsleepColor = Color::Hex(0x9A9A9A);
  static constexpr Color kTriggerColor = Color::Hex(0xFFE34D);
  static constexpr Color kContactColor = Color::Hex(0xFF3B3B);

  /// The scene's view, made (switched off) on first use.
  static PhysicsDebugView& Of(Scene& scene);
  /// Switches the scene's view on or off; returns whether it is now on.
  static bool Toggle(Scene& scene);

  /// The camera drawn over; null (the default) follows the scene's main camera.
  void SetCamera(Camera* camera);
  /// Outline width in target pixels.
  float lineWidthPixels() const { return lineWidthPixels_; }
  void SetLineWidthPixels(float pixels) { lineWidthPixels_ = pixels; }

  void Draw(DrawList& out, const Camera& camera) override;

 private:
  void DrawFixture(DrawList& out, const b2Fixture& fixture, const b2Transform& xf, Color color, float width) const;
  void DrawContacts(DrawList& out, float pixel) const;

  Ref<Camera> camera_;
  float lineWidthPixels_ = 2.0f;
};

}  // namespace engine
