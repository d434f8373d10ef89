/*
 * Ties SkeletonAnimation to its template name, binding plain settings straight to data members and
 * the two sorting settings to setter methods.
 */
#include "engine/skeleton/skeleton_components.h"

#include "engine/skeleton/skeleton_animation.h"
#include "engine/templates/component_registry.h"

namespace engine {

void RegisterSkeletonComponents() {
  auto b = ComponentRegistry::Register<SkeletonAnimation>("SkeletonAnimation");
  b.Field("skeletonDataAsset", &SkeletonAnimation::skeletonDataAsset)
      .Field("initialSkin", &SkeletonAnimation::initialSkin)
      .Field("animationName", &SkeletonAnimation::animationName)
      .Field("loop", &SkeletonAnimation::loop)
      .Field("timeScale", &SkeletonAnimation::timeScale);
  // Given as setters, not member pointers, so SkeletonAnimation's own code receives each sorting
  // value.
  b.Property("sortingLayerName", &SkeletonAnimation::SetSortingLayerName)
      .Property("sortingOrder", &SkeletonAnimation::SetSortingOrder);
}

}  // namespace engine
