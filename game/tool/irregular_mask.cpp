/*
 * Registers a painter that multiplies picture, fill colour and mask alpha pixel by pixel, and sets
 * up a material that uses it. RegisterShader has to run before Start, which otherwise logs an
 * error and leaves the renderer unchanged. Start also writes to the component: a missing mask is
 * replaced by a generated one in maskTexture.
 */
#include "game/tool/irregular_mask.h"

#include <random>

#include "engine/core/log.h"
#include "engine/render/shader_library.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"

using engine::Color;

void IrregularMask::RegisterShader() {
  engine::ShaderLibrary::Register(kShader, [](const engine::Material& m) -> std::shared_ptr<engine::Texture2D> {
    std::shared_ptr<engine::Texture2D> main = m.GetTexture("_MainTex");
    std::shared_ptr<engine::Texture2D> mask = m.GetTexture(MaskTexId);
    if (!main && !mask) return nullptr;
    const Color fill = m.GetColor(FillColorId);
    // The output takes the picture's size, or the mask's when there is no picture.
    const int w = main ? main->width() : mask->width(), h = main ? main->height() : mask->height();
    auto out = std::make_shared<engine::Texture2D>(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const Color c = main ? main->GetPixel(x, y) : Color::White();
        // Multiplying before the integer division keeps the position: for a 64-wide mask on a
        // 256-wide picture, x = 130 reads column 8320 / 256 = 32. A missing mask counts as opaque.
        const float a = mask ? mask->GetPixel(x * mask->width() / w, y * mask->height() / h).a : 1.0f;
        out->SetPixel(x, y, {c.r * fill.r, c.g * fill.g, c.b * fill.b, c.a * fill.a * a});
      }
    out->SetSmooth(false);
    return out;
  });
}

void IrregularMask::Start() {
  if (!engine::ShaderLibrary::Find(kShader)) {
    engine::Log::Error("Custom/IrregularMask shader not found. Please create the shader first.");
    return;
  }
  auto* renderer = GetComponent<engine::SpriteRenderer>();
  if (!renderer) {
    engine::Log::Error("IrregularMask on {} has no sprite renderer", gameObject().name());
    return;
  }
  _customMaterial = std::make_shared<engine::Material>(kShader);
  if (!maskTexture) {
    engine::Log::Warning("Mask texture is not assigned. Creating default mask.");
    maskTexture = std::make_shared<engine::Texture2D>(64, 64);
    std::mt19937 rng(std::random_device{}());
    std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        maskTexture->SetPixel(x, y, uniform(rng) > 0.8f ? Color{0, 0, 0, 0} : Color::White());
  }
  // This changes the texture object itself, so other holders of the same mask see it too.
  maskTexture->SetSmooth(false);
  _customMaterial->SetTexture(MaskTexId, maskTexture);
  _customMaterial->SetColor(FillColorId, fillColor);
  renderer->SetMaterial(_customMaterial);
}
