// InfiniteScrollView: the directory's vertical list: one item per level, built once
// under the content node (whose grid places them), each refreshed from the store when
// the directory shows and when its level is unlocked.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/templates/template_ref.h"

namespace engine {
class RectTransform;
class ScrollRect;
}  // namespace engine

class InfiniteScrollItem;

class InfiniteScrollView : public engine::Component {
 public:
  engine::TemplateRef itemPrefab;
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::RectTransform> content;
  std::vector<engine::Ref<InfiniteScrollItem>> allItems;
  int32_t totalItemCount = 0;
  float itemHeight = 0.0f;

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  void Initialize(int itemCount);
  void refreshStatue();
  void UpdateItemByIndex(float index);

 private:
  bool _subscribed = false;
};
