// A piece of vector art kept as data: a list of shapes (circles, ellipses, rounded
// rectangles, polygons, polylines, soft shadows) with paints and outlines, replayed
// through the vector art kit with a tint. What a SpriteRenderer shows when it has no
// texture; built in code (the showcase, game props) or read from JSON templates.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/matrix2d.h"
#include "engine/math/rect.h"
#include "engine/render/draw_list.h"
#include "engine/render/vector_art.h"

namespace engine {

class JsonReader;

class VectorDrawing {
 public:
  enum class Kind { Circle, Ellipse, RoundedRect, Polygon, Polyline, SoftShadow, SoftEllipse };
  struct Element {
    Kind kind = Kind::Circle;
    Vector2 centre;               // circle, ellipse, soft ellipse
    Vector2 radii;                // circle uses x
    Rect rect;                    // rounded rect, soft shadow
    float radius = 0.0f;          // corner radius
    float degrees = 0.0f;         // ellipse turn
    std::vector<Vector2> points;  // polygon, polyline
    Paint fill;
    bool filled = true;
    float outlineWidth = 0.0f;  // 0: no outline; polyline: its width
    Color outlineColor = Color::Hex(0x5A3E36);
    float blur = 0.0f;  // soft shapes
  };

  VectorDrawing();

  VectorDrawing& Circle(Vector2 centre, float radius, const Paint& fill, float outlineWidth = 0.0f,
                        Color outline = Color::Hex(0x5A3E36));
  VectorDrawing& Ellipse(Vector2 centre, Vector2 radii, const Paint& fill, float outlineWidth = 0.0f,
                         Color outline = Color::Hex(0x5A3E36), float degrees = 0.0f);
  VectorDrawing& RoundedRect(Rect rect, float radius, const Paint& fill, float outlineWidth = 0.0f,
                             Color outline = Color::Hex(0x5A3E36));
  VectorDrawing& Polygon(std::vector<Vector2> points, const Paint& fill, float outlineWidth = 0.0f,
                         Color outline = Color::Hex(0x5A3E36));
  VectorDrawing& Polyline(std::vector<Vector2> points, float width, Color color);
  VectorDrawing& SoftShadow(Rect rect, float radius, float blur, Color color);
  VectorDrawing& SoftEllipse(Vector2 centre, Vector2 radii, float blur, Color color);

  /// Draws every element in order; tint multiplies every colour.
  void Draw(DrawList& out, const Matrix2D& m, Color tint = Color::White()) const;
  /// Local bounds of all elements (outlines included).
  Rect Bounds() const;
  const std::vector<Element>& elements() const { return elements_; }
  bool empty() const { return elements_.empty(); }
  /// Identity of this content for the art atlas: new whenever a shape is added
  /// (copies share it, as they draw the same).
  uint64_t id() const { return id_; }

  /// Reads {"shapes": [{"type": "circle", "center": [x, y], "radius": r, "fill": "#RRGGBB",
  /// "outline": "#RRGGBB", "outlineWidth": w}, ...]}; types circle, ellipse ("radii",
  /// "degrees"), roundedRect ("rect": [x, y, w, h], "radius"), polygon / polyline
  /// ("points"; a polyline's "width" and "color"), softShadow ("rect", "radius", "blur");
  /// "gradient": {"from", "to", "colors": [a, b]} or {"radial": [cx, cy, r], "colors"}.
  /// False (out untouched) with the error, at its JSON path, recorded in the reader.
  static bool FromJson(const nlohmann::json& j, JsonReader& reader, VectorDrawing& out);

 private:
  std::vector<Element> elements_;
  uint64_t id_;
};

}  // namespace engine
