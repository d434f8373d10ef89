/*
 * Builds and refreshes the scrolling list of levels. Initialize creates the items in level order,
 * so level n sits at position n - 1 of allItems; UpdateItemByIndex relies on that to refresh a
 * single entry when updateMapStatue is raised. The content node has to be known before Initialize,
 * either assigned, taken from the scroll component or found by path in Awake.
 */
#include "game/ui/infinite_scroll_view.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "game/manager/event_center.h"
#include "game/ui/infinite_scroll_item.h"

void InfiniteScrollView::Awake() {
  if (!scrollRect) scrollRect = engine::Ref<engine::ScrollRect>(gameObject().GetComponent<engine::ScrollRect>());
  if (scrollRect) {
    scrollRect->vertical = true;
    scrollRect->horizontal = false;
    if (!content) content = engine::Ref<engine::RectTransform>(scrollRect->content());
  }
  if (!content)
    if (engine::Transform* t = transform().Find("Viewport/Content"))
      content = engine::Ref<engine::RectTransform>(t->gameObject().GetComponent<engine::RectTransform>());
}

void InfiniteScrollView::OnEnable() {
  // Subscribed once: the refresh it triggers is the same however often it runs.
  if (_subscribed) return;
  if (EventCenter* ec = EventCenter::Instance()) {
    ec->Subscribe(CustomEventType::updateMapStatue, this, &InfiniteScrollView::UpdateItemByIndex);
    _subscribed = true;
  }
}

void InfiniteScrollView::OnDestroy() {
  // While the application quits the event centre is left alone rather than asked for again.
  if (!_subscribed || EventCenter::IsQuitting()) return;
  if (EventCenter* ec = EventCenter::Instance())
    ec->Unsubscribe(CustomEventType::updateMapStatue, this, &InfiniteScrollView::UpdateItemByIndex);
}

void InfiniteScrollView::Initialize(int itemCount) {
  totalItemCount = itemCount;
  if (!content) {
    engine::Log::Error("InfiniteScrollView: no content node; the directory stays empty");
    return;
  }
  content->SetAnchoredPosition({0.0f, 0.0f});
  for (auto& item : allItems)
    if (item) item->gameObject().SetActive(false);
  allItems.clear();
  for (int i = 1; i <= itemCount; ++i) {
    engine::GameObject* go = itemPrefab.Instantiate(scene(), &content->transform());
    // Stopping part way leaves a shorter list without gaps, so the positions of the items already
    // made still match their levels.
    if (!go) return;  // logged by the template layer
    go->SetName("item-" + std::to_string(i));
    auto* item = go->GetComponent<InfiniteScrollItem>();
    if (!item) {
      engine::Log::Error("InfiniteScrollView: the item template '{}' has no InfiniteScrollItem", itemPrefab.address());
      return;
    }
    // Measured from an instantiated item only while no positive height is known; a preset value
    // wins.
    if (itemHeight <= 0.0f)
      if (auto* rt = go->GetComponent<engine::RectTransform>()) itemHeight = rt->sizeDelta().y;
    // The index comes before UpdateContent, which uses it for the number shown and for the store
    // lookup.
    item->SetIndex(i);
    item->UpdateContent();
    go->SetActive(true);
    allItems.emplace_back(item);
  }
}

void InfiniteScrollView::refreshStatue() {
  for (auto& item : allItems)
    if (item) item->refreshStatue();
}

// Events carry the level as a float, so it is rounded to the nearest whole number: 7.0 refreshes
// position 6. Values below 1 or past the end are ignored, which also covers an event arriving
// before the list is built.
void InfiniteScrollView::UpdateItemByIndex(float index) {
  const long level = std::lround(index);
  if (level < 1 || level > static_cast<long>(allItems.size())) return;
  if (auto& item = allItems[static_cast<size_t>(level - 1)]) item->refreshStatue();
}
