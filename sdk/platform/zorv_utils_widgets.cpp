// ZorvUtils: the simulated native ads and the privacy, sidebar, shortcut and
// more-games widgets (the widget half of the facade).
#include <fmt/format.h>

#include <ctime>

#include "engine/core/log.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "sdk/platform/plat_utils.h"
#include "sdk/platform/zorv_constant.h"
#include "sdk/platform/zorv_tool.h"
#include "sdk/platform/zorv_utils.h"
#include "sdk/storage/zorv_local_storage.h"
#include "sdk/widgets/privacy_panel.h"
#include "sdk/widgets/shortcut_widget.h"
#include "sdk/widgets/sidebar_widget.h"

namespace {

// An empty ref, or one whose object no longer resolves, is simply reset, so callers can use this
// both to hide a widget and to clear the slot before filling it again.
void DestroyRef(engine::Ref<engine::GameObject>& ref) {
  if (engine::GameObject* go = ref.Get()) go->scene().Destroy(go);
  ref.Reset();
}

}  // namespace

// ---- simulated native ads ------------------------------------------------------------

engine::GameObject* ZorvUtils::createNativeBanner() {
  // The template is checked before the old banner goes, so a missing template leaves a live banner
  // alone. Past that point the old one is destroyed first, and a template that returns null leaves
  // no banner at all.
  showLog("[createNativeBanner]");
  if (!nativeBannerPrefab) {
    showLog("原生Banner预制体不存在！");
    return nullptr;
  }
  DestroyRef(nativeBannerAd);
  engine::GameObject* canvas = GetAdCanvas();
  engine::GameObject* banner = nativeBannerPrefab(scene());
  if (!banner) return nullptr;
  banner->transform().SetParent(&canvas->transform(), false);
  // The layer's canvas is a screen overlay: unit scale.
  float scale = 1.0f;
  engine::Log::Info(fmt::format("native banner scale {}", scale));
  banner->transform().SetLocalScale({scale, scale, scale});
  // This ref is how destroyBanner and the next createNativeBanner find the object; without it the
  // banner would stay in the scene beside its replacement.
  nativeBannerAd = banner;
  return banner;
}

void ZorvUtils::destroyBanner() { DestroyRef(nativeBannerAd); }

engine::GameObject* ZorvUtils::createNativeIntersitial() {
  showLog("[createNativeIntersitial]");
  if (!nativeIntersitialPrefab) {
    showLog("原生插屏预制体不存在！");
    return nullptr;
  }
  DestroyRef(nativeIntersitialAd);
  engine::GameObject* canvas = GetAdCanvas();
  engine::GameObject* ad = nativeIntersitialPrefab(scene());
  if (!ad) return nullptr;
  ad->transform().SetParent(&canvas->transform(), false);
  const int w = engine::Screen::width(), h = engine::Screen::height();
  // Both divisions are in whole numbers, so the scale moves in steps. A 1920x1080 screen gives 1 *
  // 0.7 = 0.7, 3840x2160 gives 2 * 0.7 = 1.4, and 1080x1920 gives 1. A square screen takes the
  // portrait branch.
  float scale = w > h ? static_cast<float>(w / 1920) * 0.7f : static_cast<float>(w / 1080);
  // A landscape screen narrower than 1920 or a portrait one narrower than 1080 divides to 0 (1280
  // / 1920, 720 / 1080), which would shrink the ad to nothing; it is shown at its full size
  // instead.
  if (scale == 0.0f) scale = 1.0f;
  ad->transform().SetLocalScale({scale, scale, scale});
  ad->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
  nativeIntersitialAd = ad;
  return ad;
}

engine::GameObject* ZorvUtils::createNativeIcon(const ZorvAdParame& param) {
  if (!nativeIconPrefab) {
    showLog("原生插屏预制体不存在！");
    return nullptr;
  }
  DestroyRef(nativeIconAd);
  engine::GameObject* icon = nativeIconPrefab(scene());
  if (!icon) return nullptr;
  // Unlike the banner and the interstitial, the icon is not attached to the ad canvas here; its
  // placement is left to setNodeTransform and the caller's param.
  setNodeTransform(icon, param);
  nativeIconAd = icon;
  return icon;
}

void ZorvUtils::destroyNativeIcon() { DestroyRef(nativeIconAd); }

// ---- privacy -------------------------------------------------------------------------------

bool ZorvUtils::isShowPrivacyPanel() {
  if (!openAd) return false;
  // The debug flag is the default for a missing key, so debug runs show the panel unless the
  // configuration turns it off, and other runs hide it unless the configuration turns it on.
  const bool show = getConfigBooleanValue("is_privacy_panel", PlatUtils::isDebug());
  if (!show) showLog("warn:用户协议挂件组件不显示！", ZorvLogType::Warn);
  return show;
}

