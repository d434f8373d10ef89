/*
 * Shows log lines as text objects stacked in a scroll list. showLog adds a line at once or queues
 * it, depending on whether the list is active, and BtnShow drains the queue in arrival order. The
 * size of logItems also gives the position of the next row.
 */
#include "sdk/widgets/log_view.h"

#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "sdk/platform/zorv_utils.h"
#include "sdk/widgets/widget_buttons.h"

void LogView::Awake() {
  if (!wired_) {
    WidgetButtons::Wire(gameObject(), [this](const std::string& n) { OnBtnClick(n); });
    wired_ = true;
  }
  gameObject().SetActive(true);
}

void LogView::OnDestroy() {
  // Another view may have taken over the global reference, so it is reset only while it still
  // points here.
  if (ZorvUtils::logOutView.Get() == &gameObject()) ZorvUtils::logOutView.Reset();
}

bool LogView::listVisible() const { return scrollView && scrollView->activeSelf(); }

void LogView::showLog(const std::string& line) {
  if (listVisible()) {
    AddLine(line);
  } else {
    pendingLogs.push_back(line);
  }
}

void LogView::AddLine(const std::string& line) {
  if (!content || !textItem) return;
  engine::GameObject* item = scene().CreateGameObject("LogLine", &content->transform());
  auto& rt = engine::RectTransform::GetOrAdd(*item);
  const float h = engine::RectTransform::GetOrAdd(*textItem).sizeDelta().y;
  rt.SetSizeDelta({static_cast<float>(engine::Screen::width()) - 80.0f, h});
  // Uses the row count before this line is added: with h = 40 and two rows present, y is -80, and
  // the content height set below becomes 3 * 40 = 120.
  const float y = -h * static_cast<float>(logItems.size());
  rt.SetAnchoredPosition({0.0f, y});
  auto* text = item->AddComponent<engine::Text>();
  text->SetText(line);
  text->fontSize = 26.0f;
  text->alignment = engine::Text::Anchor::MiddleLeft;
  text->richText = false;
  logItems.emplace_back(item);
  item->SetActive(true);
  auto& crt = engine::RectTransform::GetOrAdd(*content);
  crt.SetSizeDelta({crt.sizeDelta().x, h * static_cast<float>(logItems.size())});
}

void LogView::OnBtnClick(const std::string& name) {
  if (name == "BtnShow") {
    if (scrollView) scrollView->SetActive(true);
    // Swapping the queue into a local list empties it first, so a line queued during the loop
    // cannot disturb the iteration.
    std::vector<std::string> due;
    due.swap(pendingLogs);
    for (const auto& l : due) AddLine(l);
  } else if (name == "BtnHide") {
    if (scrollView) scrollView->SetActive(false);
  } else if (name == "BtnClear") {
    for (auto& item : logItems)
      if (item) scene().Destroy(item.Get());
    logItems.clear();
    pendingLogs.clear();
  }
}
