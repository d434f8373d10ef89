// Graphic: base of every widget that draws (Image, RawImage, Text). It has a colour,
// a raycast-target flag (whether the pointer can hit it), and builds its triangles
// in its own rectangle's local space; the Canvas maps them to screen pixels, applies
// group alpha, tints and masks, and appends them to the camera's DrawList.
#pragma once

#include <memory>

#include "engine/math/color.h"
#include "engine/math/matrix2d.h"
#include "engine/math/rect.h"
#include "engine/scene/component.h"
#include "engine/ui/ui_mesh.h"
#include "engine/tween/fade_target.h"

namespace engine {

class Canvas;
class DrawList;
class RectTransform;
class Texture;

/// What the canvas hands a widget when it draws.
struct UIDrawContext {
  DrawList* list = nullptr;
  Matrix2D localToScreen{};     // widget local units -> screen pixels
  Color tint = Color::White();  // group alpha and selectable tints, multiplied
  bool clipped = false;
  Rect clip{};                 // screen pixels, when clipped
  float pixelsPerUnit = 1.0f;  // screen pixels per local unit (about)
  float pressOffset = 0.0f;    // canvas units the pressed button above pushed this down
};

class Graphic : public Component, public IFadeTarget {
 public:
  /// Fading a widget tweens its colour's alpha.
  float fadeAlpha() const override { return color_.a; }
  void SetFadeAlpha(float alpha) override { color_.a = alpha; }
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  /// Whether the pointer can hit this widget.
  bool raycastTarget = true;

  RectTransform& rectTransform() const;
  /// The nearest canvas above, or null.
  Canvas* canvas() const;

  /// Builds the untextured triangles in local space; pixelsPerUnit picks feather
  /// widths and curve segments.
  virtual void PopulateMesh(UIMesh& mesh, float pixelsPerUnit) const;
  /// The texture the mesh samples (null: vertex colours only).
  virtual std::shared_ptr<Texture> mainTexture() const { return nullptr; }
  /// Appends the widget to ctx.list. The default populates, maps, tints, clips.
  virtual void Draw(const UIDrawContext& ctx) const;
  /// Whether a point in local space hits (default: inside the rectangle).
  virtual bool HitTest(Vector2 localPoint) const;

 protected:
  /// Maps, tints, clips and appends mesh with texture to ctx.list.
  static void Emit(UIMesh& mesh, const UIDrawContext& ctx, const std::shared_ptr<Texture>& texture);

  /// A widget's mesh as last appended, in screen pixels, with what it was mapped by.
  struct ScreenMesh {
    UIMesh mesh;
    Matrix2D localToScreen{};
    Color tint;
    bool clipped = false;
    Rect clip{};
    bool valid = false;
  };
  /// Emit for a local mesh that did not change since it was last mapped into cache
  /// (the caller clears cache.valid when it did): a widget that holds still appends
  /// the same triangles again without mapping, tinting and clipping them anew.
  static void EmitCached(const UIMesh& local, const UIDrawContext& ctx, const std::shared_ptr<Texture>& texture,
                         ScreenMesh& cache);

 private:
  Color color_ = Color::White();
};

}  // namespace engine