void ZorvUtils::showPrivacyPanel(bool isPrivacyWidgetClick) {
  if (!openAd || !isShowPrivacyPanel()) return;
  // A value above 0 means the user has agreed; -1 is the default when nothing is stored, and 0
  // also counts as not agreed.
  const int agreed = ZORVLocalStorage::getIntItem(ZorvConstant::ST_KEY_PRIVACY_PANEL, -1);
  showLog("[showPrivacyPanel] #privacyIsOk=" + std::to_string(agreed));
  // With consent already stored there is nothing to ask, so the waiting actions run at once. A
  // click on the privacy widget skips this shortcut, which lets the user reopen the panel after
  // agreeing.
  if (agreed > 0 && !isPrivacyWidgetClick) {
    emitPrivacyEvent();
    return;
  }
  ZorvUtils* self = instance.Get();
  if (!self || !self->privacyPanelPrefab) {
    showLog("隐私协议弹窗预制体不存在！");
    return;
  }
  DestroyRef(privacyPanel);
  engine::GameObject* canvas = self->GetAdCanvas();
  engine::GameObject* panel = self->privacyPanelPrefab(self->scene());
  if (!panel) return;
  if (auto* p = panel->GetComponent<PrivacyPanel>()) p->isWidgetClick = isPrivacyWidgetClick;
  panel->transform().SetParent(&canvas->transform(), false);
  panel->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
  panel->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
  privacyPanel = panel;
}

void ZorvUtils::registerPrivacyPanelCloseEvent(Action action) {
  // When the panel is switched off there will be no consent to wait for, so the action falls
  // through and runs immediately, as it does when consent is already stored.
  if (isShowPrivacyPanel()) {
    const int agreed = ZORVLocalStorage::getIntItem(ZorvConstant::ST_KEY_PRIVACY_PANEL, -1);
    showLog("[registerPrivacyPanelCloseEvent] #privacyIsOk=" + std::to_string(agreed));
    if (agreed <= 0) {
      privacyPanelCloseEvents.push_back(std::move(action));
      return;
    }
  }
  if (action) action();
}

void ZorvUtils::emitPrivacyEvent() {
  showLog("隐私弹窗关闭！ ");
  std::vector<Action> due;
  // The queue is emptied before any action runs. Each queued action therefore runs once, and one
  // that registers another adds to the fresh list, not to the vector being looped over.
  due.swap(privacyPanelCloseEvents);
  for (auto& a : due)
    if (a) a();
}

bool ZorvUtils::isShowPrivacyWidget() {
  if (!openAd) return false;
  // Debug runs answer before the configuration is read, so "is_privacy" cannot hide the widget
  // there, whereas "is_privacy_panel" can still hide the panel.
  if (PlatUtils::isDebug()) return true;
  const bool show = getConfigBooleanValue("is_privacy", false);
  if (!show) showLog("warn:用户协议挂件组件不显示！", ZorvLogType::Warn);
  return show;
}

void ZorvUtils::showPrivacyWidget(const ZorvAdParame* adParame) {
  if (!openAd) return;
  showLog("ShowPrivacyWidget #adParame=" + (adParame ? adParame->ToString() : std::string("null")));
  if (!adParame) {
    showLog("erro , 传入节点的参数异常", ZorvLogType::Error);
    return;
  }
  if (!isShowPrivacyWidget()) return;
  ZorvUtils* self = instance.Get();
  if (!self || !self->privacyWidgetPrefab) {
    showLog("erro , 隐私协议挂件预制体不存在！", ZorvLogType::Error);
    return;
  }
  DestroyRef(privacyWidget);
  engine::GameObject* widget = self->privacyWidgetPrefab(self->scene());
  if (!widget) return;
  setNodeTransform(widget, *adParame);
  if (auto* text = widget->GetComponentInChildren<engine::Text>(true)) {
    // The match is exact: "zh" gets the Chinese title, and any other language value, including a
    // regional form such as "zh-CN", gets the English one.
    text->SetText(adParame->language == "zh" ? "《隐私协议》" : "<<Privacy Policy>>");
  } else {
    engine::Log::Warning("未找到隐私协议Text组件");
  }
  privacyWidget = widget;
}

void ZorvUtils::hidePrivacyWidget() {
  if (!openAd) return;
  showLog("隐藏隐私协议挂件！");
  DestroyRef(privacyWidget);
}

// ---- daily claims --------------------------------------------------------------------------

std::string ZorvUtils::TodayText() {
  // The date set through SetToday wins over the clock, which lets tests step through days.
  if (!today_.empty()) return today_;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[16];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &local);
  return buffer;
}

void ZorvUtils::SetToday(std::string today) { today_ = std::move(today); }

