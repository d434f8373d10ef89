// The editor's platform tool: simulates the platform's answers (sidebar and shortcut
// available, the login answered at once unless server reports are switched on).
#pragma once

#include "sdk/platform/zorv_tool.h"

class ZorvToolDebug : public ZorvTool {
 public:
  void init(const nlohmann::ordered_json& configJsonData) override;
  void jumpMoreGame() override;
  void jumpPravicy() override;
  void exitGame() override;
  void getDeviceInfo(nlohmann::ordered_json& jsonData, const DeviceInfoCallback& callBack) override;
  void showZorvRealNameAuthPanel() override {}
  void vibrateToTime(int) override {}
  void showGoodReview() override {}
  void platLogin(const std::function<void()>& suc, const std::function<void()>& fail) override;
  bool canShortcut() override { return true; }
  void createShortcut() override;
  void checkCanSidebar(const BoolCallback& callback) override;
  void claimSidebar(const BoolCallback& callback) override;
  void ReportLevel(const std::string& levelStatus, int level) override;
};
