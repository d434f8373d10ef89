#include "engine/render/sprite_renderer.h"

#include "engine/render/art_atlas.h"
#include "engine/render/shader_library.h"
#include "engine/render/texture.h"
#include "engine/scene/transform.h"

namespace engine {

void SpriteRenderer::SetMaterial(std::shared_ptr<Material> material) {
  material_ = std::move(material);
  painted_.reset();
  if (!material_) return;
  Material m = *material_;
  if (!m.GetTexture("_MainTex") && sprite_)
    m.SetTexture("_MainTex", std::dynamic_pointer_cast<Texture2D>(sprite_->texture));
  painted_ = ShaderLibrary::Paint(m);
}

void SpriteRenderer::Draw(DrawList& out, const Camera& /*camera*/) {
  if (!sprite_ || color_.a <= 0.0f) return;
  Matrix2D m =
      transform().localToWorldMatrix() * Matrix2D{flipX_ ? -1.0f : 1.0f, 0.0f, 0.0f, flipY_ ? -1.0f : 1.0f, 0.0f, 0.0f};
  if (painted_) {
    Rect b = sprite_->Bounds();
    DrawBatch& batch = out.Batch(painted_);
    int i0 = batch.AddVertex(m.MultiplyPoint({b.x, b.y + b.height}), color_, {0.0f, 0.0f});
    int i1 = batch.AddVertex(m.MultiplyPoint({b.x + b.width, b.y + b.height}), color_, {1.0f, 0.0f});
    int i2 = batch.AddVertex(m.MultiplyPoint({b.x + b.width, b.y}), color_, {1.0f, 1.0f});
    int i3 = batch.AddVertex(m.MultiplyPoint({b.x, b.y}), color_, {0.0f, 1.0f});
    batch.AddTriangle(i0, i1, i2);
    batch.AddTriangle(i0, i2, i3);
    return;
  }
  if (!sprite_->texture) {
    const VectorDrawing& shape = sprite_->shape;
    if (ArtAtlas* art = out.art()) {
      if (art->Draw(out, shape.id(), m, color_, [&shape](DrawList& l, const Matrix2D& at) { shape.Draw(l, at); }))
        return;
    }
    shape.Draw(out, m, color_);
    return;
  }
  const Texture& tex = *sprite_->texture;
  Rect region = sprite_->region.width > 0
                    ? sprite_->region
                    : Rect{0, 0, static_cast<float>(tex.width()), static_cast<float>(tex.height())};
  Rect b = sprite_->Bounds();
  float iw = 1.0f / static_cast<float>(tex.width()), ih = 1.0f / static_cast<float>(tex.height());
  Vector2 uv0{region.x * iw, region.y * ih}, uv1{(region.x + region.width) * iw, (region.y + region.height) * ih};
  DrawBatch& batch = out.Batch(sprite_->texture);
  int i0 = batch.AddVertex(m.MultiplyPoint({b.x, b.y + b.height}), color_, uv0);
  int i1 = batch.AddVertex(m.MultiplyPoint({b.x + b.width, b.y + b.height}), color_, {uv1.x, uv0.y});
  int i2 = batch.AddVertex(m.MultiplyPoint({b.x + b.width, b.y}), color_, uv1);
  int i3 = batch.AddVertex(m.MultiplyPoint({b.x, b.y}), color_, {uv0.x, uv1.y});
  batch.AddTriangle(i0, i1, i2);
  batch.AddTriangle(i0, i2, i3);
}

}  // namespace engine
