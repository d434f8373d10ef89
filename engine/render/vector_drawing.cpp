/*
 * Records shapes as a list of elements and replays them through VectorArt in the order they were
 * added. Each builder call appends one element, takes a new id so that the id follows the content,
 * and returns the drawing so that calls chain. Draw and Bounds both switch on an element's kind,
 * so a new kind needs a branch in each besides its builder. FromJson is the second way in: the
 * local readers below check the JSON, stopping at the first error, and the values then go through
 * the same builders.
 */
#include "engine/render/vector_drawing.h"

#include <fmt/format.h>

#include "engine/io/json_reader.h"
#include "engine/render/art_atlas.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace engine {

VectorDrawing::VectorDrawing() : id_(ArtAtlas::NewId()) {}

VectorDrawing& VectorDrawing::Circle(Vector2 centre, float radius, const Paint& fill, float outlineWidth,
                                     Color outline) {
  Element e;
  e.kind = Kind::Circle;
  e.centre = centre;
  // The one radius fills both axes and degrees stays 0, so Draw and Bounds can treat a circle as
  // an ellipse.
  e.radii = {radius, radius};
  e.fill = fill;
  e.outlineWidth = outlineWidth;
  e.outlineColor = outline;
  elements_.push_back(std::move(e));
  // The content has changed, so the id must change too, or the atlas could not tell the new
  // drawing from the old. A copy taken earlier keeps the old id along with the old elements.
  id_ = ArtAtlas::NewId();
  return *this;
}

VectorDrawing& VectorDrawing::Ellipse(Vector2 centre, Vector2 radii, const Paint& fill, float outlineWidth,
                                      Color outline, float degrees) {
  Element e;
  e.kind = Kind::Ellipse;
  e.centre = centre;
  e.radii = radii;
  e.fill = fill;
  e.outlineWidth = outlineWidth;
  e.outlineColor = outline;
  e.degrees = degrees;
  elements_.push_back(std::move(e));
  id_ = ArtAtlas::NewId();
  return *this;
}

VectorDrawing& VectorDrawing::RoundedRect(Rect rect, float radius, const Paint& fill, float outlineWidth,
                                          Color outline) {
  Element e;
  e.kind = Kind::RoundedRect;
  e.rect = rect;
  e.radius = radius;
  e.fill = fill;
  e.outlineWidth = outlineWidth;
  e.outlineColor = outline;
  elements_.push_back(std::move(e));
  id_ = ArtAtlas::NewId();
  return *this;
}

VectorDrawing& VectorDrawing::Polygon(std::vector<Vector2> points, const Paint& fill, float outlineWidth,
                                      Color outline) {
  Element e;
  e.kind = Kind::Polygon;
  e.points = std::move(points);
  e.fill = fill;
  e.outlineWidth = outlineWidth;
  e.outlineColor = outline;
  elements_.push_back(std::move(e));
  id_ = ArtAtlas::NewId();
  return *this;
}

VectorDrawing& VectorDrawing::Polyline(std::vector<Vector2> points, float width, Color color) {
  Element e;
  e.kind = Kind::Polyline;
  e.points = std::move(points);
  // A polyline keeps its width in the outline field, which lets Bounds pad it by half that width
  // like any outlined shape.
  e.outlineWidth = width;
  e.outlineColor = color;
  e.filled = false;
  elements_.push_back(std::move(e));
  id_ = ArtAtlas::NewId();
  return *this;
}

VectorDrawing& VectorDrawing::SoftShadow(Rect rect, float radius, float blur, Color color) {
  Element e;
  e.kind = Kind::SoftShadow;
  e.rect = rect;
  e.radius = radius;
  e.blur = blur;
  // The colour converts to a solid Paint; Draw takes it back out as color0.
  e.fill = color;
  elements_.push_back(std::move(e));
  id_ = ArtAtlas::NewId();
  return *this;
}

VectorDrawing& VectorDrawing::SoftEllipse(Vector2 centre, Vector2 radii, float blur, Color color) {
  Element e;
  e.kind = Kind::SoftEllipse;
  e.centre = centre;
  e.radii = radii;
  e.blur = blur;
  e.fill = color;
  elements_.push_back(std::move(e));
  id_ = ArtAtlas::NewId();
  return *this;
}

