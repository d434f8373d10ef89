/*
 * Turns the drops on the water layer into one picture shown on a quad under the main camera.
 * initWaterCamera must run first: it finds both cameras, splits the layers between them and builds
 * the quad, whose reference then marks the setup as done. From then on LateUpdate collects blobs
 * from the registered renderers, has the liquid surface render them for the main camera's view,
 * and puts the resulting texture on the quad.
 */
#include "game/water/water_camera.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

void WaterCamera::initWaterCamera() {
  cam = GetComponent<engine::Camera>();
  engine::Transform* parent = transform().parent();
  mainCamera = parent ? parent->gameObject().GetComponent<engine::Camera>() : nullptr;
  engine::Camera* main = mainCamera.Get();
  // Returning here leaves quad empty, so initialised() stays false and LateUpdate does nothing.
  if (!cam || !main) {
    engine::Log::Error("WaterCamera: needs its own camera under the main camera");
    return;
  }
  cam->SetOrthographicSize(main->orthographicSize());
  cam->SetCullingMask(waterLayer);
  // Clears just the water bits; otherwise the main camera would draw the raw drop sprites as well
  // as the liquid picture.
  main->SetCullingMask(main->cullingMask() & ~waterLayer);
  cam->SetEnabled(false);  // drawn by the liquid material, not by the render pass
  const int w = engine::Screen::width(), h = engine::Screen::height();
  engine::Log::Info("RenderTextureSize  = {}X{}", w, h);

  // The display quad: in front of the camera, under the main camera, covering the view.
  engine::GameObject* go = scene().CreateGameObject("WaterQuad", &main->transform());
  go->SetLayer(main->gameObject().layer());
  const engine::Vector3 at = transform().position();
  go->transform().SetPosition({at.x, at.y, at.z + 1.0f});
  auto* mr = go->AddComponent<engine::MeshRenderer>();
  engine::Mesh& m = mr->mesh();
  // A unit square around the origin, so LateUpdate can use the view's width and height directly as
  // its scale. The texture's v is 0 along the top edge.
  m.vertices = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}};
  m.uv = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
  m.triangles = {0, 1, 2, 0, 2, 3};
  mr->SetSortingOrder(sortingOrder);
  mr->SetColor(material ? material->color : engine::Color::White());
  quad = mr;
}

void WaterCamera::Gather() {
  blobs_.clear();
  const engine::RenderSystem& rs = engine::RenderSystem::Of(scene());
  // Sprites of one drop template share their sprite: keep its radius at hand.
  const engine::Sprite* lastSprite = nullptr;
  float lastRadius = 0.0f;
  for (engine::Renderer* r : rs.renderers()) {
    const int layer = r->gameObject().layer();
    // The range check comes first because shifting a 32-bit value by a negative count or by 32 and
    // more is undefined.
    if (layer < 0 || layer >= 32 || !(waterLayer & (1u << layer))) continue;
    if (auto* sprite = dynamic_cast<engine::SpriteRenderer*>(r)) {
      const engine::Sprite* s = sprite->sprite().get();
      if (!s) continue;
      // Bounds are measured again only when the sprite changes from one renderer to the next. A
      // sprite of 0.4 x 0.3 units gives 0.2, the half of its longer side.
      if (s != lastSprite) {
        const engine::Rect b = s->Bounds();
        lastRadius = 0.5f * std::max(b.width, b.height);
        lastSprite = s;
      }
      const engine::Transform& t = sprite->transform();
      const engine::Vector3 p = t.position();
      const engine::Vector3 sc = t.lossyScale();
      // The larger axis scale counts, so an unevenly scaled drop still becomes a round blob that
      // spans its longer extent; fabs allows for mirrored sprites.
      const float radius = lastRadius * std::max(std::fabs(sc.x), std::fabs(sc.y));
      blobs_.push_back({{p.x, p.y}, radius, sprite->color()});
    } else if (auto* trail = dynamic_cast<engine::TrailRenderer*>(r)) {
      // A fast drop's trail (only enabled trails are registered): a tail of blobs
      // shrinking from the drop's size, so a falling stream reads as a stream.
      const auto* head = trail->gameObject().GetComponent<engine::SpriteRenderer>();
      const engine::Sprite* s = head ? head->sprite().get() : nullptr;
      const int n = trail->positionCount();
      // The trail takes its size and colour from the sprite on the same object, so without one
      // there is nothing to draw. A non-null s also guarantees head below.
      if (!s || n == 0) continue;
      const engine::Rect b = s->Bounds();
      const engine::Vector3 sc = trail->transform().lossyScale();
      const float radius = 0.5f * std::max(b.width, b.height) * std::max(std::fabs(sc.x), std::fabs(sc.y));
      // At most the last four trail points are used, which limits the blobs a long trail adds.
      const int first = std::max(0, n - 4);
      for (int i = first; i < n; ++i) {
        // With n = 10 the points 6 to 9 get t = 0.2, 0.4, 0.6 and 0.8, so their radii are 0.45,
        // 0.55, 0.65 and 0.75 of the drop's. Both ends of the range are left out, and the tail
        // stays thinner than the drop.
        const float t = static_cast<float>(i - first + 1) / static_cast<float>(n - first + 1);
        blobs_.push_back({trail->GetPosition(i), radius * (0.35f + 0.5f * t), head->color()});
      }
    }
  }
}

void WaterCamera::LateUpdate() {
  engine::Camera* main = mainCamera.Get();
  engine::MeshRenderer* mr = quad.Get();
  if (!main || !mr) return;
  Gather();
  // The same rectangle frames the rendering and scales the quad, which keeps the blobs over their
  // drops.
  const engine::Rect view = main->WorldBounds();
  liquid.Render(blobs_, view, main->pixelWidth(), main->pixelHeight());
  if (material) material->texture = liquid.texture();
  mr->SetTexture(liquid.texture());
  // Follow the main camera's view (its size may change).
  mr->transform().SetLocalScale({view.width, view.height, 1.0f});
  if (engine::Camera* own = cam.Get()) own->SetOrthographicSize(main->orthographicSize());
}
