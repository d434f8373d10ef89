/*
 * Registers a renderer with the scene's render system while it is enabled, and decides by layer
 * mask which cameras see it.
 */
#include "engine/render/renderer.h"

#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/sorting_layers.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

void Renderer::SetSortingLayerName(std::string name) {
  sortingLayerName_ = std::move(name);
  sortingLayerValue_ = SortingLayers::ValueOf(sortingLayerName_);
}

bool Renderer::VisibleTo(const Camera& camera) const {
  int layer = gameObject().layer();
  // No camera sees a layer outside the mask's 32 bits; layer 3 tests mask value 8.
  if (layer < 0 || layer >= 32) return false;
  return (camera.cullingMask() & (1u << static_cast<unsigned>(layer))) != 0;
}

void Renderer::OnEnable() {
  sortingLayerValue_ = SortingLayers::ValueOf(sortingLayerName_);
  RenderSystem::Of(scene()).Register(this);
}

void Renderer::OnDisable() {
  // Unlike OnEnable, does not create a system when there is none.
  if (auto* rs = scene().GetSystem<RenderSystem>()) rs->Unregister(this);
}

}  // namespace engine
