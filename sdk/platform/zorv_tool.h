// The platform tool: the layer's single way to device services. ZorvToolNativeAndroid
// forwards to the native service; ZorvToolDebug simulates the answers in the editor.
// init must end in ZorvUtils::emitServerInit, at once or after the login.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

class ZorvTool {
 public:
  using BoolCallback = std::function<void(bool)>;
  using DeviceInfoCallback = std::function<void(bool ok, const std::string& message)>;

  virtual ~ZorvTool() = default;
  virtual void init(const nlohmann::ordered_json& configJsonData) = 0;
  virtual void jumpMoreGame() = 0;
  virtual void jumpPravicy() = 0;
  virtual void exitGame() = 0;
  virtual void getDeviceInfo(nlohmann::ordered_json& jsonData, const DeviceInfoCallback& callBack) = 0;
  virtual void showZorvRealNameAuthPanel() = 0;
  virtual void vibrateToTime(int msTime) = 0;
  virtual void showGoodReview() = 0;
  virtual void platLogin(const std::function<void()>& suc, const std::function<void()>& fail) = 0;
  virtual bool canShortcut() = 0;
  virtual void createShortcut() = 0;
  virtual void checkCanSidebar(const BoolCallback& callback) = 0;
  virtual void claimSidebar(const BoolCallback& callback) = 0;
  virtual void ReportLevel(const std::string& levelStatus, int level) = 0;
  virtual void sendEvent(const std::string& /*key*/) {}
};
