// The root of the maker's platform layer: a component on the persistent object
// "ZorvUtilsPar/ZorvUtils" whose state is process-wide, so every layer class reaches it
// without a reference. The game's start-up calls LaunchAdCompent once; from then on the
// game talks to the layer through the static facade below and ZorvUtils::adManager.
//
// Start-up: LaunchAdCompent activates the component, whose Awake loads and validates the
// local configuration ("ZorvConfig/configs"), creates the platform tool and the ad
// manager and starts the tool. Every feature waits for the readiness gate
// (commonIsInit): on Android the tool opens it at once; in the editor after the login
// and the privacy consent. Callbacks registered before readiness are queued and run
// once, in order, when it opens. With openAd false (the master switch) nothing is read
// and every feature answers its closed default; a rewarded video then succeeds at once.
//
// Everything runs on the main loop.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "sdk/ad/zorv_ad_manager.h"
#include "sdk/ad/zorv_ad_parame.h"
#include "sdk/platform/zorv_common_config.h"
#include "sdk/platform/zorv_tool.h"
#include "sdk/platform/native_message_receiver.h"
#include "sdk/platform/zorv_log_type.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

class HttpRequestCallBack;

class ZorvUtils : public engine::Component, public NativeMessageReceiver {
 public:
  using Action = std::function<void()>;
  /// A widget "template": builds the widget's object tree in the scene (inactive
  /// parents allowed) and returns its root. Empty means the template is not set.
  using Prefab = std::function<engine::GameObject*(engine::Scene&)>;

  // ---- process-wide state -------------------------------------------------------
  static inline std::string version = "2.3.4";
  /// Master switch of the layer (the build option BATHLINE_OPEN_AD): false runs the
  /// ads-closed mode.
  static bool openAd;
  static inline bool show_log_to_console = true;
  static inline bool is_show_log_view = false;
  static inline bool commonIsInit = false;
  /// Milliseconds since 1970-01-01 UTC when the component was created.
  static inline int64_t luanch_time = 0;
  static inline engine::Ref<ZorvUtils> instance;
  static inline std::unique_ptr<ZorvAdManager> adManager;
  static inline std::unique_ptr<ZorvTool> zorvTool;
  static inline std::unique_ptr<ZorvCommonConfig> config;
  /// The live server configuration every typed lookup reads; a login answer replaces it.
  static inline std::optional<nlohmann::ordered_json> configJsonData;
  static inline std::optional<nlohmann::ordered_json> onShowDate;
  static inline std::vector<Action> serverInitEvents;
  static inline bool isReportScene = true;
  static inline std::vector<std::string> logArray;
  static inline engine::Ref<engine::GameObject> logOutView;
  static inline std::unique_ptr<std::map<std::string, std::function<void(bool, const std::string&)>>> jsCallbackDict;

  // Live widgets and their callbacks (privacy, sidebar, shortcut, more games).
  static inline engine::Ref<engine::GameObject> privacyWidget, privacyPanel, shortcutWidget, sideBarWidget,
      sideBarPanel, moreGamesWidget;
  static inline std::vector<Action> privacyPanelCloseEvents;
  static inline std::function<void(bool)> callback_desktop;
  static inline Action callback_sidebar;

  // ---- per-component settings: the widget templates and the live simulated ads ----
  Prefab logViewPrefab, privacyWidgetPrefab, privacyPanelPrefab, moreGamesWidgetPrefab, nativeBannerPrefab,
      nativeIntersitialPrefab, nativeIconPrefab, shortcutWidgetPrefab, sideBarWidgetPrefab, sideBarPanelPrefab;
  engine::Ref<engine::GameObject> nativeBannerAd, nativeIntersitialAd, nativeIconAd;

  ZorvUtils();

  // ---- start-up and the readiness gate ------------------------------------------
  /// Starts the layer once per process; a second call (a reloaded scene with its own
  /// "ZorvUtilsPar") destroys the duplicate. Creates "ZorvUtilsPar" with an inactive
  /// child "ZorvUtils" when the active scene holds none.
  static void LaunchAdCompent();
  static void initAdManagerAndTool();
  /// Runs action now when the layer is ready, else queues it; dropped when ads are
  /// closed or before the tool exists.
  static void registerServerInitEvent(Action action);
  /// Opens the gate (once for the run) and runs the queue in registration order.
  void emitServerInit();
  static bool checkCommonIsInit();

  // ---- configuration lookups (defaults at once, silently, when ads are closed) ----
  static bool checkConfigHashKey(const std::string& key);
  static std::string getConfigStrValue(const std::string& key, const std::string& defaultValue);
  static int getConfigIntValue(const std::string& key, int defaultValue);
  static float getConfigFloatValue(const std::string& key, float defaultValue);
  static bool getConfigBooleanValue(const std::string& key, bool defaultValue);
  static nlohmann::ordered_json getConfigJsonArryValue(const std::string& key);

  // ---- logging ----------------------------------------------------------------------
  /// The layer's one log function: "[ZorvCommon]:" + message to the console (warnings
  /// and errors to the error log), the on-screen view when on, else the buffer while
  /// the gate is closed.
  static void showLog(const std::string& message, ZorvLogType logType = ZorvLogType::Info);

