/*
 * Builds the fan mesh from the outline, then paints the source picture through a "Standard"
 * material and hands the result to the renderer.
 */
#include "game/tool/dynamic_mask_generator.h"

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader_library.h"
#include "engine/scene/game_object.h"

void DynamicMaskGenerator::CreateCutMesh() {
  const int n = static_cast<int>(customShapePoints.size());
  if (n < 3) return;
  auto* renderer = GetComponent<engine::MeshRenderer>();
  if (!renderer) {
    engine::Log::Error("DynamicMaskGenerator on {} has no mesh renderer", gameObject().name());
    return;
  }
  engine::Mesh& mesh = renderer->mesh();
  mesh.Clear();
  engine::Vector2 centre{};
  for (const ShapePoint& p : customShapePoints) centre += p.position;
  centre /= static_cast<float>(n);
  // The average point takes index 0, so the corners follow at 1 to n, with uv filled in the same
  // order.
  mesh.vertices.push_back(centre);
  mesh.uv.push_back({0.5f, 0.5f});
  for (const ShapePoint& p : customShapePoints) {
    mesh.vertices.push_back(p.position);
    mesh.uv.push_back(p.position + engine::Vector2{0.5f, 0.5f});
  }
  // Four corners give (0, 1, 2), (0, 2, 3), (0, 3, 4) and (0, 4, 1); the remainder closes the fan.
  for (int i = 1; i <= n; ++i) mesh.triangles.insert(mesh.triangles.end(), {0, i, (i % n) + 1});
  engine::Material material("Standard");
  material.SetTexture("_MainTex", sourceTexture);
  std::shared_ptr<engine::Texture2D> painted = engine::ShaderLibrary::Paint(material);
  // When painting yields no texture, the source picture is used directly.
  renderer->SetTexture(painted ? painted : sourceTexture);
}
