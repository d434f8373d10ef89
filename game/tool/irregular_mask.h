// IrregularMask: shows its sprite through a mask picture: a "Custom/IrregularMask"
// material paints the sprite in fillColor wherever the mask is opaque and leaves it
// clear where the mask is clear. Without a mask a 64 x 64 one is made with about one
// pixel in five clear.
#pragma once

#include <memory>

#include "engine/math/color.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"

class IrregularMask : public engine::Component {
 public:
  static constexpr const char* kShader = "Custom/IrregularMask";
  /// "_MainTex" tinted by "_FillColor", its alpha multiplied by "_MaskTex"'s alpha
  /// (nearest pixel, same relative position).
  static void RegisterShader();
  // The shader property names, looked up once for the type.
  static inline const std::string MaskTexId = "_MaskTex";
  static inline const std::string FillColorId = "_FillColor";

  std::shared_ptr<engine::Texture2D> maskTexture;
  engine::Color fillColor{1.0f, 1.0f, 1.0f, 1.0f};

  void Start() override;
  const std::shared_ptr<engine::Material>& customMaterial() const { return _customMaterial; }

 private:
  std::shared_ptr<engine::Material> _customMaterial;
};
