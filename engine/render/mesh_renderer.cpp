#include "engine/render/mesh_renderer.h"

#include "engine/scene/transform.h"

namespace engine {

void MeshRenderer::Draw(DrawList& out, const Camera& /*camera*/) {
  if (mesh_.vertices.empty() || mesh_.triangles.size() < 3) return;
  const Matrix2D m = transform().localToWorldMatrix();
  BlendMode saved = out.blend();
  out.SetBlend(blend);
  DrawBatch& b = out.Batch(texture_);
  const int base = static_cast<int>(b.vertices.size());
  const size_t n = mesh_.vertices.size();
  for (size_t i = 0; i < n; ++i) {
    Color c = i < mesh_.colors.size() ? mesh_.colors[i] * color_ : color_;
    Vector2 uv = i < mesh_.uv.size() ? mesh_.uv[i] : Vector2{};
    b.AddVertex(m.MultiplyPoint(mesh_.vertices[i]), c, uv);
  }
  for (size_t i = 0; i + 2 < mesh_.triangles.size(); i += 3) {
    int a = mesh_.triangles[i], c = mesh_.triangles[i + 1], d = mesh_.triangles[i + 2];
    if (a < 0 || c < 0 || d < 0 || static_cast<size_t>(a) >= n || static_cast<size_t>(c) >= n ||
        static_cast<size_t>(d) >= n)
      continue;  // a bad index drops its triangle, not the mesh
    b.AddTriangle(base + a, base + c, base + d);
  }
  out.SetBlend(saved);
}

}  // namespace engine
