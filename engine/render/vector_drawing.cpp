#include "engine/render/vector_drawing.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace engine {

VectorDrawing& VectorDrawing::Circle(Vector2 centre, float radius, const Paint& fill, float outlineWidth, Color outline) {
  Element e;
  e.kind = Kind::Circle;
  e.centre = centre;
  e.radii = {radius, radius};
  e.fill = fill;
  e.outlineWidth = outlineWidth;
  e.outlineColor = outline;
  elements_.push_back(std::move(e));
  return *this;
}

VectorDrawing& VectorDrawing::Ellipse(Vector2 centre, Vector2 radii, const Paint& fill, float outlineWidth, Color outline,
                                  float degrees) {
  Element e;
  e.kind = Kind::Ellipse;
  e.centre = centre;
  e.radii = radii;
  e.fill = fill;
  e.outlineWidth = outlineWidth;
  e.outlineColor = outline;
  e.degrees = degrees;
  elements_.push_back(std::move(e));
  return *this;
}

VectorDrawing& VectorDrawing::RoundedRect(Rect rect, float radius, const Paint& fill, float outlineWidth, Color outline) {
  Element e;
  e.kind = Kind::RoundedRect;
  e.rect = rect;
  e.radius = radius;
  e.fill = fill;
  e.outlineWidth = outlineWidth;
  e.outlineColor = outline;
  elements_.push_back(std::move(e));
  return *this;
}

VectorDrawing& VectorDrawing::Polygon(std::vector<Vector2> points, const Paint& fill, float outlineWidth, Color outline) {
  Element e;
  e.kind = Kind::Polygon;
  e.points = std::move(points);
  e.fill = fill;
  e.outlineWidth = outlineWidth;
  e.outlineColor = outline;
  elements_.push_back(std::move(e));
  return *this;
}

VectorDrawing& VectorDrawing::Polyline(std::vector<Vector2> points, float width, Color color) {
  Element e;
  e.kind = Kind::Polyline;
  e.points = std::move(points);
  e.outlineWidth = width;
  e.outlineColor = color;
  e.filled = false;
  elements_.push_back(std::move(e));
  return *this;
}

VectorDrawing& VectorDrawing::SoftShadow(Rect rect, float radius, float blur, Color color) {
  Element e;
  e.kind = Kind::SoftShadow;
  e.rect = rect;
  e.radius = radius;
  e.blur = blur;
  e.fill = color;
  elements_.push_back(std::move(e));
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
  return *this;
}

void VectorDrawing::Draw(DrawList& out, const Matrix2D& m, Color tint) const {
  for (const Element& e : elements_) {
    Paint fill = e.fill.Tinted(tint);
    Color outline = e.outlineColor * tint;
    switch (e.kind) {
      case Kind::Circle:
      case Kind::Ellipse:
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
        style.width = e.outlineWidth;
        VectorArt::Polyline(out, m, e.points, style, outline);
        break;
      }
      case Kind::SoftShadow:
        VectorArt::SoftShadow(out, m, e.rect, e.radius, e.blur, fill.color0);
        break;
      case Kind::SoftEllipse:
        VectorArt::SoftEllipse(out, m, e.centre, e.radii, e.blur, fill.color0);
        break;
    }
  }
}