void VectorDrawing::Draw(DrawList& out, const Matrix2D& m, Color tint) const {
  for (const Element& e : elements_) {
    // The tint goes into local copies, so the stored elements and the id stay as they are and one
    // drawing can be replayed with many tints.
    Paint fill = e.fill.Tinted(tint);
    Color outline = e.outlineColor * tint;
    switch (e.kind) {
      case Kind::Circle:
      case Kind::Ellipse:
        // The fill is appended before the outline, so the stroke comes after the edge it covers.
        if (e.filled) VectorArt::FillEllipse(out, m, e.centre, e.radii, fill, e.degrees);
        if (e.outlineWidth > 0) VectorArt::StrokeEllipse(out, m, e.centre, e.radii, e.outlineWidth, outline, e.degrees);
        break;
      case Kind::RoundedRect:
        if (e.filled) VectorArt::FillRoundedRect(out, m, e.rect, e.radius, fill);
        if (e.outlineWidth > 0) VectorArt::StrokeRoundedRect(out, m, e.rect, e.radius, e.outlineWidth, outline);
        break;
      case Kind::Polygon:
        if (e.filled) VectorArt::FillPolygon(out, m, e.points, fill);
        if (e.outlineWidth > 0) VectorArt::StrokePolygon(out, m, e.points, e.outlineWidth, outline);
        break;
      case Kind::Polyline: {
        StrokeStyle style;
        // Only the width is set; cap and join keep StrokeStyle's round defaults, and no colour or
        // width varies along the line.
        style.width = e.outlineWidth;
        VectorArt::Polyline(out, m, e.points, style, outline);
        break;
      }
      case Kind::SoftShadow:
        // Soft shapes take a single colour, so a shadow read from JSON with a gradient uses just
        // the gradient's first colour.
        VectorArt::SoftShadow(out, m, e.rect, e.radius, e.blur, fill.color0);
        break;
      case Kind::SoftEllipse:
        VectorArt::SoftEllipse(out, m, e.centre, e.radii, e.blur, fill.color0);
        break;
    }
  }
}

// Grows one rectangle over two padded opposite corners per shape, or per point for polygons and
// polylines. With no elements, or only ones without points, the result is a default Rect.
Rect VectorDrawing::Bounds() const {
  Rect b;
  bool first = true;
  auto add = [&](Vector2 p) {
    if (first) {
      // The first corner starts the rectangle at zero size, so the default Rect's own position is
      // never counted as part of the drawing.
      b = {p.x, p.y, 0, 0};
      first = false;
    } else {
      b.Encapsulate(p);
    }
  };
  for (const Element& e : elements_) {
    // Half of an outline lies outside the shape's edge, and a blur fades out half its size beyond
    // it. The builders set at most one of the two, so the other adds 0.
    float pad = e.outlineWidth * 0.5f + e.blur * 0.5f;
    switch (e.kind) {
      case Kind::Circle:
      case Kind::Ellipse:
      case Kind::SoftEllipse: {
        // A square on the larger radius holds the ellipse at any turn, so degrees is not needed,
        // at the price of some slack. Radii (2, 1) with an outline of 0.2 give r = 2.1, a box 4.2
        // on each side.
        float r = std::max(e.radii.x, e.radii.y) + pad;
        add(e.centre - Vector2{r, r});
        add(e.centre + Vector2{r, r});
        break;
      }
      case Kind::RoundedRect:
      case Kind::SoftShadow:
        add(e.rect.Min() - Vector2{pad, pad});
        add(e.rect.Max() + Vector2{pad, pad});
        break;
      case Kind::Polygon:
      case Kind::Polyline:
        for (Vector2 p : e.points) {
          add(p - Vector2{pad, pad});
          add(p + Vector2{pad, pad});
        }
        break;
    }
  }
  return b;
}

