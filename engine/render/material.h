// Material: a named recipe for how a renderer paints, kept on the CPU side: a colour,
// a small texture made from a pattern (no image files: the game's art is made in
// code), and how far one repeat of the texture runs along a line. A LineRenderer with
// a material and textureMode Tile repeats the texture every tileLength world units
// along its length (the drawn barrier's wood grain); Stretch spans it once.
//
// Recipe (JSON, a "material/<name>" asset or written in place in a template):
//   {"name": "Barrier", "color": "#FFFFFF", "tileLength": 0.6,
//    "texture": {"size": [32, 16], "pattern": "stripes", "colors": ["#A1887F", "#795548"],
//                "count": 2, "edge": 0.15, "edgeColor": "#5D4037"}}
// Patterns: "solid" (colors[0]), "stripes" (count bands of alternating colours along
// the line: across the texture's width), "gradient" (colors[0] at one side of the
// line to colors[1] at the other: down the texture's height). "edge" darkens that
// fraction of the height at both sides in edgeColor. Sizes are 1..1024 texels.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <memory>
#include <string>

#include "engine/math/color.h"
#include "engine/render/texture.h"

namespace engine {

class JsonReader;

class Material {
 public:
  std::string name = "Default";
  Color color = Color::White();
  /// World units one repeat of the texture covers along a line (textureMode Tile).
  float tileLength = 1.0f;
  /// Made from the recipe's "texture"; null: untextured (colour only).
  std::shared_ptr<Texture2D> texture;
  /// The ShaderLibrary shader that paints this material on sprites and meshes.
  std::string shader = "Sprites/Default";

  Material() = default;
  explicit Material(std::string shaderName) : shader(std::move(shaderName)) {}

  /// Named texture properties; "_MainTex" falls back to texture when unset.
  void SetTexture(const std::string& property, std::shared_ptr<Texture2D> value) {
    textures_[property] = std::move(value);
  }
  std::shared_ptr<Texture2D> GetTexture(const std::string& property) const;
  /// Named colour properties; an unset one reads as white.
  void SetColor(const std::string& property, Color value) { colors_[property] = value; }
  Color GetColor(const std::string& property) const;
  bool HasColor(const std::string& property) const { return colors_.count(property) > 0; }

  /// Reads a recipe and makes its texture. False (out untouched) with the error, at its
  /// JSON path, recorded in the reader.
  static bool FromJson(const nlohmann::json& j, JsonReader& reader, Material& out);

 private:
  std::map<std::string, std::shared_ptr<Texture2D>> textures_;
  std::map<std::string, Color> colors_;
};

}  // namespace engine
