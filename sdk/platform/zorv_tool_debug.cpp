/*
 * Stands in for the device in the editor: actions are logged, and callbacks are answered with
 * success before the call returns. init hands over to the analytics login, and its own callback
 * just logs the outcome.
 */
#include "sdk/platform/zorv_tool_debug.h"

#include "sdk/analytics/zorv_game_analytics.h"
#include "sdk/platform/zorv_utils.h"

namespace {
void Log(const std::string& m) { ZorvUtils::showLog(m, ZorvLogType::Info); }
}  // namespace

void ZorvToolDebug::init(const nlohmann::ordered_json&) {
  if (!ZorvUtils::openAd) return;
  ZorvGameAnalytics::login([](bool ok, const std::string&) {
    if (ok) {
      ZorvUtils::showLog("测试模式拉取配置成功", ZorvLogType::Info);
    } else {
      ZorvUtils::showLog("测试模式拉取配置失败", ZorvLogType::Error);
    }
  });
}

void ZorvToolDebug::jumpMoreGame() { Log("点击了更多游戏挂件"); }
void ZorvToolDebug::jumpPravicy() { Log("点击了隐私协议挂件"); }
void ZorvToolDebug::exitGame() { Log("调用退出游戏功能"); }

void ZorvToolDebug::getDeviceInfo(nlohmann::ordered_json&, const DeviceInfoCallback& callBack) {
  // jsonData is left as the caller passed it; the answer is the flag and the message.
  if (callBack) callBack(true, "微信获取设备信息完成");
}

void ZorvToolDebug::platLogin(const std::function<void()>& suc, const std::function<void()>&) {
  Log("调用平台登录功能");
  if (suc) suc();
}

void ZorvToolDebug::createShortcut() {
  Log("创建快捷桌面");
  if (ZorvUtils::callback_desktop) {
    Log("创建快捷桌面成功");
    // A copy is called, so the callback may replace or clear callback_desktop while it runs.
    auto cb = ZorvUtils::callback_desktop;
    cb(true);
  }
}

void ZorvToolDebug::checkCanSidebar(const BoolCallback& callback) {
  if (callback) callback(true);
}
void ZorvToolDebug::claimSidebar(const BoolCallback& callback) {
  if (callback) callback(true);
}

// Nothing leaves the editor here: the level report ends as a log line.
void ZorvToolDebug::ReportLevel(const std::string& levelStatus, int level) {
  Log("关卡上报：#levelStatus=" + levelStatus + " #level=" + std::to_string(level) + "，成功！");
}
