/*
 * Keeps one program-wide table from shader names to painting functions and runs the one a material
 * names. Both built-in names share a function that multiplies the main texture by the material's
 * colour.
 */
#include "engine/render/shader_library.h"

#include <map>

#include "engine/render/material.h"

namespace engine {

namespace {

std::shared_ptr<Texture2D> Tinted(const Material& m) {
  std::shared_ptr<Texture2D> main = m.GetTexture("_MainTex");
  if (!main) return nullptr;
  auto out = std::make_shared<Texture2D>(main->width(), main->height());
  for (int y = 0; y < main->height(); ++y)
    for (int x = 0; x < main->width(); ++x) {
      Color c = main->GetPixel(x, y);
      out->SetPixel(x, y, {c.r * m.color.r, c.g * m.color.g, c.b * m.color.b, c.a * m.color.a});
    }
  out->SetSmooth(main->smooth());
  return out;
}

std::map<std::string, ShaderLibrary::Shade>& Shaders() {
  // Built on first use, so even a registration during static initialisation finds it ready.
  static std::map<std::string, ShaderLibrary::Shade> shaders{{"Sprites/Default", Tinted}, {"Standard", Tinted}};
  return shaders;
}

}  // namespace

void ShaderLibrary::Register(const std::string& name, Shade shade) { Shaders()[name] = std::move(shade); }

// The pointer stays valid as other names are added, but registering this name again replaces the
// function behind it.
const ShaderLibrary::Shade* ShaderLibrary::Find(const std::string& name) {
  auto it = Shaders().find(name);
  return it == Shaders().end() ? nullptr : &it->second;
}

std::shared_ptr<Texture2D> ShaderLibrary::Paint(const Material& material) {
  const Shade* shade = Find(material.shader);
  return shade ? (*shade)(material) : nullptr;
}

}  // namespace engine
