// TestShape: a development aid that squares a shape's spline up to its fill picture:
// every spline point moves to the corner (or edge middle) of the picture's half-extents
// on its side of the centre (pixels / 100 x 0.5 world units), and hitting the drawn
// barrier logs an error so a designer sees the contact.
#pragma once

#include <memory>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"

class TestShape : public engine::Component {
 public:
  /// The shape's fill picture and its spline points (local units).
  std::shared_ptr<engine::Texture2D> fillTexture;
  std::vector<engine::Vector3> splinePoints;

  void InitShape();
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
};
