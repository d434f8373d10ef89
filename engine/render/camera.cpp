/*
 * Converts points between world, viewport, screen and target-pixel coordinates for an orthographic
 * view, and registers the camera with its scene's RenderSystem while it is enabled. The
 * conversions work from pixelRect, directly or through aspect and worldUnitsPerPixel, and cache
 * nothing, so a new target size or viewport rect counts from the next call. The exception is the
 * drawn-viewport conversion, which uses the size noted at the last draw.
 */
#include "engine/render/camera.h"

#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

namespace engine {

int Camera::targetWidth() const { return targetTexture_ ? targetTexture_->width() : Screen::width(); }
int Camera::targetHeight() const { return targetTexture_ ? targetTexture_->height() : Screen::height(); }

Rect Camera::pixelRect() const {
  float w = static_cast<float>(targetWidth()), h = static_cast<float>(targetHeight());
  return {rect_.x * w, rect_.y * h, rect_.width * w, rect_.height * h};
}

// Takes the viewport's shape, not the target's: half the width of an 800 x 600 target gives 400 /
// 600, about 0.67. A viewport of no height gives 1 instead of dividing by zero.
float Camera::aspect() const {
  Rect r = pixelRect();
  return r.height > 0.0f ? r.width / r.height : 1.0f;
}

// With size 5 and a viewport 500 pixels high this is 10 / 500 = 0.02. The fallback of 1 also keeps
// the reciprocal in WorldToTargetPixels finite.
float Camera::worldUnitsPerPixel() const {
  Rect r = pixelRect();
  return r.height > 0.0f ? orthographicSize_ * 2.0f / r.height : 1.0f;
}

Rect Camera::WorldBounds() const {
  Rect bounds;
  bool first = true;
  for (Vector2 v : {Vector2{0, 0}, Vector2{1, 0}, Vector2{0, 1}, Vector2{1, 1}}) {
    Vector2 w = ViewportToWorldPoint(Vector3(v.x, v.y, 0.0f));
    // The first corner seeds the box, so it grows from the view's corners alone and not from a
    // default rectangle.
    if (first) {
      bounds = {w.x, w.y, 0.0f, 0.0f};
      first = false;
    } else {
      bounds.Encapsulate(w);
    }
  }
  return bounds;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Transform& t = transform();
  Vector3 camPos = t.position();
  // Undoes the camera's placement: position first, then rotation by the negative angle. With size
  // 5 and aspect 2, a point 5 units to the right then lands at 5 / 20 + 0.5 = 0.75.
  Vector2 local = Vector2::Rotate(Vector2(world.x - camPos.x, world.y - camPos.y), -t.rotation());
  float halfH = orthographicSize_, halfW = orthographicSize_ * aspect();
  return {local.x / (2.0f * halfW) + 0.5f, local.y / (2.0f * halfH) + 0.5f, world.z - camPos.z};
}

Vector3 Camera::WorldToDrawnViewportPoint(Vector3 world) const {
  if (lastDrawnWidth_ <= 0 || lastDrawnHeight_ <= 0) return WorldToViewportPoint(world);
  const float h = rect_.height * static_cast<float>(lastDrawnHeight_);
  // The same ratio as aspect(), but over the last drawn size.
  const float drawnAspect = h > 0.0f ? rect_.width * static_cast<float>(lastDrawnWidth_) / h : 1.0f;
  const Transform& t = transform();
  Vector3 camPos = t.position();
  Vector2 local = Vector2::Rotate(Vector2(world.x - camPos.x, world.y - camPos.y), -t.rotation());
  float halfH = orthographicSize_, halfW = orthographicSize_ * drawnAspect;
  return {local.x / (2.0f * halfW) + 0.5f, local.y / (2.0f * halfH) + 0.5f, world.z - camPos.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  const Transform& t = transform();
  Vector3 camPos = t.position();
  float halfH = orthographicSize_, halfW = orthographicSize_ * aspect();
  // Inverse of WorldToViewportPoint, so the order turns round: scale, rotate, then add the
  // position.
  Vector2 local{(viewport.x - 0.5f) * 2.0f * halfW, (viewport.y - 0.5f) * 2.0f * halfH};
  Vector2 w = Vector2::Rotate(local, t.rotation());
  return {w.x + camPos.x, w.y + camPos.y, viewport.z + camPos.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
  Rect r = pixelRect();
  return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
  Rect r = pixelRect();
  // An empty viewport has no inverse; its points map to 0 on that axis.
  return {r.width > 0 ? (screen.x - r.x) / r.width : 0.0f, r.height > 0 ? (screen.y - r.y) / r.height : 0.0f, screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Matrix2D Camera::WorldToTargetPixels() const {
  const Transform& t = transform();
  Vector3 camPos = t.position();
  Rect r = pixelRect();
  float ppu = 1.0f / worldUnitsPerPixel();
  float th = static_cast<float>(targetHeight());
  // pixel = flipY * scale(ppu) * rotate(-rot) * translate(-camPos), then to the viewport centre.
  Matrix2D toCam = Matrix2D::TRS({0, 0}, -t.rotation(), {1, 1}) * Matrix2D::TRS({-camPos.x, -camPos.y}, 0.0f, {1, 1});
  // The negative scale turns y down, and the translation puts the camera's position at the
  // viewport's centre. As pixelRect counts from the bottom, that centre is subtracted from the
  // height: a viewport over the lower 300 of 600 rows centres at 600 - 150 = 450.
  Matrix2D toPixels{ppu, 0.0f, 0.0f, -ppu, r.x + r.width * 0.5f, th - (r.y + r.height * 0.5f)};
  return toPixels * toCam;
}

Camera* Camera::main() {
  Scene* s = Scene::Active();
  if (!s) return nullptr;
  if (auto* rs = s->GetSystem<RenderSystem>()) return rs->taggedMainCamera();
  return nullptr;
}

void Camera::CopyFrom(const Camera& other) {
  if (&other == this) return;
  orthographicSize_ = other.orthographicSize_;
  cullingMask_ = other.cullingMask_;
  depth_ = other.depth_;
  clearFlags_ = other.clearFlags_;
  backgroundColor_ = other.backgroundColor_;
  rect_ = other.rect_;
  transform().SetPosition(other.transform().position());
  transform().SetRotation(other.transform().rotation());
  gameObject().SetLayer(other.gameObject().layer());
}

void Camera::OnEnable() { RenderSystem::Of(scene()).Register(this); }

void Camera::OnDisable() {
  // The system holds this pointer from OnEnable; a scene without a RenderSystem has nothing to
  // undo.
  if (auto* rs = scene().GetSystem<RenderSystem>()) rs->Unregister(this);
}

}  // namespace engine
