// The Android platform tool: forwards each request to the native service through the
// bridge (AndroidJavaClassHelper). The layer is ready as soon as init runs: there is no
// login on Android, the local file stays the configuration for the run.
#pragma once

#include "sdk/platform/zorv_tool.h"

class ZorvToolNativeAndroid : public ZorvTool {
 public:
  void init(const nlohmann::ordered_json& configJsonData) override;
  void jumpMoreGame() override;
  void jumpPravicy() override;
  void exitGame() override;
  void getDeviceInfo(nlohmann::ordered_json&, const DeviceInfoCallback&) override {}
  void showZorvRealNameAuthPanel() override;
  void vibrateToTime(int msTime) override;
  void showGoodReview() override;
  void platLogin(const std::function<void()>& suc, const std::function<void()>& fail) override;
  bool canShortcut() override { return false; }
  void createShortcut() override;
  void checkCanSidebar(const BoolCallback& callback) override;
  void claimSidebar(const BoolCallback& callback) override;
  void ReportLevel(const std::string& levelStatus, int level) override;
};
