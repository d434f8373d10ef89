#include "engine/ui/canvas.h"

#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/canvas_walker.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event_system.h"

namespace engine {

void Canvas::SetWorldCamera(Camera* camera) { worldCamera_ = camera; }

bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform().parent(); t; t = t->parent()) {
    for (auto* c : t->gameObject().GetComponents<Canvas>()) {
      if (c->enabled()) return false;
    }
  }
  return true;
}

Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  for (const Transform* t = transform().parent(); t; t = t->parent()) {
    for (auto* c : t->gameObject().GetComponents<Canvas>()) {
      if (c->enabled()) root = c;
    }
  }
  return root;
}

Canvas* Canvas::sortingCanvas() {
  if (overrideSorting) return this;
  for (const Transform* t = transform().parent(); t; t = t->parent()) {
    for (auto* c : t->gameObject().GetComponents<Canvas>()) {
      if (c->enabled() && (c->overrideSorting || c->isRootCanvas())) return c;
    }
  }
  return this;
}

Rect Canvas::PixelRectFor(const Camera* camera) const {
  const Canvas* root = const_cast<Canvas*>(this)->rootCanvas();
  if (root->renderMode == RenderMode::ScreenSpaceCamera) {
    if (const Camera* own = root->worldCamera()) return own->pixelRect();
  }
  if (camera) {
    return {0.0f, 0.0f, static_cast<float>(camera->targetWidth()), static_cast<float>(camera->targetHeight())};
  }
  return {0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

void Canvas::UpdateLayout() { UpdateLayout(PixelRectFor(nullptr)); }

void Canvas::UpdateLayout(Rect pixels) {
  Canvas* root = rootCanvas();
  if (root != this) {
    root->UpdateLayout(pixels);
    return;
  }
  float scale = 1.0f;
  if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled()) {
    scale = scaler->ComputeScaleFactor(pixels.Size());
  }
  if (scale <= 0.0f) scale = 1.0f;
  scaleFactor_ = scale;
  pixelRect_ = pixels;
  const Vector2 center = pixels.Center();
  canvasToScreen_ = Matrix2D{scale, 0.0f, 0.0f, scale, center.x, center.y};

  // The root rectangle is the screen in canvas units, centred on the canvas origin.
  RectTransform& rt = RectTransform::GetOrAdd(gameObject());
  if (rt.pivot() != Vector2{0.5f, 0.5f}) rt.SetPivot({0.5f, 0.5f});
  Vector2 size = pixels.Size() / scale;
  if (rt.sizeDelta() != size) rt.SetSizeDelta(size);

  // Place the root in the world where its camera sees the screen, so world
  // positions of widgets agree with the camera (tweens to a widget's position, a
  // widget's world point turned into a screen point).
  Vector3 worldPos{center.x, center.y, transform().position().z};
  float worldScale = scale;
  if (renderMode == RenderMode::ScreenSpaceCamera) {
    if (const Camera* cam = worldCamera()) {
      Vector3 w = cam->ScreenToWorldPoint({center.x, center.y, 0.0f});
      worldPos = {w.x, w.y, worldPos.z};
      worldScale = scale * cam->worldUnitsPerPixel();
    }
  }
  if (Vector2(transform().position()) != Vector2(worldPos)) transform().SetPosition(worldPos);
  if (transform().localScale() != Vector3{worldScale, worldScale, 1.0f}) {
    transform().SetLocalScale({worldScale, worldScale, 1.0f});
  }
  if (transform().localRotation() != 0.0f) transform().SetLocalRotation(0.0f);

  LayoutRebuilder::Rebuild(rt);
}

Matrix2D Canvas::LocalToScreen(const Transform& t) const {
  const Canvas* root = const_cast<Canvas*>(this)->rootCanvas();
  return root->canvasToScreen_ * root->transform().worldToLocalMatrix() * t.localToWorldMatrix();
}

Vector2 Canvas::ScreenToLocal(const Transform& t, Vector2 screen) const {
  return LocalToScreen(t).Inverse().MultiplyPoint(screen);
}

bool Canvas::DrawsWith(const Camera& camera) const {
  Canvas* self = const_cast<Canvas*>(this);
  if (!overrideSorting && !isRootCanvas()) return false;
  Canvas* root = self->rootCanvas();
  if (root->renderMode == RenderMode::ScreenSpaceCamera && root->worldCamera()) {
    return &camera == root->worldCamera();
  }
  // Overlay: drawn once, over everything, by the highest-depth camera that sees
  // this layer (the interface camera in the game).
  const uint32_t bit = 1u << (gameObject().layer() & 31);
  const Camera* last = nullptr;
  for (Camera* cam : RenderSystem::Of(scene()).cameras()) {
    if (cam->isActiveAndEnabled() && (cam->cullingMask() & bit) != 0) last = cam;
  }
  return last == &camera;
}

void Canvas::Draw(DrawList& out, const Camera& camera) {
  if (!DrawsWith(camera)) return;
  Canvas* root = rootCanvas();
  root->UpdateLayout(root->PixelRectFor(&camera));
  const DrawSpace previous = out.space();
  out.SetSpace(DrawSpace::Screen);
  CanvasWalker::Walk(*this, true, [&](const Graphic& g, const CanvasWalker::Node& node) {
    UIDrawContext ctx = node.ctx;
    ctx.list = &out;
    // A batch of its own per widget: one that changes leaves the batches of those
    // that hold still as they were, so the retained layers keep them.
    out.NextSequence();
    g.Draw(ctx);
  });
  out.SetSpace(previous);
}

void Canvas::OnEnable() {
  Renderer::OnEnable();
  UIEventSystem::Of(scene()).Register(this);
}

void Canvas::OnDisable() {
  UIEventSystem::Of(scene()).Unregister(this);
  Renderer::OnDisable();
}

}  // namespace engine
