/*
 * Reports login, level, custom and ad events to the server and picks the ad shown after a level.
 * Level and custom events go out at once, through connect or, on Android, through the native
 * class. Ad events are appended to eventAdList, which a repeating timer, started by a successful
 * login, sends in batches. The list, the in-flight flag and the timer handle are static and have
 * no lock, so calls and request callbacks must share one thread.
 */
#include "sdk/analytics/zorv_game_analytics.h"

#include <fmt/format.h>

#include <memory>

#include "sdk/ad/zorv_ad_location.h"
#include "sdk/ad/zorv_ad_manager.h"
#include "sdk/analytics/event_level_info.h"
#include "sdk/net/http_request_call_back.h"
#include "sdk/platform/android_java_class_helper.h"
#include "sdk/platform/plat_utils.h"
#include "sdk/platform/zorv_common_config.h"
#include "sdk/platform/zorv_constant.h"
#include "sdk/platform/zorv_settings.h"
#include "sdk/platform/zorv_timer.h"
#include "sdk/platform/zorv_tool.h"
#include "sdk/platform/zorv_utils.h"
#include "sdk/storage/zorv_local_storage.h"

using nlohmann::ordered_json;

namespace {

void Log(const std::string& m) { ZorvUtils::showLog(m, ZorvLogType::Info); }
void Err(const std::string& m) { ZorvUtils::showLog(m, ZorvLogType::Error); }

// The editor talks to the server only when the settings ask for it.
bool EditorSuppressed() { return PlatUtils::isDebug() && !ZorvSettings::reportInEditor; }

// Joins without a separator. The paths have no leading slash, so sdkServerUrl must end with one.
std::string Url(const char* path) { return ZorvSettings::sdkServerUrl + path; }

// A response's "code", or nullopt when the text is not a JSON object with an integer code.
std::optional<int> ResponseCode(const ordered_json& j) {
  // The checks run left to right: a discarded parse result is not an object, so malformed text
  // ends here as nullopt.
  if (!j.is_object() || !j.contains("code") || !j["code"].is_number_integer()) return std::nullopt;
  return j["code"].get<int>();
}

}  // namespace

// Editor suppression is tested first and so wins on every platform. After it Android passes
// without an app id, while other platforms need a loaded config with a non-empty tavo_app_id.
bool ZorvGameAnalytics::checkSwitch() {
  if (!ZorvUtils::openAd) return false;
  if (EditorSuppressed()) {
    Log("测试模式下，不进行服务器上报！");
    return false;
  }
  if (PlatUtils::isAndroid()) return true;
  if (ZorvUtils::config && !ZorvUtils::config->otherConfig->tavo_app_id.empty()) return true;
  Log("tavo_app_id 未配置，不进行上报！");
  return false;
}

// callBack may be empty. With openAd off it gets false and an empty text before connect returns;
// otherwise it gets the outcome of the request, so callers must have their state ready before they
// call.
void ZorvGameAnalytics::connect(const std::string& url, const ordered_json& data, CallBack callBack) {
  if (!ZorvUtils::openAd) {
    if (callBack) callBack(false, "");
    return;
  }
  // dump throws on strings that are not valid UTF-8, so names and values put into data must be
  // UTF-8.
  const std::string text = data.dump();
  Log(url + "?data=" + text);
  auto cb = std::make_shared<HttpRequestCallBack>(
      [callBack](const std::string& body) {
        if (callBack) callBack(true, body);
      },
      [callBack](const std::string& error) {
        if (callBack) callBack(false, error);
      });
  ZorvUtils::sendPostRequest(url, {{"data", text}}, cb);
}

