// Reports to the maker's server and the login that fetches the remote configuration.
// Every request is a form POST with one field "data" holding a JSON object, sent to
// the server's base URL (a setting) plus a fixed path. On Android level and custom
// events go to the native service instead and there is no login. In the editor every
// server report is suppressed and the login answers at once, unless the settings switch
// the editor's reports on (reportInEditor), which the local server stand-in uses.
//
// Ad events are queued and sent in batches every 10 s, one batch in flight at a time,
// retried on the next tick until the server accepts them. A server that is down, slow
// (the request times out), answers an error or malformed JSON costs a logged error.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sdk/analytics/ad_event_parameter.h"
#include "sdk/analytics/event_ad_info.h"
#include "sdk/analytics/level_status.h"
#include "sdk/ad/tavo_ad_status.h"
#include "sdk/ad/tavo_ad_type.h"

class ZorvGameAnalytics {
 public:
  static constexpr const char* LOGIN_URL = "as/login/v2";
  static constexpr const char* EVENT_LEVEL_URL = "ae/glevel";
  static constexpr const char* EVENT_AD_URL = "ae/ad";
  static constexpr const char* EVENT_URL = "ae/event";
  static constexpr float kAdQueuePeriodSeconds = 10.0f;

  using CallBack = std::function<void(bool ok, const std::string& text)>;

  static inline std::vector<EventAdInfo> eventAdList;
  static inline bool isProcessQueue = false;
  static inline int cur_level = 0;
  static inline int eventAdTimer = -1;

  static void login(CallBack callBackFunc);
  static void GameStart(int level, const std::string& gameName = "");
  static void GameWin(int level, bool showAd, const std::string& gameName = "");
  static void GameFail(int level, bool showAd, const std::string& gameName = "");
  static void showGameOverAd(const std::string& levelStatus, int level);
  static void EventAd(TavoAdType adType, TavoAdStatus adStatus);
  static void EventAdWithObj(TavoAdType adType, TavoAdStatus adStatus, const AdEventParameter& adEventParameter);
  static void EventWithName(const std::string& name);
  static void EventWithNameAndstringValue(const std::string& name, const std::string& value);
  static void EventWithNameAndIntValue(const std::string& name, float value);
  static void EventWithNameAndJsonValue(const std::string& name, const nlohmann::ordered_json& value);

  static void connect(const std::string& url, const nlohmann::ordered_json& data, CallBack callBack);
  static bool checkSwitch();
  static void getStaticParame(nlohmann::ordered_json& data);
  static void getLuanchParame(nlohmann::ordered_json& data);
  static void startEventAdTask();
  static void processEventAdQueue();
  static void ResetState();

 private:
  static void ReportLevel(const std::string& status, int level, const std::string& gameName);
  static void PostEvent(nlohmann::ordered_json data);
  static void FinishLogin(const CallBack& callBackFunc, bool ok, const std::string& text);
  static void OfferPrivacyThenInit();
};
