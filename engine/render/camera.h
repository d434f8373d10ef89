// An orthographic 2D camera: what part of the world a target shows. Looks down -z at
// its Transform's position (its z rotation turns the view). orthographicSize is half
// the visible height in world units; the width follows the target's aspect. Cameras
// render in ascending depth into their targetTexture or, without one, the window
// (or headless back buffer), each clearing by its clear flags and drawing only the
// renderers whose GameObject layer is in its cullingMask.
//
// Point conversions: screen points are pixels of the camera's target with (0, 0) at
// the bottom-left, y up; viewport points are 0..1 over the camera's viewport rect.
// z carries through as the distance along the view axis (as engines do).
#pragma once

#include <cstdint>
#include <memory>

#include "engine/math/color.h"
#include "engine/math/matrix2d.h"
#include "engine/math/rect.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"

namespace engine {

class RenderTexture;

enum class CameraClearFlags { SolidColor, Nothing };

class Camera : public Component {
 public:
  /// Half the visible height in world units.
  float orthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float halfHeight) { orthographicSize_ = halfHeight; }
  uint32_t cullingMask() const { return cullingMask_; }
  void SetCullingMask(uint32_t mask) { cullingMask_ = mask; }
  float depth() const { return depth_; }
  void SetDepth(float depth) { depth_ = depth; }
  CameraClearFlags clearFlags() const { return clearFlags_; }
  void SetClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
  Color backgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(Color c) { backgroundColor_ = c; }
  const std::shared_ptr<RenderTexture>& targetTexture() const { return targetTexture_; }
  void SetTargetTexture(std::shared_ptr<RenderTexture> texture) { targetTexture_ = std::move(texture); }
  /// Normalised viewport on the target, (0, 0, 1, 1) by default.
  Rect rect() const { return rect_; }
  void SetRect(Rect r) { rect_ = r; }

  /// Size of the target in pixels: the target texture's, else the Screen's.
  int targetWidth() const;
  int targetHeight() const;
  /// The viewport in target pixels (origin bottom-left).
  Rect pixelRect() const;
  int pixelWidth() const { return static_cast<int>(pixelRect().width); }
  int pixelHeight() const { return static_cast<int>(pixelRect().height); }
  float aspect() const;
  /// World units covered by one pixel of the target.
  float worldUnitsPerPixel() const;
  /// The visible world rectangle (axis-aligned bounds when the camera is rotated).
  Rect WorldBounds() const;

  Vector3 WorldToViewportPoint(Vector3 world) const;
  /// WorldToViewportPoint over the picture this camera was last drawn into: the
  /// screen, its own target, or the target a capture lent it for one draw (a headless
  /// run pictured at another size than the screen). What a player saw last; before the
  /// first draw the same as WorldToViewportPoint.
  Vector3 WorldToDrawnViewportPoint(Vector3 world) const;
  /// Pixel size of the target of the last draw; 0 before the first.
  int lastDrawnWidth() const { return lastDrawnWidth_; }
  int lastDrawnHeight() const { return lastDrawnHeight_; }
  /// Called by the RenderSystem each time it draws this camera.
  void NoteDrawn(int targetWidth, int targetHeight) {
    lastDrawnWidth_ = targetWidth;
    lastDrawnHeight_ = targetHeight;
  }
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;

  /// World to target pixels with y down (SDL's convention): the render boundary.
  Matrix2D WorldToTargetPixels() const;

  /// The first enabled camera tagged "MainCamera" in the active scene (in the order
  /// they were enabled), or null: an untagged camera is never the main one.
  static Camera* main();

  /// Takes over other's settings (size, culling mask, depth, clear flags, background,
  /// viewport rect), its world position and rotation and its object's layer, so this
  /// camera sees what other sees: the level picture's capture camera. Its own target
  /// texture stays, which is the point of a capture camera.
  void CopyFrom(const Camera& other);

  void OnEnable() override;
  void OnDisable() override;

 private:
  float orthographicSize_ = 5.0f;
  uint32_t cullingMask_ = 0xFFFFFFFFu;
  float depth_ = 0.0f;
  CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
  Color backgroundColor_ = Color::Hex(0x314D79);
  std::shared_ptr<RenderTexture> targetTexture_;
  Rect rect_{0.0f, 0.0f, 1.0f, 1.0f};
  int lastDrawnWidth_ = 0;
  int lastDrawnHeight_ = 0;
};

}  // namespace engine
