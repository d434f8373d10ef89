/*
 * Starts the layer and then serves configuration, logging, native messages and ad placement to the
 * rest of the program. LaunchAdCompent activates the component, Awake loads the configuration,
 * builds the ad manager and tool and calls the tool's init, and emitServerInit opens a gate that
 * releases the work queued by registerServerInitEvent. The lookups read the shared configJsonData
 * and fall back to the caller's default. Messages from the native side enter through
 * ReceiveNativeMessage, which picks the handler by name. Nearly all of this state is static and
 * outlives a scene, so ResetState puts it back by hand.
 */
#include "sdk/platform/zorv_utils.h"

#include <fmt/format.h>

#include <charconv>
#include <chrono>
#include <fstream>
#include <random>

#include "engine/assets/asset_loader.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/native_bridge.h"
#include "engine/render/screen.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event_system.h"
#include "sdk/ad/zorv_ad_manager.h"
#include "sdk/net/http_request_call_back.h"
#include "sdk/net/zorv_http_request.h"
#include "sdk/platform/android_java_class_helper.h"
#include "sdk/platform/plat_utils.h"
#include "sdk/platform/zorv_common_config.h"
#include "sdk/platform/zorv_settings.h"
#include "sdk/platform/zorv_tool.h"
#include "sdk/platform/zorv_tool_debug.h"
#include "sdk/platform/zorv_tool_native_android.h"
#include "sdk/storage/zorv_local_storage.h"
#include "sdk/widgets/log_view.h"
#include "sdk/widgets/zorv_widget_prefabs.h"

using nlohmann::ordered_json;