// Writes into the caller's object and replaces keys of the same name, so event fields must not
// reuse the names set here.
void ZorvGameAnalytics::getStaticParame(ordered_json& data) {
  data["app_id"] = ZorvUtils::config ? ZorvUtils::config->otherConfig->tavo_app_id : std::string();
  data["sdk_version"] = ZorvUtils::version;
  data["app_type"] = 3;
  data["country"] = "CN";
  std::string uuid = ZORVLocalStorage::getStringItem(ZorvConstant::ST_KEY_UUID, "");
  // The first request without a stored uuid creates one and saves it, so later requests send the
  // same id.
  if (uuid.empty()) {
    uuid = ZorvUtils::agenerteUUID();
    ZORVLocalStorage::setStringItem(ZorvConstant::ST_KEY_UUID, uuid);
  }
  data["uuid"] = uuid;
  // Stays at -1 until FinishLogin has stored a uid from the server.
  data["uid"] = ZORVLocalStorage::getLongItem(ZorvConstant::ST_KEY_UID, -1);
  data["is_aes"] = false;
  if (PlatUtils::isDebug()) {
    data["channel"] = "test";
    data["app_version"] = "1.0.0";
    data["kyx_app_id"] = "test";
  }
}

// Adds the stored launch data under "query". Missing or malformed data only leaves the key out;
// the login goes on without it.
void ZorvGameAnalytics::getLuanchParame(ordered_json& data) {
  const std::string stored = ZORVLocalStorage::getStringItem(ZorvConstant::ST_LUANCH_DATA, "");
  if (stored.empty()) {
    Log("登录获取启动参数失败");
    return;
  }
  // The false argument makes a parse error yield a discarded value instead of an exception.
  ordered_json query = ordered_json::parse(stored, nullptr, false);
  if (query.is_discarded() || query.is_null()) {
    Log("登录获取启动参数query失败");
    return;
  }
  data["query"] = query;
  Log("登录获取启动参数:" + query.dump());
}

// Initialisation waits for the panel's close event. The instance is looked up when that event
// fires, so if it is gone by then nothing happens.
void ZorvGameAnalytics::OfferPrivacyThenInit() {
  ZorvUtils::showPrivacyPanel(false);
  ZorvUtils::registerPrivacyPanelCloseEvent([] {
    if (ZorvUtils::instance) ZorvUtils::instance->emitServerInit();
  });
}

// Collects static fields, launch data and device info into one object and sends it only if the
// device info succeeded. Paths that stop before sending call OfferPrivacyThenInit here, and a sent
// request leaves that to FinishLogin, so a failed login does not hold up initialisation.
void ZorvGameAnalytics::login(CallBack callBackFunc) {
  if (!ZorvUtils::openAd) return;
  Log("调用登录接口");
  if (EditorSuppressed()) {
    if (callBackFunc) callBackFunc(true, "");
    OfferPrivacyThenInit();
    return;
  }
  ordered_json data = ordered_json::object();
  getStaticParame(data);
  getLuanchParame(data);
  bool deviceOk = false;
  std::string deviceText = "获取设备信息失败";
  if (ZorvUtils::zorvTool) {
    // The lambda captures locals by reference and deviceOk is read right after the call, so this
    // relies on getDeviceInfo calling back before it returns.
    ZorvUtils::zorvTool->getDeviceInfo(data, [&](bool ok, const std::string&) {
      deviceOk = ok;
      if (ok) Log("获取设备信息完成！");
    });
  }
  if (!deviceOk) {
    Log(deviceText);
    OfferPrivacyThenInit();
    return;
  }
  Log("登录开始 >>param:" + data.dump());
  connect(Url(LOGIN_URL), data,
          [callBackFunc](bool ok, const std::string& text) { FinishLogin(callBackFunc, ok, text); });
}