Rect VectorDrawing::Bounds() const {
  Rect b;
  bool first = true;
  auto add = [&](Vector2 p) {
    if (first) {
      b = {p.x, p.y, 0, 0};
      first = false;
    } else {
      b.Encapsulate(p);
    }
  };
  for (const Element& e : elements_) {
    float pad = e.outlineWidth * 0.5f + e.blur * 0.5f;
    switch (e.kind) {
      case Kind::Circle:
      case Kind::Ellipse:
      case Kind::SoftEllipse: {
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

[[noreturn]] void Fail(const std::string& path, const std::string& what) {
  throw std::runtime_error("vector drawing " + path + ": " + what);
}

Vector2 ReadVec(const nlohmann::json& j, const std::string& path) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) Fail(path, "expected [x, y]");
  return {j[0].get<float>(), j[1].get<float>()};
}

Color ReadColor(const nlohmann::json& j, const std::string& path) {
  Color c;
  if (!j.is_string() || !Color::TryParseHtml(j.get<std::string>(), c)) Fail(path, "expected a colour \"#RRGGBB[AA]\"");
  return c;
}

float ReadFloat(const nlohmann::json& j, const char* key, const std::string& path, float fallback) {
  if (!j.contains(key)) return fallback;
  if (!j[key].is_number()) Fail(path + "." + key, "expected a number");
  return j[key].get<float>();
}

Paint ReadPaint(const nlohmann::json& j, const std::string& path) {
  if (j.contains("gradient")) {
    const auto& g = j["gradient"];
    std::string gp = path + ".gradient";
    if (!g.contains("colors") || !g["colors"].is_array() || g["colors"].size() != 2) Fail(gp, "expected two colors");
    Color a = ReadColor(g["colors"][0], gp + ".colors[0]"), b = ReadColor(g["colors"][1], gp + ".colors[1]");
    if (g.contains("radial")) {
      const auto& r = g["radial"];
      if (!r.is_array() || r.size() != 3) Fail(gp + ".radial", "expected [cx, cy, r]");
      return Paint::Radial({r[0].get<float>(), r[1].get<float>()}, r[2].get<float>(), a, b);
    }
    return Paint::Linear(ReadVec(g.value("from", nlohmann::json::array({0, 0})), gp + ".from"),
                         ReadVec(g.value("to", nlohmann::json::array({0, 1})), gp + ".to"), a, b);
  }
  if (j.contains("fill")) return ReadColor(j["fill"], path + ".fill");
  return Color::White();
}

}  // namespace

VectorDrawing VectorDrawing::FromJson(const nlohmann::json& j) {
  VectorDrawing shape;
  if (!j.is_object() || !j.contains("shapes") || !j["shapes"].is_array()) Fail("$", "expected {\"shapes\": [...]}");
  const auto& shapes = j["shapes"];
  for (size_t i = 0; i < shapes.size(); ++i) {
    const auto& s = shapes[i];
    std::string path = "$.shapes[" + std::to_string(i) + "]";
    if (!s.is_object() || !s.contains("type") || !s["type"].is_string()) Fail(path, "expected an object with a type");
    std::string type = s["type"].get<std::string>();
    Paint fill = ReadPaint(s, path);
    float ow = ReadFloat(s, "outlineWidth", path, 0.0f);
    Color oc = s.contains("outline") ? ReadColor(s["outline"], path + ".outline") : Color::Hex(0x5A3E36);
    if (s.contains("outline") && ow == 0.0f) ow = 0.04f;
    auto readRect = [&]() {
      if (!s.contains("rect") || !s["rect"].is_array() || s["rect"].size() != 4) Fail(path + ".rect", "expected [x, y, w, h]");
      const auto& r = s["rect"];
      return Rect{r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
    };
    auto readPoints = [&]() {
      if (!s.contains("points") || !s["points"].is_array()) Fail(path + ".points", "expected [[x, y], ...]");
      std::vector<Vector2> pts;
      for (size_t k = 0; k < s["points"].size(); ++k)
        pts.push_back(ReadVec(s["points"][k], path + ".points[" + std::to_string(k) + "]"));
      return pts;
    };
    Vector2 centre = s.contains("center") ? ReadVec(s["center"], path + ".center") : Vector2{};
    if (type == "circle") {
      shape.Circle(centre, ReadFloat(s, "radius", path, 0.5f), fill, ow, oc);
    } else if (type == "ellipse") {
      shape.Ellipse(centre, ReadVec(s.value("radii", nlohmann::json::array({0.5, 0.5})), path + ".radii"), fill, ow, oc,
                    ReadFloat(s, "degrees", path, 0.0f));
    } else if (type == "roundedRect") {
      shape.RoundedRect(readRect(), ReadFloat(s, "radius", path, 0.0f), fill, ow, oc);
    } else if (type == "polygon") {
      shape.Polygon(readPoints(), fill, ow, oc);
    } else if (type == "polyline") {
      shape.Polyline(readPoints(), ReadFloat(s, "width", path, 0.1f),
                     s.contains("color") ? ReadColor(s["color"], path + ".color") : Color::White());
    } else if (type == "softShadow") {
      shape.SoftShadow(readRect(), ReadFloat(s, "radius", path, 0.0f), ReadFloat(s, "blur", path, 0.2f), fill.color0);
    } else {
      Fail(path + ".type", "unknown shape type \"" + type + "\"");
    }
  }
  return shape;
}

}  // namespace engine
