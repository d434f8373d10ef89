// Canvas: the root of an interface tree, drawn in screen space. A root canvas
// covers its camera's viewport (ScreenSpaceCamera) or the whole screen
// (ScreenSpaceOverlay, drawn only by the highest-depth camera that sees its layer);
// its CanvasScaler says how many pixels one canvas unit takes, and its own
// RectTransform is sized to the screen in canvas units with the pivot at the centre.
// Root canvases sort by sortingOrder (higher draws over and takes the pointer
// before lower); widgets inside by hierarchy order (later siblings on top).
// A nested canvas belongs to its root unless overrideSorting gives it its own order.
// Widgets are hit only on canvases that also carry a GraphicRaycaster.
//
// Layout (rect transforms, content size fitters, grid layouts) runs top-down in
// UpdateLayout: the UIEventSystem calls it before routing the pointer each frame,
// and Draw calls it for the camera it draws with, so a picture of any size lays out
// for that size.
#pragma once

#include <vector>

#include "engine/math/matrix2d.h"
#include "engine/math/rect.h"
#include "engine/render/renderer.h"
#include "engine/scene/ref.h"

namespace engine {

void RegisterUiComponents();

class Camera;
class RectTransform;
class Transform;

class Canvas final : public Renderer {
 public:
  enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1 };

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  /// A nested canvas with this set sorts by its own sortingOrder.
  bool overrideSorting = false;

  Camera* worldCamera() const { return worldCamera_.Get(); }
  void SetWorldCamera(Camera* camera);

  bool isRootCanvas() const;
  /// The outermost canvas above (or this one).
  Canvas* rootCanvas();
  /// The canvas whose order this one draws in: itself when root or overriding.
  Canvas* sortingCanvas();

  /// Pixels per canvas unit at the last layout.
  float scaleFactor() const { return scaleFactor_; }
  /// The screen rectangle (pixels, origin bottom-left) covered at the last layout.
  Rect pixelRect() const { return pixelRect_; }
  /// The screen rectangle this canvas would cover when drawn for camera (or for the
  /// screen when camera is null).
  Rect PixelRectFor(const Camera* camera) const;

  /// Lays the tree out for the given screen rectangle (root canvases; a nested one
  /// lays out through its root).
  void UpdateLayout(Rect pixelRect);
  /// Lays out for the canvas's own camera or the screen.
  void UpdateLayout();

  /// Local space of t (a transform at or below this canvas) to screen pixels.
  Matrix2D LocalToScreen(const Transform& t) const;
  /// Screen pixels to the local space of t.
  Vector2 ScreenToLocal(const Transform& t, Vector2 screen) const;

  /// Whether camera draws this canvas (its mode, camera and sorting role).
  bool DrawsWith(const Camera& camera) const;
  void Draw(DrawList& out, const Camera& camera) override;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UIEventSystem;
  friend void RegisterUiComponents();
  Ref<Camera> worldCamera_;
  float scaleFactor_ = 1.0f;
  Rect pixelRect_{};
  Matrix2D canvasToScreen_{};
  int registrationOrder_ = 0;
};

}  // namespace engine