bool ZorvUtils::checkSidebarClaimed() {
  const std::string today = TodayText();
  const std::string claimed = ZORVLocalStorage::getStringItem(ZorvConstant::ST_SIDEBAR_REWARD, "");
  engine::Log::Info("today " + today);
  engine::Log::Info("claimedDate " + claimed);
  // The stored text is the date of the last claim, so a claim lapses by itself when the local date
  // changes and no reset is needed: "2026-12-24" stops matching on "2026-12-25".
  return today == claimed;
}

bool ZorvUtils::checkShortcutClaimed() {
  const std::string today = TodayText();
  const std::string claimed = ZORVLocalStorage::getStringItem(ZorvConstant::ST_SHORTCUT_REWARD, "");
  engine::Log::Info("today " + today);
  engine::Log::Info("claimedDate " + claimed);
  return today == claimed;
}

// Places a widget by its margins, measured from the parent's centre. A null parame means a default
// ZorvAdParame, and a missing parent means the ad canvas.
void ZorvUtils::PlaceDailyWidget(engine::GameObject* widget, const ZorvAdParame* parame) {
  if (!widget) return;
  ZorvAdParame p = parame ? *parame : ZorvAdParame();
  if (p.scale != 1.0f) widget->transform().SetLocalScale({p.scale, p.scale, 1.0f});
  engine::Transform* parent = p.parent.Get();
  if (!parent && instance) parent = &instance->GetAdCanvas()->transform();
  if (parent) widget->transform().SetParent(parent, false);
  // Here a margin is unset only when it is exactly -1.
  auto& rt = engine::RectTransform::GetOrAdd(*widget);
  // Half sizes include the scale so that margins run to the visible edge: a 200 wide widget at
  // scale 0.5 has hw = 50.
  const float hw = rt.size().x * p.scale / 2.0f, hh = rt.size().y * p.scale / 2.0f;
  engine::Vector2 ps{0.0f, 0.0f};
  if (parent)
    if (auto* prt = parent->gameObject().GetComponent<engine::RectTransform>()) ps = prt->size();
  float y = 0.0f, x = 0.0f;
  // Top wins over bottom and left over right; an axis with neither set stays centred at 0. In a
  // 1080x1920 parent, a 200x100 widget at scale 1 with top 50 and left 20 lands at y = 960 - 50 -
  // 50 = 860 and x = 20 + (100 - 540) = -420.
  if (p.top != -1.0f)
    y = ps.y / 2.0f - hh - p.top;
  else if (p.bottom != -1.0f)
    y = -(ps.y / 2.0f - hh - p.bottom);
  if (p.left != -1.0f)
    x = p.left + (hw - ps.x / 2.0f);
  else if (p.right != -1.0f)
    x = ps.x / 2.0f - hw - p.right;
  widget->transform().SetLocalPosition({x, y, 0.0f});
}

// ---- sidebar -----------------------------------------------------------------------------

bool ZorvUtils::isShowSidebarWidget() {
  if (PlatUtils::isDebug()) return getConfigBooleanValue("is_sidebar", true);
  showLog("当前平台没有侧边栏功能");
  return false;
}

void ZorvUtils::showSidebarWidget(const ZorvAdParame* parame, Action callback) {
  showLog("调用侧边栏挂件");
  if (!isShowSidebarWidget()) return;
  // Installed before the template check, so it is in place even if no widget can be built. The
  // widget is looked up when the callback runs, so a hidden or replaced one is handled.
  callback_sidebar = [callback] {
    if (checkSidebarClaimed()) return;
    // The date is stored before the caller's callback runs, so a second call on the same day, even
    // from inside that callback, stops at the claimed check and grants nothing more.
    ZORVLocalStorage::setStringItem(ZorvConstant::ST_SIDEBAR_REWARD, TodayText());
    if (auto* w = sideBarWidget.Get())
      if (auto* c = w->GetComponent<SidebarWidget>()) c->RefreshBadge();
    if (callback) callback();
  };
  ZorvUtils* self = instance.Get();
  if (!self || !self->sideBarWidgetPrefab) {
    showLog("warn:未找到预制体 SideBarWidet, 请查看CommonUtils组件上是否赋值!", ZorvLogType::Warn);
    return;
  }
  engine::GameObject* widget = self->sideBarWidgetPrefab(self->scene());
  // The new widget is built before the old one is destroyed, so both exist for a moment; if the
  // template returned null, the old one is still removed.
  DestroyRef(sideBarWidget);
  if (!widget) return;
  sideBarWidget = widget;
  if (parame)
    PlaceDailyWidget(widget, parame);
  else
    PlaceDailyWidget(widget, nullptr);
}

void ZorvUtils::hideSidebarWidget() { DestroyRef(sideBarWidget); }