  // ---- native-side messages (delivered to the object named "ZorvUtils") -------------
  void showLogCall(const std::string& message);
  void onShowCallBack(const std::string& result);
  void rewardVideoAdCallBack(const std::string& result);
  void OnJsWebRequestCallback(const std::string& cbObj);
  void ReceiveNativeMessage(const std::string& method, const std::string& argument) override;

  // ---- time, ids, device ------------------------------------------------------------
  /// Now in milliseconds since 1970-01-01 UTC: the wall clock at process start plus
  /// the engine's real (virtual, when headless) time, so headless runs repeat.
  static int64_t ConvertDateTimeToLong();
  /// Replaces the clock (tests); an empty function restores the default.
  static void SetClock(std::function<int64_t()> clock);
  static std::string agenerteUUID();
  static float GetSystemTotalMemorySize();
  static void exitGame();
  static void platLogin(const std::function<void()>& suc, const std::function<void()>& fail);
  static void showZorvRealNameAuthPanel();
  static void Vibrate(int64_t milliseconds);
  static void PreserveAndroidPhoneVibrationPermission();
  static bool isShowGoodReview();
  static void GoToAppShopGoodReview();
  static void reportScene();
  static void goMiniGame(const std::string& gameId);
  static std::string kyxSystemInfo() { return {}; }
  static void showLoadPageWechatInterstitialAd(const std::string& id, const Action& closeAdOrLoadFailAction);

  // Mini-game platform hooks: nothing on the live platforms.
  static void KyxEventAd(const std::string&) {}
  static void KyxEventAdWithObj(const std::string&) {}
  static void showKyxRewardVideo() {}
  static void showKyxBannerAd(int) {}
  static void showKyxIntersititialAd(int) {}
  static void hideKyxBannerAd() {}
  static void showKyxCustomAd(const std::string&) {}
  static void hideKyxCustomAd(int) {}
  static void FixedWeChatInputSystem() {}
  static void showKyxSidebar() {}

  // ---- HTTP (routines on the live component) --------------------------------------
  static void sendGetRequest(const std::string& url, std::shared_ptr<HttpRequestCallBack> callBack);
  static void sendPostRequest(const std::string& url, std::map<std::string, std::string> form,
                              std::shared_ptr<HttpRequestCallBack> callBack);
  static void SendWebRequestByJs(const std::string& url, const std::string& jsonData,
                                 std::function<void(bool, const std::string&)> callBack);

  // ---- the shared canvas and widget placement -------------------------------------
  engine::GameObject* GetAdCanvas();
  static void setNodeTransform(engine::GameObject* gameObject, const ZorvAdParame& adParame);

  // ---- simulated native ads (editor) --------------------------------------------
  engine::GameObject* createNativeBanner();
  void destroyBanner();
  engine::GameObject* createNativeIntersitial();
  engine::GameObject* createNativeIcon(const ZorvAdParame& param);
  void destroyNativeIcon();

  // ---- privacy consent, privacy widget -----------------------------------------------
  static bool isShowPrivacyPanel();
  static void showPrivacyPanel(bool isPrivacyWidgetClick);
  /// Runs action when the user has agreed (now, or when the panel's "BtnOK" is pressed).
  static void registerPrivacyPanelCloseEvent(Action action);
  static void emitPrivacyEvent();
  static bool isShowPrivacyWidget();
  static void showPrivacyWidget(const ZorvAdParame* adParame);
  static void hidePrivacyWidget();

  // ---- sidebar, shortcut, more games -----------------------------------------------
  static bool isShowSidebarWidget();
  static void showSidebarWidget(const ZorvAdParame* parame, Action callback);
  static void hideSidebarWidget();
  static void showSidebarPanel();
  static void checkCanSidebar(const std::function<void(bool)>& callback);
  static void claimSidebar(const std::function<void(bool)>& callback);
  static bool checkSidebarClaimed();
  static bool canShortcut();
  static bool isShowShortcutWidget();
  static void ShowShortcutWidget(const ZorvAdParame* parame, std::function<void(bool)> callback);
  static void HideShortcutWidget();
  static void createShortcut();
  static bool checkShortcutClaimed();
  static bool isShowMoreGamesWidget();
  static void showMoreGamesWidget(const ZorvAdParame* adParame);
  static void hideMoreGamesWidget();
  /// Today's local date as short text ("2026-12-24"), the daily claims' stamp.
  static std::string TodayText();
  /// Replaces today's date (tests); empty restores the clock's date.
  static void SetToday(std::string today);

  /// Forgets every piece of process-wide state (tests; a fresh run).
  static void ResetState();

  void Awake() override;
  void OnDestroy() override;

 private:
  static std::optional<nlohmann::ordered_json> loadConfig();
  static void PrintToLogView(const std::string& line);
  static void PlaceDailyWidget(engine::GameObject* widget, const ZorvAdParame* parame);
  static inline std::function<int64_t()> clock_;
  static inline std::string today_;
};
