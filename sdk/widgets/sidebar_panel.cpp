/*
 * Offers the sidebar reward in a pop-up. Awake finds the views, fills in the configured icon and
 * name and hides the panel; OnEnable then asks whether the sidebar is available, and the answers
 * arrive through callbacks that reveal the panel and choose its button. A tap on the reward button
 * runs the shared callback_sidebar.
 */
#include "sdk/widgets/sidebar_panel.h"

#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "engine/ui/text.h"
#include "sdk/platform/plat_utils.h"
#include "sdk/platform/zorv_utils.h"
#include "sdk/widgets/widget_buttons.h"
#include "sdk/widgets/widget_icon_loader.h"

namespace {
engine::Ref<engine::GameObject> Find(engine::GameObject& root, const char* path) {
  engine::Transform* t = root.transform().Find(path);
  // A missing child gives an empty reference, which the later uses test before touching the view.
  return t ? engine::Ref<engine::GameObject>(&t->gameObject()) : engine::Ref<engine::GameObject>();
}
}  // namespace

void SidebarPanel::Awake() {
  mask = Find(gameObject(), "mask");
  panel = Find(gameObject(), "panel");
  BtnReward = Find(gameObject(), "panel/BtnReward");
  BtnJump = Find(gameObject(), "panel/BtnJump");
  spr_icon = Find(gameObject(), "panel/spr_icon");
  label_name = Find(gameObject(), "panel/label_name");
  WidgetButtons::Wire(gameObject(), [this](const std::string& n) { OnBtnClick(n); });
  const std::string icon = ZorvUtils::getConfigStrValue("game_icon_url", "");
  if (icon.empty())
    ZorvUtils::showLog("侧边栏弹窗 没有配置game_icon_url");
  else
    WidgetIconLoader::Load(icon, spr_icon);
  const std::string name = ZorvUtils::getConfigStrValue("game_name", "");
  if (name.empty())
    ZorvUtils::showLog("侧边栏弹窗 没有配置game_name");
  else if (label_name)
    if (auto* t = label_name->GetComponent<engine::Text>()) t->SetText(name);
  // Stays hidden until the availability answer in OnEnable, so an unavailable sidebar does not
  // flash on screen.
  if (panel) panel->SetActive(false);
}

void SidebarPanel::OnEnable() {
  // A landscape screen shrinks the panel to 60 percent; portrait and square keep full size.
  const float s = engine::Screen::width() > engine::Screen::height() ? 0.6f : 1.0f;
  if (panel) panel->transform().SetLocalScale({s, s, 1.0f});
  // Both nested callbacks hold this reference and check it anew, since the panel may be gone
  // before either answer arrives.
  engine::Ref<SidebarPanel> self(this);
  ZorvUtils::checkCanSidebar([self](bool can) {
    SidebarPanel* p = self.Get();
    if (!p) return;
    if (!can) {
      ZorvUtils::showLog("显示侧边栏弹窗失败");
      p->scene().Destroy(&p->gameObject());
      return;
    }
    if (p->panel) p->panel->SetActive(true);
    if (ZorvUtils::checkSidebarClaimed()) {
      ZorvUtils::showLog("显示侧边栏弹窗: 已经领取过奖励");
      // With the reward already claimed neither button applies, so the panel opens without them
      // and claimSidebar is not called.
      if (p->BtnReward) p->BtnReward->SetActive(false);
      if (p->BtnJump) p->BtnJump->SetActive(false);
      return;
    }
    ZorvUtils::claimSidebar([self](bool entered) {
      SidebarPanel* q = self.Get();
      if (!q) return;
      ZorvUtils::showLog(entered ? "显示侧边栏弹窗: 显示奖励按钮" : "显示侧边栏弹窗: 显示跳转按钮");
      // The two buttons exclude each other: entering from the sidebar shows the reward, otherwise
      // the jump.
      if (q->BtnJump) q->BtnJump->SetActive(!entered);
      if (q->BtnReward) q->BtnReward->SetActive(entered);
    });
  });
}

void SidebarPanel::OnBtnClick(const std::string& name) {
  // In debug mode the jump button also grants the reward, so the flow can be tried without
  // entering from the sidebar.
  const bool reward = name == "BtnReward" || (name == "BtnJump" && PlatUtils::isDebug());
  if (reward && ZorvUtils::callback_sidebar) {
    // Calls a copy, so the callback may replace or clear callback_sidebar while it is running.
    auto cb = ZorvUtils::callback_sidebar;
    cb();
  }
  if ((name == "BtnReward" || name == "BtnJump") && panel) panel->SetActive(false);
}
