/*
 * Turns a JSON recipe into a Material, painting its texture texel by texel on the CPU, and looks
 * up textures and colours by property name. Material::FromJson fills a working copy through the
 * helpers above it, and ReadTexture checks the whole recipe before it creates a picture. A helper
 * that returns false stops the read, and the caller's material then stays as it was.
 */
#include "engine/render/material.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/io/json_reader.h"

namespace engine {

namespace {

// The string test must come first, since get<std::string>() throws on other JSON types. out is
// written only after a successful parse.
bool ReadColour(JsonReader& r, const nlohmann::json& j, Color& out) {
  Color c;
  if (!j.is_string() || !Color::TryParseHtml(j.get<std::string>(), c)) return r.Expected("a colour \"#RRGGBB[AA]\"", j);
  out = c;
  return true;
}

// A missing key counts as success and leaves out alone, so the caller's default stands.
bool OptionalColour(JsonReader& r, const nlohmann::json& obj, const char* key, Color& out) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;
  JsonReader::Scope scope(r, key);
  return ReadColour(r, *it, out);
}

bool ReadTexture(JsonReader& r, const nlohmann::json& t, std::shared_ptr<Texture2D>& out) {
  if (!r.Object(t, "a texture recipe {\"size\", \"pattern\", \"colors\"}") ||
      !r.KnownKeys(t, {"size", "pattern", "colors", "count", "edge", "edgeColor"}))
    return false;
  int width = 32, height = 16, count = 2;
  if (auto size = t.find("size"); size != t.end()) {
    JsonReader::Scope scope(r, "size");
    if (!size->is_array() || size->size() != 2) return r.Expected("[width, height]", *size);
    for (size_t i = 0; i < 2; ++i) {
      JsonReader::Scope item(r, i);
      if (!r.Read((*size)[i], i == 0 ? width : height, 1, 1024)) return false;
    }
  }
  std::string pattern = "solid";
  float edge = 0.0f;
  Color edgeColor = Color::Hex(0x5A3E36);
  if (!r.Optional(t, "pattern", pattern) || !r.Optional(t, "count", count, 1, 256) ||
      !r.Optional(t, "edge", edge, 0.0, 0.5) || !OptionalColour(r, t, "edgeColor", edgeColor))
    return false;
  std::vector<Color> colors;
  if (auto list = t.find("colors"); list != t.end()) {
    JsonReader::Scope scope(r, "colors");
    if (!r.Array(*list, "a list of colours")) return false;
    for (size_t i = 0; i < list->size(); ++i) {
      JsonReader::Scope item(r, i);
      Color c;
      if (!ReadColour(r, (*list)[i], c)) return false;
      colors.push_back(c);
    }
  }
  // An unknown pattern also gets 2 here, but its name is rejected before the colours are counted.
  const size_t needed = pattern == "solid" ? 1 : 2;
  if (pattern != "solid" && pattern != "stripes" && pattern != "gradient") {
    JsonReader::Scope scope(r, "pattern");
    return r.Fail(fmt::format("unknown pattern '{}' (solid, stripes, gradient)", pattern));
  }
  // This guards colors[0], colors[1] and the modulo by colors.size() below.
  if (colors.size() < needed) {
    JsonReader::Scope scope(r, "colors");
    return r.Fail(fmt::format("the {} pattern needs {} colour{}", pattern, needed, needed == 1 ? "" : "s"));
  }
  auto texture = std::make_shared<Texture2D>(width, height);
  for (int y = 0; y < height; ++y) {
    const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
    for (int x = 0; x < width; ++x) {
      // Sampling at texel centres keeps u below 1. With width 32 and count 2, x = 15 gives u =
      // 0.484 and stripe 0, x = 16 gives 0.516 and stripe 1. Stripes beyond the list start again
      // at its first colour.
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
      Color c = colors[0];
      if (pattern == "stripes") {
        c = colors[static_cast<size_t>(std::floor(u * static_cast<float>(count))) % colors.size()];
      } else if (pattern == "gradient") {
        c = Color::Lerp(colors[0], colors[1], v);
      }
      // The edge overrides any pattern: with height 16 and edge 0.1, rows 0, 1, 14 and 15 take
      // edgeColor.
      if (v < edge || v > 1.0f - edge) c = edgeColor;
      texture->SetPixel(x, y, c);
    }
  }
  texture->MarkDirty();
  out = std::move(texture);
  return true;
}

}  // namespace

// An entry in textures_ wins, even a null one; only "_MainTex" falls back to the texture member.
std::shared_ptr<Texture2D> Material::GetTexture(const std::string& property) const {
  auto it = textures_.find(property);
  if (it != textures_.end()) return it->second;
  return property == "_MainTex" ? texture : nullptr;
}

// An unset property gives white, which is neutral when multiplied as a tint; the color member is
// not consulted.
Color Material::GetColor(const std::string& property) const {
  auto it = colors_.find(property);
  return it == colors_.end() ? Color::White() : it->second;
}

bool Material::FromJson(const nlohmann::json& j, JsonReader& r, Material& out) {
  if (!r.Object(j, "a material {\"name\", \"color\", \"tileLength\", \"texture\", \"shader\"}") ||
      !r.KnownKeys(j, {"name", "color", "tileLength", "texture", "shader"}))
    return false;
  Material m = out;  // what the recipe leaves out keeps out's values
  if (!r.Optional(j, "name", m.name) || !OptionalColour(r, j, "color", m.color) ||
      !r.Optional(j, "tileLength", m.tileLength, 0.001, 1e4) || !r.Optional(j, "shader", m.shader))
    return false;
  if (auto t = j.find("texture"); t != j.end()) {
    JsonReader::Scope scope(r, "texture");
    // This points m at a new texture instead of repainting the old one, so other holders of that
    // one see no change.
    if (!ReadTexture(r, *t, m.texture)) return false;
  }
  out = std::move(m);
  return true;
}

}  // namespace engine
