// The on-screen log: a scroll list of the layer's log lines with show, hide and clear
// buttons. Lines that arrive while the list is hidden wait in pendingLogs.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

class LogView : public engine::Component {
 public:
  engine::Ref<engine::GameObject> scrollView, content, textItem;
  std::vector<engine::Ref<engine::GameObject>> logItems;
  std::vector<std::string> pendingLogs;

  void Awake() override;
  void OnDestroy() override;
  void showLog(const std::string& line);
  void OnBtnClick(const std::string& name);
  bool listVisible() const;

 private:
  void AddLine(const std::string& line);
  bool wired_ = false;
};
