// ShaderLibrary: the named CPU-side shaders a Material may name. A shader here is a
// function that paints a material's picture once, on the CPU, from the material's
// named textures ("_MainTex" and whatever else it reads) and colours; a renderer with
// such a material draws that picture in place of its own texture. Programs register
// their shaders at start-up; "Sprites/Default" and "Standard" are built in and give
// "_MainTex" tinted by the material's colour.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/render/texture.h"

namespace engine {

class Material;

class ShaderLibrary {
 public:
  /// Paints the material's picture; null when there is nothing to paint.
  using Shade = std::function<std::shared_ptr<Texture2D>(const Material&)>;

  /// Registering a name again replaces the earlier shader.
  static void Register(const std::string& name, Shade shade);
  /// Null when no shader of that name is registered.
  static const Shade* Find(const std::string& name);
  /// Runs the material's shader; null when the shader is unknown or paints nothing.
  static std::shared_ptr<Texture2D> Paint(const Material& material);
};

}  // namespace engine
