#include "engine/render/mesh_renderer.h"

#include <cmath>

#include "engine/scene/transform.h"

namespace engine {

bool MeshRenderer::IsPictureQuad() const {
  const Mesh& q = mesh_;
  if (!texture_ || !q.colors.empty() || q.vertices.size() != 4 || q.uv.size() != 4) return false;
  if (q.triangles != std::vector<int>{0, 1, 2, 0, 2, 3}) return false;
  // Corners top-left, top-right, bottom-right, bottom-left of a parallelogram, the
  // picture's region running from the first corner's uv to the third's.
  const Vector2 across = q.vertices[1] - q.vertices[0], down = q.vertices[3] - q.vertices[0];
  if ((q.vertices[2] - q.vertices[3] - across).SqrMagnitude() > 1e-10f * across.SqrMagnitude()) return false;
  if (std::fabs(Vector2::Cross(across, down)) <= 0.0f) return false;
  const Vector2 a = q.uv[0], c = q.uv[2];
  return c.x > a.x && c.y > a.y && q.uv[1] == Vector2{c.x, a.y} && q.uv[3] == Vector2{a.x, c.y};
}

void MeshRenderer::Draw(DrawList& out, const Camera& /*camera*/) {
  if (mesh_.vertices.empty() || mesh_.triangles.size() < 3) return;
  const Matrix2D m = transform().localToWorldMatrix();
  BlendMode saved = out.blend();
  out.SetBlend(blend);
  // One picture stretched over a quad (the liquid surface) goes as a quad: a software
  // renderer then draws it filtered and only where its picture is not clear.
  DrawBatch& b = IsPictureQuad() ? out.QuadBatch(texture_) : out.Batch(texture_);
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
