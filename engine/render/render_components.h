// Rendering components for templates: Camera, SpriteRenderer, LineRenderer,
// TrailRenderer, MeshRenderer and TextMesh, with their fields (assets/README.md lists
// each field's units and default), and the field kinds of sprites and drawings.
//
// A sprite or drawing field is written as the address of a drawing asset
// ({"shapes": [...]}, see VectorDrawing::FromJson; every template naming one address
// shares one sprite), as a drawing in place ({"shapes": [...]}), or null for none.
#pragma once

#include <memory>

#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render/vector_drawing.h"
#include "engine/templates/field_codec.h"

namespace engine {

template <>
struct FieldCodec<VectorDrawing> {
  static std::string Kind() { return "drawing"; }
  static bool Read(const nlohmann::json& j, VectorDrawing& out, FieldReader& r);
};

/// A material: the address of a material recipe asset ("material/barrier": every
/// template naming it shares one material and its texture), a recipe in place (see
/// material.h), or null.
template <>
struct FieldCodec<std::shared_ptr<Material>> {
  static std::string Kind() { return "material"; }
  static bool Read(const nlohmann::json& j, std::shared_ptr<Material>& out, FieldReader& r);
};

template <>
struct FieldCodec<std::shared_ptr<Sprite>> {
  static std::string Kind() { return "sprite"; }
  static bool Read(const nlohmann::json& j, std::shared_ptr<Sprite>& out, FieldReader& r);
};

/// Registers Camera, SpriteRenderer, LineRenderer, TrailRenderer, MeshRenderer and TextMesh.
void RegisterRenderComponents();

}  // namespace engine
