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
  b.Custom("sortingLayerName", FieldCodec<std::string>::Kind(),
           [](SkeletonAnimation& s, const nlohmann::json& j, FieldReader& r) {
             std::string name;
             if (!FieldCodec<std::string>::Read(j, name, r)) return false;
             s.SetSortingLayerName(std::move(name));
             return true;
           });
  b.Custom("sortingOrder", FieldCodec<int>::Kind(), [](SkeletonAnimation& s, const nlohmann::json& j, FieldReader& r) {
    int order = 0;
    if (!FieldCodec<int>::Read(j, order, r)) return false;
    s.SetSortingOrder(order);
    return true;
  });
}

}  // namespace engine
