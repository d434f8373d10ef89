/*
 * Instantiates the template a reference names, loading it on first use if no asset came with it,
 * and leaves the building to Templates.
 */
#include "engine/templates/template_ref.h"

#include "engine/assets/asset_loader.h"
#include "engine/core/log.h"
#include "engine/templates/templates.h"

namespace engine {

GameObject* TemplateRef::Instantiate(Scene& scene, Transform* parent, std::optional<Vector3> worldPosition) const {
  if (!IsSet()) {
    Log::Error("Instantiate of an empty template reference");
    return nullptr;
  }
  if (!asset_) {
    std::string error;
    // asset_ is mutable so that this const method can keep the load; after a failure it stays null
    // and the next call tries again.
    asset_ = AssetLoader::Instance().LoadNow(address_, error);
    if (!asset_) {
      Log::Error("Template '{}' cannot be instantiated: {}", address_, error);
      return nullptr;
    }
  }
  return Templates::Instantiate(scene, *asset_, parent, worldPosition);
}

}  // namespace engine