void ZorvUtils::showSidebarPanel() {
  showLog("调用侧边栏弹窗");
  if (!isShowSidebarWidget()) return;
  ZorvUtils* self = instance.Get();
  if (!self || !self->sideBarPanelPrefab) {
    showLog("warn:未找到预制体 sideBarPanel, 请查看CommonUtils组件上是否赋值!", ZorvLogType::Warn);
    return;
  }
  engine::GameObject* panel = self->sideBarPanelPrefab(self->scene());
  DestroyRef(sideBarPanel);
  if (!panel) return;
  panel->transform().SetParent(&self->GetAdCanvas()->transform(), false);
  sideBarPanel = panel;
}

void ZorvUtils::checkCanSidebar(const std::function<void(bool)>& callback) {
  // Without a tool the answer is false, so a caller waiting on the callback is not left hanging.
  if (zorvTool)
    zorvTool->checkCanSidebar(callback);
  else if (callback)
    callback(false);
}

void ZorvUtils::claimSidebar(const std::function<void(bool)>& callback) {
  if (zorvTool)
    zorvTool->claimSidebar(callback);
  else if (callback)
    callback(false);
}

// ---- shortcut ----------------------------------------------------------------------------

bool ZorvUtils::canShortcut() { return commonIsInit && zorvTool && zorvTool->canShortcut(); }

bool ZorvUtils::isShowShortcutWidget() {
  // Until the readiness gate opens the answer is false, even in debug runs, where a missing key
  // would otherwise show the widget.
  if (!commonIsInit) return false;
  return getConfigBooleanValue("is_desktop", PlatUtils::isDebug());
}

void ZorvUtils::ShowShortcutWidget(const ZorvAdParame* parame, std::function<void(bool)> callback) {
  if (!isShowShortcutWidget()) {
    showLog("warn:不显示创建桌面图标", ZorvLogType::Warn);
    return;
  }
  callback_desktop = [callback](bool ok) {
    // A failure is passed on each time and leaves the day unclaimed, so the user can try again. A
    // success is reported once a day; a repeat on the same day returns silently, with neither true
    // nor false.
    if (!ok) {
      if (callback) callback(false);
      return;
    }
    if (checkShortcutClaimed()) return;
    ZORVLocalStorage::setStringItem(ZorvConstant::ST_SHORTCUT_REWARD, TodayText());
    if (auto* w = shortcutWidget.Get())
      if (auto* c = w->GetComponent<ShortCutWidget>()) c->RefreshBadge();
    if (callback) callback(true);
  };
  ZorvUtils* self = instance.Get();
  if (!self || !self->shortcutWidgetPrefab) {
    showLog("warn:未找到预制体 ShortcutWidget, 请查看CommonUtils组件上是否赋值！", ZorvLogType::Warn);
    return;
  }
  engine::GameObject* widget = self->shortcutWidgetPrefab(self->scene());
  DestroyRef(shortcutWidget);
  if (!widget) return;
  shortcutWidget = widget;
  PlaceDailyWidget(widget, parame);
}

void ZorvUtils::HideShortcutWidget() { DestroyRef(shortcutWidget); }

void ZorvUtils::createShortcut() {
  if (zorvTool) zorvTool->createShortcut();
}

// ---- more games --------------------------------------------------------------------------

bool ZorvUtils::isShowMoreGamesWidget() {
  // The order matters: the configuration is read only once the layer is ready and on Android, and
  // a missing key keeps the widget hidden.
  const bool show = commonIsInit && PlatUtils::isAndroid() && getConfigBooleanValue("is_more_game", false);
  if (!show) showLog("warn:更多游戏挂件组件不显示！", ZorvLogType::Warn);
  return show;
}

void ZorvUtils::showMoreGamesWidget(const ZorvAdParame* adParame) {
  if (!openAd) return;
  showLog("showMoreGamesWidget #adParame=" + (adParame ? adParame->ToString() : std::string("null")));
  if (!adParame) {
    showLog("erro , 传入节点的参数异常", ZorvLogType::Error);
    return;
  }
  if (!isShowMoreGamesWidget()) return;
  ZorvUtils* self = instance.Get();
  if (!self || !self->moreGamesWidgetPrefab) {
    showLog("erro , 更多游戏挂件预制体不存在！", ZorvLogType::Error);
    return;
  }
  DestroyRef(moreGamesWidget);
  engine::GameObject* widget = self->moreGamesWidgetPrefab(self->scene());
  if (!widget) return;
  setNodeTransform(widget, *adParame);
  moreGamesWidget = widget;
}

void ZorvUtils::hideMoreGamesWidget() {
  // In the ads-closed mode this returns without touching the ref, unlike the sidebar and shortcut
  // hides, which clear theirs in every mode.
  if (!openAd) return;
  showLog("warn:隐藏更多游戏挂件！", ZorvLogType::Warn);
  DestroyRef(moreGamesWidget);
}