// Handles both outcomes of the login request. ok speaks only of the HTTP exchange, so callBackFunc
// gets true even when the body is malformed or its code is not 0.
void ZorvGameAnalytics::FinishLogin(const CallBack& callBackFunc, bool ok, const std::string& text) {
  if (!ok) {
    Err("登录失败!");
  } else {
    Log("登录成功!");
    const ordered_json j = ordered_json::parse(text, nullptr, false);
    const auto code = ResponseCode(j);
    if (!code) {
      Err("登录返回数据格式错误，使用本地配置: " + text);
    } else if (*code == 0) {
      Log("登录成功 >>result:" + text);
      // operator[] on a const object needs an existing key, hence the contains test before each
      // lookup.
      const ordered_json* uid =
          j.contains("data") && j["data"].is_object() && j["data"].contains("uid") ? &j["data"]["uid"] : nullptr;
      // Without an integer uid the stored one stays as it was, and the login still counts as
      // successful.
      if (uid && uid->is_number_integer()) {
        Log("#uid=" + uid->dump());
        ZORVLocalStorage::setLongItem(ZorvConstant::ST_KEY_UID, uid->get<int64_t>());
      } else {
        Err("登录返回数据没有有效的uid");
      }
      if (j.contains("app_data")) {
        if (j["app_data"].is_object()) {
          ZorvUtils::configJsonData = j["app_data"];
          ZorvUtils::is_show_log_view = ZorvUtils::getConfigBooleanValue("is_show_log_view", false);
        } else {
          Err("登录返回的app_data不是对象，使用本地配置");
        }
      }
      // Reached on code 0 even if uid or app_data was unusable. Until then ad events only pile up
      // in the list.
      startEventAdTask();
    }
  }
  // The callback runs before the privacy panel is requested, so it already finds the new uid and
  // configuration in place.
  if (callBackFunc) callBackFunc(ok, text);
  OfferPrivacyThenInit();
}

// Only queues the event, with the time of the call rather than of sending. Events refused by
// checkSwitch are dropped, not kept for later.
void ZorvGameAnalytics::EventAd(TavoAdType adType, TavoAdStatus adStatus) {
  if (!ZorvUtils::openAd || !checkSwitch()) return;
  EventAdInfo e;
  e.adType = static_cast<int>(adType);
  e.adStatus = static_cast<int>(adStatus);
  e.time = ZorvUtils::ConvertDateTimeToLong();
  eventAdList.push_back(std::move(e));
}

void ZorvGameAnalytics::EventAdWithObj(TavoAdType adType, TavoAdStatus adStatus, const AdEventParameter& p) {
  if (!ZorvUtils::openAd || !checkSwitch()) return;
  EventAdInfo e;
  e.adType = static_cast<int>(adType);
  e.adStatus = static_cast<int>(adStatus);
  // Copies the details, so the caller may change or destroy its object before the batch is sent.
  e.adEventParameter = p;
  e.time = ZorvUtils::ConvertDateTimeToLong();
  eventAdList.push_back(std::move(e));
}

void ZorvGameAnalytics::startEventAdTask() {
  // The handle is -1 until a timer exists, so a repeated login does not add a second one.
  if (eventAdTimer != -1) return;  // one sender for the run
  eventAdTimer = ZorvTimer::SetInterval(
      kAdQueuePeriodSeconds, [] { processEventAdQueue(); }, -1);
}

// Sends the events present now as one batch and removes them only once the server answers code 0.
// If 3 events are sent and 2 more arrive meanwhile, success erases the first 3 and leaves 2 for
// the next tick; failure leaves all 5, which then go out together.
void ZorvGameAnalytics::processEventAdQueue() {
  if (!ZorvUtils::openAd || isProcessQueue || eventAdList.empty()) return;
  // Set before connect, because the callback clears it; set afterwards, it could stay true and
  // block the queue.
  isProcessQueue = true;
  const size_t n = eventAdList.size();
  ordered_json array = ordered_json::array();
  for (size_t i = 0; i < n; ++i) array.push_back(eventAdList[i].toJsonData());
  ordered_json data = ordered_json::object();
  getStaticParame(data);
  // The array travels as a string of JSON text, not as a nested array.
  data["ad_data"] = array.dump();
  connect(Url(EVENT_AD_URL), data, [n](bool ok, const std::string& text) {
    // Cleared on success and failure alike, so that a failed batch can go out again on a later
    // tick.
    isProcessQueue = false;
    if (!ok) {
      Err("上报广告事件队列失败！");
      return;
    }
    const auto code = ResponseCode(ordered_json::parse(text, nullptr, false));
    if (code && *code == 0) {
      // New events are only appended, so the batch is still the first n entries. min keeps the
      // range inside the list if ResetState emptied it while the request ran.
      eventAdList.erase(eventAdList.begin(),
                        eventAdList.begin() + static_cast<std::ptrdiff_t>(std::min(n, eventAdList.size())));
      Log("上报广告事件队列成功!");
    } else {
      Err("上报广告事件队列失败！");
    }
  });
}

