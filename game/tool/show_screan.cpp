/*
 * Computes the portrait view rectangle from the camera's orthographic size.
 */
#include "game/tool/show_screan.h"

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

bool ShowScrean::CameraFrame(std::array<engine::Vector3, 4>& corners) const {
  if (!drawCameraFrustum) return false;
  const engine::Camera* camera = mainCamera ? mainCamera.Get() : engine::Camera::main();
  if (!camera) return false;
  // A size of 5 gives a half width of 2.8125.
  const float halfHeight = camera->orthographicSize(), halfWidth = halfHeight * 0.5625f;
  // The offset runs along world z and the corners along world x and y, so the camera's rotation
  // has no effect.
  const engine::Vector3 at = camera->transform().position() + engine::Vector3{0.0f, 0.0f, 10.0f};
  corners = {engine::Vector3{at.x - halfWidth, at.y - halfHeight, at.z},
             engine::Vector3{at.x - halfWidth, at.y + halfHeight, at.z},
             engine::Vector3{at.x + halfWidth, at.y + halfHeight, at.z},
             engine::Vector3{at.x + halfWidth, at.y - halfHeight, at.z}};
  return true;
}
