/*
 * Looks up its icon and badge dot by child name, then asks the platform whether a sidebar is
 * available. A refusal destroys the widget's own object; otherwise the configured icon starts
 * loading.
 */
#include "sdk/widgets/sidebar_widget.h"

#include "engine/scene/scene.h"
#include "sdk/platform/zorv_utils.h"
#include "sdk/widgets/widget_buttons.h"
#include "sdk/widgets/widget_icon_loader.h"

void SidebarWidget::Awake() {
  if (!redPoint)
    if (engine::Transform* t = transform().Find("redPoint")) redPoint = &t->gameObject();
  if (!spr_icon)
    if (engine::Transform* t = transform().Find("spr_icon")) spr_icon = &t->gameObject();
}

void SidebarWidget::Start() {
  // The callback holds a Ref instead of this, so an answer that comes after the widget is
  // destroyed ends at the null check.
  engine::Ref<SidebarWidget> self(this);
  ZorvUtils::checkCanSidebar([self](bool can) {
    SidebarWidget* w = self.Get();
    if (!w) return;
    if (!can) {
      ZorvUtils::showLog("显示侧边栏失败");
      w->scene().Destroy(&w->gameObject());
      return;
    }
    ZorvUtils::showLog("显示侧边栏成功");
    const std::string url = ZorvUtils::getConfigStrValue("sidebar_widget_url", "");
    if (url.empty()) {
      ZorvUtils::showLog("侧边栏挂件 没有配置挂件地址");
    } else {
      WidgetIconLoader::Load(url, w->spr_icon);
    }
  });
  WidgetButtons::Wire(gameObject(), [](const std::string&) { ZorvUtils::showSidebarPanel(); });
}

void SidebarWidget::OnEnable() { RefreshBadge(); }

void SidebarWidget::RefreshBadge() {
  if (redPoint) redPoint->SetActive(!ZorvUtils::checkSidebarClaimed());
}