// Does no switch check itself; the callers do that. gameName reaches only the native call, as a
// third argument when non-empty, and is left out of the server report.
void ZorvGameAnalytics::ReportLevel(const std::string& status, int level, const std::string& gameName) {
  if (PlatUtils::isAndroid()) {
    if (gameName.empty()) {
      AndroidJavaClassHelper::CallStatic("eventLevel", {static_cast<int32_t>(level), status});
    } else {
      AndroidJavaClassHelper::CallStatic("eventLevel", {static_cast<int32_t>(level), status, gameName});
    }
    return;
  }
  // The values follow the declaration order of EventLevelInfo: levelStatus, time, levelID.
  EventLevelInfo info{status, ZorvUtils::ConvertDateTimeToLong(), level};
  ordered_json data = info.toJsonData();
  getStaticParame(data);
  connect(Url(EVENT_LEVEL_URL), data, [](bool ok, const std::string& text) {
    if (ok)
      Log("上报关卡事件成功:" + text);
    else
      Err("上报关卡事件失败:" + text);
  });
}

void ZorvGameAnalytics::GameStart(int level, const std::string& gameName) {
  if (!ZorvUtils::openAd) return;
  // Set before the switch check, so the current level is tracked even when reports are suppressed.
  cur_level = level;
  Log(gameName.empty() ? "GameStart #level=" + std::to_string(level)
                       : "GameStart 游戏名: " + gameName + ", 关卡数：" + std::to_string(level));
  if (!checkSwitch()) return;
  ReportLevel(LevelStatus::GameStart, level, gameName);
}

// The win count and the ad do not depend on checkSwitch; only the report does.
void ZorvGameAnalytics::GameWin(int level, bool showAd, const std::string& gameName) {
  if (!ZorvUtils::openAd) return;
  ZORVLocalStorage::setIntItem("levelComplateCount", ZORVLocalStorage::getIntItem("levelComplateCount", 0) + 1);
  Log(gameName.empty() ? "GameWin #level=" + std::to_string(level)
                       : "GameWin 游戏名: " + gameName + ", 关卡数：" + std::to_string(level));
  if (showAd) showGameOverAd(LevelStatus::GameWin, level);
  // The short circuit lets Android report without consulting checkSwitch.
  if (PlatUtils::isAndroid() || checkSwitch()) ReportLevel(LevelStatus::GameWin, level, gameName);
}

// Works like GameWin but keeps no count.
void ZorvGameAnalytics::GameFail(int level, bool showAd, const std::string& gameName) {
  if (!ZorvUtils::openAd) return;
  Log(gameName.empty() ? "GameFail #level=" + std::to_string(level)
                       : "GameFail 游戏名: " + gameName + ", 关卡数：" + std::to_string(level));
  if (showAd) showGameOverAd(LevelStatus::GameFail, level);
  if (PlatUtils::isAndroid() || checkSwitch()) ReportLevel(LevelStatus::GameFail, level, gameName);
}

// Shows one ad per call: a video when one is due, otherwise the plain interstitial. Without an ad
// manager it does nothing.
void ZorvGameAnalytics::showGameOverAd(const std::string& levelStatus, int level) {
  if (!ZorvUtils::openAd || !ZorvUtils::getConfigBooleanValue("showGameOverAd", true)) return;
  auto* ads = ZorvUtils::adManager.get();
  if (!ads) return;
  const int interval = ZorvUtils::getConfigIntValue("auto_video_interval", -1);
  const std::string showType = ZorvUtils::getConfigStrValue("auto_video_show_type", "all");
  const std::string videoType = ZorvUtils::getConfigStrValue("auto_video_type", "reward_video");
  // levelStatus is a std::string, so == compares the text and not the pointers.
  const bool won = levelStatus == LevelStatus::GameWin;
  const bool lost = levelStatus == LevelStatus::GameFail;
  // With interval 3, level 6 gives 6 % 3 = 0 and is due, while level 7 gives 1 and is not. The
  // default -1 fails the first test, which also keeps the modulo from dividing by zero. With show
  // type "success" a lost level 6 is not due and gets the plain interstitial.
  const bool due = interval >= 1 && level % interval == 0 &&
                   (showType == "all" || (showType == "success" && won) || (showType == "fail" && lost));
  if (due && videoType == "reward_video") {
    Log("结算显示激励视频广告！");
    ads->showReardVideoAd();
  } else if (due) {
    Log("结算显示插屏视频广告！");
    ads->showIntersitialVideoAd();
  } else {
    Log("结算显示插屏广告！");
    ads->showIntersititialAd(ZorvAdLocation::Over);
  }
}

