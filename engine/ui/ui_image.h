// UIImage (templates call it "Image"; engine::Image is a picture in memory): a
// widget drawn as a vector shape filling its rectangle: a plain or rounded
// rectangle, an ellipse, or a star-shaped polygon given in 0..1 rectangle fractions
// (stars, arrows, bolts). The style adds ART's look: a warm outline, a soft drop
// shadow, a darker "depth" edge under buttons (which stays put while the button is
// pressed), and a two-tone shade (lighter top, darker bottom). Edges are feathered
// over about one screen pixel.
//
// A Filled image shows only part of itself: fillAmount (0..1) of it from
// fillOrigin, horizontally, vertically, or as a clockwise / counter-clockwise
// sector about the centre (Radial360). Progress bars and countdown rings use it.
#pragma once

#include <vector>

#include "engine/ui/graphic.h"

namespace engine {

class UIImage : public Graphic {
 public:
  enum class Shape { Rectangle = 0, RoundedRect = 1, Ellipse = 2, Polygon = 3 };
  enum class Type { Simple = 0, Filled = 1 };
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };
  /// Horizontal: Left/Right; Vertical: Bottom/Top; Radial360: where the sector starts.
  enum class Origin { Left = 0, Right = 1, Bottom = 2, Top = 3 };

  struct Style {
    Shape shape = Shape::Rectangle;
    float cornerRadius = 0.0f;  // canvas units, RoundedRect
    float outlineWidth = 0.0f;  // canvas units, drawn inside the edge
    Color outlineColor = Color::Hex(0x5A3E36);
    Vector2 shadowOffset{0.0f, -10.0f};  // canvas units
    float shadowSoftness = 0.0f;         // canvas units; 0 = no shadow
    Color shadowColor{0.0f, 0.0f, 0.0f, 0.22f};
    float depth = 0.0f;                 // canvas units of darker edge below; 0 = none
    Color depthColor = Color::Clear();  // clear: the colour darkened
    float shade = 0.0f;                 // 0..1, top lighter and bottom darker by it
    std::vector<Vector2> points;        // Polygon, fractions of the rectangle, CCW
    bool operator==(const Style&) const = default;
  };

  Style style;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  Origin fillOrigin = Origin::Left;
  bool fillClockwise = true;

  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float value);

  void PopulateMesh(UIMesh& mesh, float pixelsPerUnit) const override;
  void Draw(const UIDrawContext& ctx) const override;

  /// The shape's outline for rectangle r grown by inflate units (negative shrinks),
  /// counter-clockwise; same vertex count for every inflate (rings pair them up).
  std::vector<Vector2> ShapeOutline(const Rect& r, float inflate, float pixelsPerUnit) const;
  /// The regions the fill keeps, in local space of rectangle r; empty means all.
  std::vector<ConvexRegion> FillRegions(const Rect& r) const;

 private:
  void BuildMesh(UIMesh& mesh, float pixelsPerUnit, float pressOffset) const;
  float fillAmount_ = 1.0f;

  // Everything BuildMesh reads: while it holds, the last mesh is drawn again.
  struct MeshInputs {
    Rect rect{};
    Color color;
    Style style;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    Origin fillOrigin = Origin::Left;
    bool fillClockwise = true;
    float fillAmount = 0.0f;
    float pixelsPerUnit = 0.0f;
    float press = 0.0f;
    bool operator==(const MeshInputs&) const = default;
  };
  mutable MeshInputs builtFor_;
  mutable bool built_ = false;
  mutable UIMesh mesh_;
  mutable ScreenMesh shown_;
};

}  // namespace engine