namespace {

const char* kConfigAddress = "ZorvConfig/configs";

// The text of a configuration value as the lookups parse it: a string's own text,
// "True"/"False" for booleans, the JSON text of anything else.
std::string ValueText(const ordered_json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return v.get<bool>() ? "True" : "False";
  return v.dump();
}

std::string Trim(std::string s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  // Empty or all-blank text has no first character to keep, and substr would throw if given npos.
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

std::string Lower(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes of UTF-8 text can be.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The configuration as logged: the cipher settings never reach the log.
ordered_json Redacted(const ordered_json& data) {
  if (!data.is_object()) return data;
  ordered_json out = ordered_json::object();
  for (auto it = data.begin(); it != data.end(); ++it) {
    if (ZorvSettings::IsSecretKey(it.key())) {
      out[it.key()] = "***";
    } else if (it.key() == "settings") {
      // The settings section gets the same treatment one level down; other nested values are
      // copied as they stand.
      out[it.key()] = Redacted(it.value());
    } else {
      out[it.key()] = it.value();
    }
  }
  return out;
}

// Returns a pointer into configJsonData, or null when there is no configuration object or no such
// key. It stays valid only until the configuration is replaced or reset, so use it at once and do
// not store it.
const ordered_json* Lookup(const std::string& key) {
  if (!ZorvUtils::configJsonData || !ZorvUtils::configJsonData->is_object()) return nullptr;
  auto it = ZorvUtils::configJsonData->find(key);
  return it == ZorvUtils::configJsonData->end() ? nullptr : &*it;
}

int64_t StartEpochMs() {
  // The system clock is read once, on the first call; later calls return the same number.
  static const int64_t start =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  return start;
}

}  // namespace

#ifndef BATHLINE_OPEN_AD
// A build may define this as 0 to start with ads off. ResetState goes back to the same value.
#define BATHLINE_OPEN_AD 1
#endif
bool ZorvUtils::openAd = BATHLINE_OPEN_AD;

ZorvUtils::ZorvUtils() { ZorvWidgetPrefabs::InstallDefaults(*this); }

// ---- start-up ---------------------------------------------------------------------

void ZorvUtils::LaunchAdCompent() {
  engine::Scene* scene = engine::Scene::Active();
  if (!scene) {
    engine::Log::Error("[ZorvCommon]:LaunchAdCompent: no active scene");
    return;
  }
  // A scene may bring its own copy of the object. The first one is kept across scenes and started;
  // a later one is destroyed further down because instance is already set.
  engine::GameObject* par = scene->Find("ZorvUtilsPar");
  if (!par) {
    // The scene does not carry the layer's object: build it as the scene would.
    par = scene->CreateGameObject("ZorvUtilsPar");
    engine::GameObject* child = scene->CreateGameObject("ZorvUtils", &par->transform());
    // Deactivated before the component is added, so that Awake waits until the object is activated
    // on purpose.
    child->SetActive(false);
    child->AddComponent<ZorvUtils>();
  }
  engine::Transform* childTransform = par->transform().Find("ZorvUtils");
  engine::GameObject* child = childTransform ? &childTransform->gameObject() : nullptr;
  const bool first = !instance;
  if (first) {
    scene->DontDestroyOnLoad(par);
    // The new name keeps a later launch from finding the live object under "ZorvUtilsPar" and
    // destroying it as a duplicate.
    par->SetName("ZorvUtilsPar_Instance");
  }
  if (!first) {
    scene->Destroy(par);
    return;
  }
  if (!child || !child->GetComponent<ZorvUtils>()) {
    engine::Log::Error("[ZorvCommon]:LaunchAdCompent: 'ZorvUtilsPar' has no child 'ZorvUtils' with the component");
    return;
  }
  if (openAd) {
    child->SetActive(true);  // Awake runs the initialisation
    return;
  }
  engine::Log::Info("广告已关闭，启动关闭广告模式");
  // The object stays inactive and Awake does not run, so instance is set by hand. No configuration
  // is loaded; the manager and tool exist, and the lookups return their defaults.
  instance = child->GetComponent<ZorvUtils>();
  initAdManagerAndTool();
}

void ZorvUtils::Awake() {
  luanch_time = ConvertDateTimeToLong();
  if (instance) return;
  showLog("卓沃广告组件， 版本：" + version, ZorvLogType::Info);
  // Must be set before the tool's init, which on Android opens the gate through instance.
  instance = this;
  // Must exist before loadConfig, which stores tavo_app_id in it.
  config = std::make_unique<ZorvCommonConfig>();
  configJsonData = loadConfig();
  // Two cases end here: an empty optional means no usable file, and a JSON null means the editor's
  // file has no "test" section. The manager and tool are still built so that later calls find
  // them, but the tool's init is skipped and this path leaves the gate closed.
  if (!configJsonData || !config->init_local_config(&*configJsonData)) {
    showLog("本地配置验证失败，请先检查本地配置！", ZorvLogType::Error);
    initAdManagerAndTool();
    return;
  }
  showLog("本地配置文件：" + Redacted(*configJsonData).dump(), ZorvLogType::Info);
  initAdManagerAndTool();
  zorvTool->init(*configJsonData);
  // If init has already opened the gate, as on Android, the action runs inside this call;
  // otherwise it waits for emitServerInit.
  registerServerInitEvent([] {
    showLog("组件配置初始化完成，执行广告配置初始化！", ZorvLogType::Info);
    if (adManager) adManager->initAdConfig();
  });
}

void ZorvUtils::OnDestroy() {
  // Destroying a duplicate must not clear the pointer to the live component.
  if (instance.Get() == this) instance.Reset();
}

std::optional<ordered_json> ZorvUtils::loadConfig() {
  // The result is what the lookups will read: on Android the whole file without "settings", in the
  // editor the "test" section alone. An empty optional means the file is unusable.
  std::string error;
  auto asset = engine::AssetLoader::Instance().LoadNow(kConfigAddress, error);
  ordered_json root;
  if (asset) {
    // The last argument turns parse exceptions off. Bad text gives a discarded value, which is
    // replaced by null so that the object checks below treat it like a missing file.
    root = ordered_json::parse(asset->text, nullptr, false);
    if (root.is_discarded()) {
      showLog(fmt::format("{} is not valid JSON", kConfigAddress), ZorvLogType::Error);
      root = nullptr;
    }
  } else {
    showLog(fmt::format("{} could not be loaded: {}", kConfigAddress, error), ZorvLogType::Error);
  }
  if (root.is_object()) {
    // Done before the platforms part ways, so both get the settings, and before Android erases the
    // section.
    if (auto it = root.find("settings"); it != root.end()) ZorvSettings::Load(*it);
  }
  if (PlatUtils::isAndroid()) {
    // Nothing secret is logged: the cipher settings are left out of the text.
    showLog("获取到原生端服务器配置:" + (asset && root.is_object() ? Redacted(root).dump() : std::string()));
    if (!root.is_object()) return std::nullopt;
    // The layer's settings (secrets among them) are not server configuration: no
    // lookup can reach, or log, them.
    root.erase("settings");
    return root;
  }
  const bool hasAppId =
      root.is_object() && root.contains("other") && root["other"].is_object() && root["other"].contains("tavo_app_id");
  if (!hasAppId) {
    engine::Log::Error("tavo_app_id 未配置！组件不执行初始化！");
    return std::nullopt;
  }
  config->otherConfig->tavo_app_id = ValueText(root["other"]["tavo_app_id"]);
  // A JSON null, unlike an empty optional, goes on to init_local_config, which logs it and refuses
  // it.
  if (!root.contains("test")) return ordered_json(nullptr);
  return root["test"];
}

void ZorvUtils::initAdManagerAndTool() {
  adManager = std::make_unique<ZorvAdManager>();
  // The choice follows the current platform value and not the build macro, so a test that wants
  // the Android tool must call SetPlatform before this runs.
  if (PlatUtils::isAndroid()) {
    showLog("当前平台为： Android", ZorvLogType::Info);
    zorvTool = std::make_unique<ZorvToolNativeAndroid>();
  } else {
    showLog("当前平台为： 编辑器", ZorvLogType::Info);
    zorvTool = std::make_unique<ZorvToolDebug>();
  }
}

// ---- readiness gate -----------------------------------------------------------------

void ZorvUtils::registerServerInitEvent(Action action) {
  // An action is dropped when ads are off or no tool exists yet, runs inside this call when the
  // gate is open, and is queued otherwise.
  if (!openAd) return;
  if (!zorvTool) {
    showLog("组件未完成基础初始化，不执行回调监听", ZorvLogType::Info);
    return;
  }
  if (commonIsInit) {
    if (action) action();
    return;
  }
  serverInitEvents.push_back(std::move(action));
}

void ZorvUtils::emitServerInit() {
  showLog("组件初始化成功！", ZorvLogType::Info);
  // Set before the callbacks run, so checkCommonIsInit already answers true inside them.
  commonIsInit = true;
  // A callback may register another; that one runs at once (the gate is open).
  std::vector<Action> due;
  // The swap leaves the shared list empty, so the loop walks a list that callbacks cannot grow,
  // and a second emit does not repeat these actions.
  due.swap(serverInitEvents);
  for (auto& a : due) {
    if (a) a();
  }
}

bool ZorvUtils::checkCommonIsInit() {
  if (!commonIsInit) showLog("组件未初始化成功！", ZorvLogType::Info);
  return commonIsInit;
}

// ---- typed lookups ------------------------------------------------------------------

bool ZorvUtils::checkConfigHashKey(const std::string& key) { return Lookup(key) != nullptr; }

std::string ZorvUtils::getConfigStrValue(const std::string& key, const std::string& defaultValue) {
  // With ads off the default comes back without a lookup or a log line; the other typed lookups
  // start the same way.
  if (!openAd) return defaultValue;
  if (const ordered_json* v = Lookup(key)) {
    const std::string value = ValueText(*v);
    showLog("服务器包含字段: " + key + "，返回值: " + value, ZorvLogType::Info);
    return value;
  }
  showLog("服务器不包含字段: " + key + "，返回本地默认值: " + defaultValue, ZorvLogType::Info);
  return defaultValue;
}

// A server value that is not a number of the asked type is a malformed configuration:
// it is logged and the default stands, so a bad remote value cannot stop the game.
int ZorvUtils::getConfigIntValue(const std::string& key, int defaultValue) {
  if (!openAd) return defaultValue;
  const ordered_json* v = Lookup(key);
  if (!v) {
    showLog("配置中没有" + key + "参数！", ZorvLogType::Info);
    return defaultValue;
  }
  // Strings and numbers take the same path: the text " 12 " and the number 12 both give 12.
  const std::string text = Trim(ValueText(*v));
  int value = 0;
  const char* b = text.data();
  const char* e = b + text.size();
  // from_chars accepts a leading minus but not a plus.
  if (!text.empty() && *b == '+') ++b;
  auto [ptr, ec] = std::from_chars(b, e, value);
  // The whole text must be used up: "12abc" and 12.5 both stop after 12 and give the default. A
  // number too large for int is reported through ec and ends the same way.
  if (text.empty() || ec != std::errc() || ptr != e) {
    showLog("配置字段格式错误: " + key + " = " + text + "，不是整数，返回默认值: " + std::to_string(defaultValue),
            ZorvLogType::Error);
    return defaultValue;
  }
  showLog("服务器包含字段: " + key + "，返回值: " + std::to_string(value), ZorvLogType::Info);
  return value;
}

float ZorvUtils::getConfigFloatValue(const std::string& key, float defaultValue) {
  if (!openAd) return defaultValue;
  const ordered_json* v = Lookup(key);
  if (!v) {
    showLog("配置中没有" + key + "参数！", ZorvLogType::Info);
    return defaultValue;
  }
  const std::string text = Trim(ValueText(*v));
  float value = 0.0f;
  const char* b = text.data();
  const char* e = b + text.size();
  if (!text.empty() && *b == '+') ++b;
  // from_chars ignores the locale, so the decimal separator is a point on every device. Exponents
  // are accepted: 1.5e2 gives 150. The whole-text rule of the integer lookup applies here too.
  auto [ptr, ec] = std::from_chars(b, e, value);
  if (text.empty() || ec != std::errc() || ptr != e) {
    showLog(fmt::format("配置字段格式错误: {} = {}，不是数字，返回默认值: {}", key, text, defaultValue),
            ZorvLogType::Error);
    return defaultValue;
  }
  showLog(fmt::format("服务器包含字段: {}，返回值: {}", key, value), ZorvLogType::Info);
  return value;
}

bool ZorvUtils::getConfigBooleanValue(const std::string& key, bool defaultValue) {
  if (!openAd) return defaultValue;
  const ordered_json* v = Lookup(key);
  if (!v) {
    showLog("配置中没有" + key + "参数！", ZorvLogType::Info);
    return defaultValue;
  }
  // JSON true, "TRUE" and " true " all count as true. The numbers 1 and 0 are not accepted and
  // give the default.
  const std::string text = Lower(Trim(ValueText(*v)));
  if (text != "true" && text != "false") {
    showLog(fmt::format("配置字段格式错误: {} = {}，不是布尔值，返回默认值: {}", key, ValueText(*v),
                        defaultValue ? "True" : "False"),
            ZorvLogType::Error);
    return defaultValue;
  }
  const bool value = text == "true";
  showLog("服务器包含字段: " + key + "，返回值: " + (value ? "True" : "False"), ZorvLogType::Info);
  return value;
}

ordered_json ZorvUtils::getConfigJsonArryValue(const std::string& key) {
  if (!openAd) return ordered_json();
  if (const ordered_json* v = Lookup(key)) {
    showLog("服务器包含字段: " + key + "，返回值: " + v->dump(), ZorvLogType::Info);
    // A copy of the value as it stands, with no check that it is an array. A missing key gives
    // JSON null instead.
    return *v;
  }
  showLog("配置中没有" + key + "参数！", ZorvLogType::Info);
  return ordered_json();
}

// ---- logging --------------------------------------------------------------------------

void ZorvUtils::showLog(const std::string& message, ZorvLogType logType) {
  if (show_log_to_console) {
    const std::string line = "[ZorvCommon]:" + message;
    if (logType == ZorvLogType::Info) {
      engine::Log::Info(line);
    } else {
      // Warnings share the error channel; only Info is printed as information.
      engine::Log::Error(line);
    }
  }
  if (is_show_log_view) {
    std::vector<std::string> buffered;
    // Lines kept from before the view was switched on go out first, in their original order. The
    // swap empties the buffer, so they are printed once.
    buffered.swap(logArray);
    for (const auto& l : buffered) PrintToLogView(l);
    PrintToLogView(message);
    return;
  }
  // Buffering stops when the gate opens, which keeps logArray from growing for the whole run.
  // Lines already in it stay until the view is switched on.
  if (commonIsInit) return;
  logArray.push_back(message);
}

void ZorvUtils::PrintToLogView(const std::string& line) {
  engine::Scene* scene = engine::Scene::Active();
  ZorvUtils* self = instance.Get();
  // The view is built on first use and remembered in logOutView. Without an active scene, a live
  // instance or a prefab nothing is built, and the line is dropped at the check below.
  if (!logOutView && scene && self && self->logViewPrefab) {
    engine::GameObject* canvasLog = scene->Find("CanvasLog");
    if (!canvasLog) {
      canvasLog = scene->CreateGameObject("CanvasLog");
      auto* canvas = canvasLog->AddComponent<engine::Canvas>();
      canvas->renderMode = engine::Canvas::RenderMode::ScreenSpaceOverlay;
      // Above the 1000 of the ad canvas, so the log is drawn over the ads.
      canvas->SetSortingOrder(32767);
      canvasLog->AddComponent<engine::CanvasScaler>();
      canvasLog->AddComponent<engine::GraphicRaycaster>();
      engine::RectTransform::GetOrAdd(*canvasLog);
      scene->DontDestroyOnLoad(canvasLog);
    }
    engine::GameObject* view = self->logViewPrefab(*scene);
    if (view) {
      view->transform().SetParent(&canvasLog->transform(), false);
      auto& rt = engine::RectTransform::GetOrAdd(*view);
      const bool wide = engine::Screen::width() > engine::Screen::height();
      // The width stays that of the prefab; the height is 600 in landscape and 1000 in portrait or
      // on a square screen.
      rt.SetSizeDelta({rt.sizeDelta().x, wide ? 600.0f : 1000.0f});
      logOutView = view;
    }
  }
  if (!logOutView) return;
  if (auto* v = logOutView->GetComponent<LogView>()) v->showLog(line);
}

// ---- native messages --------------------------------------------------------------------

void ZorvUtils::showLogCall(const std::string& message) {
  // The native side sends JSON text, so a quoted string is unwrapped before it is logged, while an
  // object is logged as JSON. Text that does not parse is logged raw.
  ordered_json j = ordered_json::parse(message, nullptr, false);
  if (j.is_discarded()) {
    showLog("showLogCall: not JSON: " + message, ZorvLogType::Warn);
    return;
  }
  showLog(ValueText(j), ZorvLogType::Info);
}

void ZorvUtils::onShowCallBack(const std::string& result) {
  showLog("onShowCallBack result：" + result, ZorvLogType::Info);
  ordered_json j = ordered_json::parse(result, nullptr, false);
  if (j.is_discarded()) {
    showLog("onShowCallBack: not JSON, ignored", ZorvLogType::Error);
    return;
  }
  // Assigned only after a successful parse, so a malformed message leaves the previous value in
  // place.
  onShowDate = std::move(j);
}

void ZorvUtils::rewardVideoAdCallBack(const std::string& result) {
  showLog("rewardVideoAdCallBack result：" + result, ZorvLogType::Info);
  if (adManager) adManager->rewardVideoAdCallBack(result);
}

void ZorvUtils::OnJsWebRequestCallback(const std::string& cbObj) {
  ordered_json j = ordered_json::parse(cbObj, nullptr, false);
  // A malformed message or one without the key gives an empty id. SendWebRequestByJs gives its ids
  // a prefix, so an empty one matches none of them and the message ends at the next check.
  std::string id = j.is_object() && j.contains("callbackId") ? ValueText(j["callbackId"]) : std::string();
  if (!jsCallbackDict || !jsCallbackDict->contains(id)) {
    showLog("OnJsWebRequestCallback: 没有回调函数", ZorvLogType::Info);
    return;
  }
  // Accepts JSON true as well as the text "true" in any case; a missing field counts as failure.
  const bool success = j.contains("success") && Lower(ValueText(j["success"])) == "true";
  const std::string result = j.contains("result") ? ValueText(j["result"]) : std::string();
  // Moved out and erased before the call, so a request is answered at most once and the callback
  // can start a new one without disturbing the entry in use.
  auto callback = std::move((*jsCallbackDict)[id]);
  jsCallbackDict->erase(id);
  if (callback) callback(success, result);
}

void ZorvUtils::ReceiveNativeMessage(const std::string& method, const std::string& argument) {
  // Names are compared exactly and are a contract with the native side: renaming one here sends
  // its messages to the unknown branch, where they are just logged.
  if (method == "showLogCall") {
    showLogCall(argument);
  } else if (method == "onShowCallBack") {
    onShowCallBack(argument);
  } else if (method == "rewardVideoAdCallBack") {
    rewardVideoAdCallBack(argument);
  } else if (method == "OnJsWebRequestCallback") {
    OnJsWebRequestCallback(argument);
  } else {
    showLog("unknown native message: " + method, ZorvLogType::Warn);
  }
}

// ---- time, ids, device ---------------------------------------------------------------------

int64_t ZorvUtils::ConvertDateTimeToLong() {
  // A clock set through SetClock replaces the whole calculation, which lets a caller control time.
  if (clock_) return clock_();
  // Milliseconds since the Unix epoch, moved on by the engine's real time, so changing the device
  // clock during a run does not shift it. A start of 1000000 and 2.5 seconds give 1002500.
  return StartEpochMs() + static_cast<int64_t>(engine::Time::realtimeSinceStartup() * 1000.0);
}

void ZorvUtils::SetClock(std::function<int64_t()> clock) { clock_ = std::move(clock); }

std::string ZorvUtils::agenerteUUID() {
  static std::random_device device;
  static std::mt19937_64 rng(device());
  uint64_t hi = rng(), lo = rng();
  // Each mask clears the bits that the OR then sets. The 13th hex digit comes out as 4 and the
  // 17th as 8, 9, a or b.
  hi = (hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
  lo = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;  // variant 1
  // Zero padding guarantees 32 digits, which SendWebRequestByJs relies on when it cuts the text by
  // position.
  return fmt::format("{:016x}{:016x}", hi, lo);
}

float ZorvUtils::GetSystemTotalMemorySize() {
  std::ifstream in("/proc/meminfo");
  std::string label;
  long long kib = 0;
  // The first line of the file should read "MemTotal:" and a number of KiB. If the file is missing
  // or starts differently, the answer is 0, meaning unknown.
  if (in >> label >> kib && label == "MemTotal:") {
    const double gib = static_cast<double>(kib) / 1024.0 / 1024.0;
    // Rounds to two decimals by way of text: 3906250 KiB is 3.7253 GiB and returns 3.73.
    return std::stof(fmt::format("{:.2f}", gib));
  }
  return 0.0f;
}

void ZorvUtils::exitGame() {
  if (openAd && zorvTool) zorvTool->exitGame();
}

void ZorvUtils::platLogin(const std::function<void()>& suc, const std::function<void()>& fail) {
  // Without a tool neither callback is called, so the caller must not count on an answer before
  // start-up.
  if (zorvTool) zorvTool->platLogin(suc, fail);
}

void ZorvUtils::showZorvRealNameAuthPanel() {
  if (!openAd) return;
  if (!PlatUtils::isAndroid()) {
    showLog("当前平台不显示实名弹窗！", ZorvLogType::Info);
    return;
  }
  // The default of 0 lets the panel show when the key is missing; only a negative server value
  // hides it.
  if (getConfigIntValue("zorv_game_real_name", 0) < 0) {
    showLog("服务器配置不显示实名弹窗！", ZorvLogType::Info);
    return;
  }
  if (zorvTool) zorvTool->showZorvRealNameAuthPanel();
}

void ZorvUtils::Vibrate(int64_t milliseconds) {
  if (!PlatUtils::isAndroid()) return;
  // With ads off the tool is bypassed and the system vibrator is called directly, so the game can
  // still vibrate.
  if (openAd) {
    if (zorvTool) zorvTool->vibrateToTime(static_cast<int>(milliseconds));
    return;
  }
  AndroidJavaClassHelper::CallSystemVibrator(milliseconds);
}

void ZorvUtils::PreserveAndroidPhoneVibrationPermission() {
  if (PlatUtils::isAndroid()) AndroidJavaClassHelper::CallSystemVibrator(-1);
}

bool ZorvUtils::isShowGoodReview() {
  if (!openAd || !PlatUtils::isAndroid()) return false;
  // The default of -1 keeps the prompt off unless the server sends a positive interval.
  const int interval = getConfigIntValue("show_good_review_interval", -1);
  if (interval <= 0) return false;
  const int count = ZORVLocalStorage::getIntItem("levelComplateCount", 0);
  const std::string mark = ZORVLocalStorage::getStringItem("can_show_good_review", "");
  // With an interval of 5, the first call at a count of 5 or more answers true and stores a mark;
  // while that mark is there, later calls answer false. Asking therefore uses up the prompt, so
  // call this only when ready to show it.
  if (count >= interval && mark.empty()) {
    ZORVLocalStorage::setStringItem("can_show_good_review", "show_good_review");
    return true;
  }
  return false;
}

void ZorvUtils::GoToAppShopGoodReview() {
  if (openAd && PlatUtils::isAndroid() && zorvTool) zorvTool->showGoodReview();
}

void ZorvUtils::reportScene() {
  if (isReportScene) isReportScene = false;
}

void ZorvUtils::goMiniGame(const std::string& gameId) { showLog("跳转到小游戏 #gameId：" + gameId); }

void ZorvUtils::showLoadPageWechatInterstitialAd(const std::string& id, const Action& closeAdOrLoadFailAction) {
  engine::Log::Info("showLoadPageWechatInterstitialAd: " + id);
  // The ad counts as closed or failed at once, so a caller waiting for it moves on.
  if (closeAdOrLoadFailAction) closeAdOrLoadFailAction();
}

// ---- HTTP -------------------------------------------------------------------------------------

void ZorvUtils::sendGetRequest(const std::string& url, std::shared_ptr<HttpRequestCallBack> callBack) {
  ZorvHttpRequest::Run(ZorvHttpRequest::Kind::Get, url, {}, std::move(callBack));
}

void ZorvUtils::sendPostRequest(const std::string& url, std::map<std::string, std::string> form,
                                std::shared_ptr<HttpRequestCallBack> callBack) {
  ZorvHttpRequest::Run(ZorvHttpRequest::Kind::Post, url, std::move(form), std::move(callBack));
}

void ZorvUtils::SendWebRequestByJs(const std::string& /*url*/, const std::string& /*jsonData*/,
                                   std::function<void(bool, const std::string&)> callBack) {
  if (!jsCallbackDict)
    jsCallbackDict = std::make_unique<std::map<std::string, std::function<void(bool, const std::string&)>>>();
  const std::string raw = agenerteUUID();
  // Cuts the 32 digits into groups of 8, 4, 4, 4 and 12 behind a fixed prefix. The id is the key
  // under which OnJsWebRequestCallback finds the callback.
  const std::string id = "ZorvHttpRequestCb_" + raw.substr(0, 8) + "-" + raw.substr(8, 4) + "-" + raw.substr(12, 4) +
                         "-" + raw.substr(16, 4) + "-" + raw.substr(20);
  (*jsCallbackDict)[id] = std::move(callBack);
  // Only the mini-game hosts send these requests; on the live platforms nothing goes out.
}

// ---- canvas and placement -------------------------------------------------------------------

engine::GameObject* ZorvUtils::GetAdCanvas() {
  engine::Scene& s = scene();
  engine::UIEventSystem::Of(s);
  // Later calls share the canvas found by name, so the scaling chosen below is that of the
  // screen's orientation when the canvas was first made.
  if (engine::GameObject* found = s.Find("AdCanvas")) return found;
  engine::GameObject* go = s.CreateGameObject("AdCanvas");
  auto* canvas = go->AddComponent<engine::Canvas>();
  canvas->renderMode = engine::Canvas::RenderMode::ScreenSpaceOverlay;
  canvas->SetSortingOrder(1000);
  auto* scaler = go->AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  // In both cases the shorter side is matched to 1080 units: on a 1440 by 3200 screen one unit is
  // 1440 / 1080, about 1.33 pixels. A square screen takes the landscape branch.
  if (engine::Screen::height() > engine::Screen::width()) {
    scaler->referenceResolution = {1080.0f, 2400.0f};
    scaler->matchWidthOrHeight = 0.0f;
  } else {
    scaler->referenceResolution = {1920.0f, 1080.0f};
    scaler->matchWidthOrHeight = 1.0f;
  }
  go->AddComponent<engine::GraphicRaycaster>();  // the pointer reaches the widgets
  auto& rt = engine::RectTransform::GetOrAdd(*go);
  // Anchors in opposite corners and zero offsets stretch the rectangle over the whole canvas area.
  rt.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  rt.SetOffsetMin({0.0f, 0.0f});
  rt.SetOffsetMax({0.0f, 0.0f});
  go->transform().SetLocalRotation(0.0f);
  go->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
  // A negative number means the project has no such layer; the object then keeps its current one.
  if (int ui = engine::Layers::NameToLayer("UI"); ui >= 0) go->SetLayer(ui);
  s.DontDestroyOnLoad(go);
  return go;
}

void ZorvUtils::setNodeTransform(engine::GameObject* gameObject, const ZorvAdParame& adParame) {
  if (!gameObject) return;
  engine::Transform* parent = adParame.parent.Get();
  // Without a parent of its own the node goes on the ad canvas, which is created here if needed.
  if (!parent && instance) parent = &instance->GetAdCanvas()->transform();
  if (parent) gameObject->transform().SetParent(parent, false);
  const float scale = adParame.scale;
  auto& rt = engine::RectTransform::GetOrAdd(*gameObject);
  // Read after SetParent, because a stretched rectangle takes its size from its parent.
  const engine::Vector2 size = rt.size();
  // Half the size after scaling, needed because the position below is that of the node's centre,
  // measured from the parent's centre.
  const float hw = size.x * scale / 2.0f;
  const float hh = size.y * scale / 2.0f;
  // A parent without a RectTransform counts as zero in size, so the margins are then measured from
  // its origin.
  engine::Vector2 parentSize{0.0f, 0.0f};
  if (parent) {
    if (auto* prt = parent->gameObject().GetComponent<engine::RectTransform>()) parentSize = prt->size();
  }
  const float W = parentSize.x, H = parentSize.y;
  float y = 0.0f;
  // A negative margin means unset, top wins over bottom, and with neither the node is centred
  // vertically. With H 1920, hh 100 and top 50, y is 960 - 100 - 50 = 810; bottom 50 gives -810.
  if (adParame.top >= 0.0f) {
    y = H / 2.0f - hh - adParame.top;
  } else if (adParame.bottom >= 0.0f) {
    y = -(H / 2.0f - hh - adParame.bottom);
  }
  float x = 0.0f;
  // The same rule across, with left winning over right. With W 1080, hw 100 and left 20, x is 20 +
  // (100 - 540) = -420; right 20 gives 420.
  if (adParame.left >= 0.0f) {
    x = adParame.left + (hw - W / 2.0f);
  } else if (adParame.right >= 0.0f) {
    x = W / 2.0f - hw - adParame.right;
  }
  gameObject->transform().SetLocalScale({scale, scale, scale});
  gameObject->transform().SetLocalPosition({x, y, 0.0f});
}

// ---- reset --------------------------------------------------------------------------------------

void ZorvUtils::ResetState() {
  // A static field added to the class needs its own line in this method, or its value leaks into
  // the next run or test.
  openAd = BATHLINE_OPEN_AD;
  show_log_to_console = true;
  is_show_log_view = false;
  commonIsInit = false;
  luanch_time = 0;
  // The pointer is just forgotten; the scene object itself is not destroyed here.
  instance.Reset();
  adManager.reset();
  zorvTool.reset();
  config.reset();
  configJsonData.reset();
  onShowDate.reset();
  serverInitEvents.clear();
  isReportScene = true;
  logArray.clear();
  logOutView.Reset();
  jsCallbackDict.reset();
  privacyWidget.Reset();
  privacyPanel.Reset();
  shortcutWidget.Reset();
  sideBarWidget.Reset();
  sideBarPanel.Reset();
  moreGamesWidget.Reset();
  privacyPanelCloseEvents.clear();
  callback_desktop = nullptr;
  callback_sidebar = nullptr;
  // Time comes from the real clock again, still counted from the start captured by the first
  // StartEpochMs call.
  clock_ = nullptr;
  ZorvSettings::Reset();
}
