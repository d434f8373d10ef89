// ShowScrean: a development aid that marks what the main camera sees in portrait: a
// rectangle of height 2 x orthographic size and width that x 0.5625 (9:16), 10 units
// in front of the camera. Only editors draw it; the game keeps the numbers for them.
#pragma once

#include <array>

#include "engine/math/vector3.h"
#include "engine/render/camera.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class ShowScrean : public engine::Component {
 public:
  bool drawCameraFrustum = true;
  engine::Ref<engine::Camera> mainCamera;

  void ToggleCameraGizmo() { drawCameraFrustum = !drawCameraFrustum; }
  /// The rectangle's corners (bottom-left, top-left, top-right, bottom-right) in world
  /// space; false when off or without a camera (mainCamera, else the scene's main one).
  bool CameraFrame(std::array<engine::Vector3, 4>& corners) const;
};