// Takes its own copy of data because the static fields are added to it. Callers must have passed
// checkSwitch.
void ZorvGameAnalytics::PostEvent(ordered_json data) {
  getStaticParame(data);
  connect(Url(EVENT_URL), data, [](bool ok, const std::string& text) {
    if (ok)
      Log("上报自定义事件成功:" + text);
    else
      Err("上报自定义事件失败:" + text);
  });
}

void ZorvGameAnalytics::EventWithName(const std::string& name) {
  if (!ZorvUtils::openAd) return;
  Log("上报自定义事件:" + name);
  if (!checkSwitch()) return;
  if (PlatUtils::isAndroid()) {
    AndroidJavaClassHelper::CallStatic("eventWithName", {name});
    return;
  }
  ordered_json d;
  d["event_key"] = name;
  d["event_type"] = 2;
  // The type tells the server how to read event_value: 0 for none, 1 for a number, 2 for a string,
  // 3 for JSON text.
  d["event_value_type"] = 0;
  PostEvent(std::move(d));
}

void ZorvGameAnalytics::EventWithNameAndstringValue(const std::string& name, const std::string& value) {
  if (!ZorvUtils::openAd || !checkSwitch()) return;
  Log("上报带字符串参数自定义事件:#name=" + name + " #value=" + value);
  if (PlatUtils::isAndroid()) {
    AndroidJavaClassHelper::CallStatic("eventWithNameAndstringValue", {name, value});
    return;
  }
  ordered_json d;
  d["event_key"] = name;
  d["event_type"] = 2;
  d["event_value_type"] = 2;
  d["event_value"] = value;
  PostEvent(std::move(d));
}

// Takes a float despite its name, so fractions are kept.
void ZorvGameAnalytics::EventWithNameAndIntValue(const std::string& name, float value) {
  if (!ZorvUtils::openAd || !checkSwitch()) return;
  Log(fmt::format("上报带数字参数自定义事件:#name={} #value={}", name, value));
  if (PlatUtils::isAndroid()) {
    AndroidJavaClassHelper::CallStatic("eventWithNameAndIntValue", {name, value});
    return;
  }
  ordered_json d;
  d["event_key"] = name;
  d["event_type"] = 2;
  d["event_value_type"] = 1;
  // Widening keeps the float's own rounding: 0.1f is sent as 0.10000000149011612.
  d["event_value"] = static_cast<double>(value);
  PostEvent(std::move(d));
}

void ZorvGameAnalytics::EventWithNameAndJsonValue(const std::string& name, const ordered_json& value) {
  if (!ZorvUtils::openAd || !checkSwitch()) return;
  Log("上报带JSON对象参数自定义事件:#name=" + name + " #value=" + value.dump());
  if (PlatUtils::isAndroid()) {
    AndroidJavaClassHelper::CallStatic("eventWithNameAndJsonValue", {name, value.dump()});
    return;
  }
  ordered_json d;
  d["event_key"] = name;
  d["event_type"] = 2;
  d["event_value_type"] = 3;
  // Sent as a string of JSON text, the same form the native call gets.
  d["event_value"] = value.dump();
  PostEvent(std::move(d));
}

// Queued events are lost. Putting the handle back to -1 lets startEventAdTask set up a timer
// again.
void ZorvGameAnalytics::ResetState() {
  eventAdList.clear();
  isProcessQueue = false;
  cur_level = 0;
  eventAdTimer = -1;
}