namespace {

// Coordinates and sizes of a drawing, in its own units: generous, but far from where
// the rasteriser's arithmetic would overflow.
constexpr double kLimit = 1e4;

// Reads into a local first, so a bad second number leaves out as it was.
bool ReadVec(JsonReader& r, const nlohmann::json& j, Vector2& out) {
  if (!j.is_array() || j.size() != 2) return r.Expected("[x, y]", j);
  Vector2 v;
  for (size_t i = 0; i < 2; ++i) {
    JsonReader::Scope scope(r, i);
    if (!r.Read(j[i], i == 0 ? v.x : v.y, -kLimit, kLimit)) return false;
  }
  out = v;
  return true;
}

// A missing key counts as success and leaves out alone, so callers put the default there
// beforehand. A key that is present must hold a valid pair; null is an error.
bool OptionalVec(JsonReader& r, const nlohmann::json& obj, const char* key, Vector2& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  JsonReader::Scope scope(r, key);
  return ReadVec(r, *it, out);
}

bool ReadColor(JsonReader& r, const nlohmann::json& j, Color& out) {
  Color c;
  if (!j.is_string() || !Color::TryParseHtml(j.get<std::string>(), c)) return r.Expected("a colour \"#RRGGBB[AA]\"", j);
  out = c;
  return true;
}

bool OptionalColor(JsonReader& r, const nlohmann::json& obj, const char* key, Color& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  JsonReader::Scope scope(r, key);
  return ReadColor(r, *it, out);
}

// A gradient takes precedence: \"fill\" is read only when there is none, and white is used when
// both are missing. out is written only on success.
bool ReadPaint(JsonReader& r, const nlohmann::json& s, Paint& out) {
  auto g = s.find("gradient");
  if (g == s.end()) {
    Color fill = Color::White();
    if (!OptionalColor(r, s, "fill", fill)) return false;
    out = fill;
    return true;
  }
  JsonReader::Scope scope(r, "gradient");
  if (!r.Object(*g, "a gradient {\"colors\": [a, b], \"from\", \"to\" | \"radial\"}") ||
      !r.KnownKeys(*g, {"colors", "from", "to", "radial"}))
    return false;
  auto colors = g->find("colors");
  if (colors == g->end()) return r.Fail("missing \"colors\"");
  Color c[2];
  {
    // The inner block ends this scope before the gradient's other keys are read, so their errors
    // are not reported under \"colors\".
    JsonReader::Scope cs(r, "colors");
    if (!colors->is_array() || colors->size() != 2) return r.Expected("two colours", *colors);
    for (size_t i = 0; i < 2; ++i) {
      JsonReader::Scope item(r, i);
      if (!ReadColor(r, (*colors)[i], c[i])) return false;
    }
  }
  // A radial gradient returns from here, so \"from\" and \"to\" matter only to a linear one.
  if (auto radial = g->find("radial"); radial != g->end()) {
    JsonReader::Scope rs(r, "radial");
    if (!radial->is_array() || radial->size() != 3) return r.Expected("[cx, cy, r]", *radial);
    float v[3];
    for (size_t i = 0; i < 3; ++i) {
      JsonReader::Scope item(r, i);
      if (!r.Read((*radial)[i], v[i], i == 2 ? 0.0 : -kLimit, kLimit)) return false;
    }
    out = Paint::Radial({v[0], v[1]}, v[2], c[0], c[1]);
    return true;
  }
  // By default the gradient runs one local unit along y, from the first colour at y = 0 to the
  // second at y = 1.
  Vector2 from{0.0f, 0.0f}, to{0.0f, 1.0f};
  if (!OptionalVec(r, *g, "from", from) || !OptionalVec(r, *g, "to", to)) return false;
  out = Paint::Linear(from, to, c[0], c[1]);
  return true;
}

bool ReadRect(JsonReader& r, const nlohmann::json& s, Rect& out) {
  auto it = s.find("rect");
  if (it == s.end()) return r.Fail("missing \"rect\"");
  JsonReader::Scope scope(r, "rect");
  if (!it->is_array() || it->size() != 4) return r.Expected("[x, y, w, h]", *it);
  float v[4];
  for (size_t i = 0; i < 4; ++i) {
    JsonReader::Scope item(r, i);
    // The position may be negative, but width and height start at 0.
    if (!r.Read((*it)[i], v[i], i < 2 ? -kLimit : 0.0, kLimit)) return false;
  }
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

// Appends straight to out, so a failure can leave the earlier points in it; FromJson passes a list
// it discards in that case.
bool ReadPoints(JsonReader& r, const nlohmann::json& s, std::vector<Vector2>& out) {
  auto it = s.find("points");
  if (it == s.end()) return r.Fail("missing \"points\"");
  JsonReader::Scope scope(r, "points");
  if (!it->is_array()) return r.Expected("[[x, y], ...]", *it);
  for (size_t k = 0; k < it->size(); ++k) {
    JsonReader::Scope item(r, k);
    Vector2 p;
    if (!ReadVec(r, (*it)[k], p)) return false;
    out.push_back(p);
  }
  return true;
}

}  // namespace

bool VectorDrawing::FromJson(const nlohmann::json& j, JsonReader& r, VectorDrawing& out) {
  // Shapes collect in a local drawing, which is what keeps out untouched when a later shape fails.
  VectorDrawing shape;
  if (!r.Object(j, "a drawing {\"shapes\": [...]}")) return false;
  auto shapes = j.find("shapes");
  if (shapes == j.end()) return r.Fail("missing \"shapes\"");
  JsonReader::Scope listScope(r, "shapes");
  if (!r.Array(*shapes)) return false;
  for (size_t i = 0; i < shapes->size(); ++i) {
    JsonReader::Scope itemScope(r, i);
    const auto& s = (*shapes)[i];
    std::string type;
    if (!r.Object(s, "a shape object with a \"type\"") || !r.Required(s, "type", type)) return false;
    if (!r.KnownKeys(s, {"type", "center", "radius", "radii", "degrees", "rect", "blur", "points", "width", "color",
                         "fill", "gradient", "outline", "outlineWidth"}))
      return false;
    Paint fill;
    float ow = 0.0f, radius = 0.0f, degrees = 0.0f, blur = 0.2f, width = 0.1f;
    Color oc = Color::Hex(0x5A3E36), color = Color::White();
    Vector2 centre{}, radii{0.5f, 0.5f};
    // These fields are checked before the type is looked at, so a malformed \"color\" fails even
    // on a circle, which does not use it.
    if (!ReadPaint(r, s, fill) || !r.Optional(s, "outlineWidth", ow, 0.0, kLimit) ||
        !OptionalColor(r, s, "outline", oc) || !OptionalVec(r, s, "center", centre) ||
        !r.Optional(s, "degrees", degrees, -kLimit, kLimit) || !r.Optional(s, "blur", blur, 0.0, kLimit) ||
        !r.Optional(s, "width", width, 0.0, kLimit) || !OptionalColor(r, s, "color", color) ||
        !OptionalVec(r, s, "radii", radii))
      return false;
    // Naming an outline colour is enough to get an outline, 0.04 wide. An explicit width wins, so
    // \"outlineWidth\": 0 still draws none.
    if (s.contains("outline") && !s.contains("outlineWidth")) ow = 0.04f;
    // The default depends on the type: 0.5 is a circle's radius, while 0 gives rectangles and
    // shadows square corners. It has to be set before the optional read below replaces it.
    radius = type == "circle" ? 0.5f : 0.0f;
    if (!r.Optional(s, "radius", radius, 0.0, kLimit)) return false;
    Rect rect;
    std::vector<Vector2> points;
    if (type == "circle") {
      shape.Circle(centre, radius, fill, ow, oc);
    } else if (type == "ellipse") {
      shape.Ellipse(centre, radii, fill, ow, oc, degrees);
    } else if (type == "roundedRect") {
      if (!ReadRect(r, s, rect)) return false;
      shape.RoundedRect(rect, radius, fill, ow, oc);
    } else if (type == "polygon") {
      if (!ReadPoints(r, s, points)) return false;
      shape.Polygon(std::move(points), fill, ow, oc);
    } else if (type == "polyline") {
      if (!ReadPoints(r, s, points)) return false;
      shape.Polyline(std::move(points), width, color);
    } else if (type == "softShadow") {
      if (!ReadRect(r, s, rect)) return false;
      shape.SoftShadow(rect, radius, blur, fill.color0);
    } else {
      JsonReader::Scope scope(r, "type");
      return r.Fail(
          fmt::format("unknown shape type \"{}\" (circle, ellipse, roundedRect, polygon, polyline, softShadow)", type));
    }
  }
  // The id moves across with the elements, so out takes on a new identity together with its new
  // content.
  out = std::move(shape);
  return true;
}

}  // namespace engine
