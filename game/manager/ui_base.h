// UIBase: the component on the root of every panel template. The UIManager creates a
// panel once per template name and drives it through these steps: on creation
// OnCreate, (OnInitParam), (OnInitAction), OnShow; on each later show (OnInitParam),
// (OnInitAction), OnShow. Hiding and closing only deactivate the panel; it stays
// registered and is shown again by name. Overrides call the base step first unless
// their panel says otherwise.
#pragma once

#include <any>
#include <functional>
#include <string>

#include "engine/scene/component.h"

class UIBase : public engine::Component {
 public:
  /// The template name the manager created this panel under.
  const std::string& UIName() const { return _uiName; }
  void SetUIName(std::string name) { _uiName = std::move(name); }

  /// An optional argument handed to a show request; empty by default.
  virtual void OnInitParam(const std::any& param) { (void)param; }
  /// Runs once, right after the panel's tree is built and before its first show.
  virtual void OnCreate() {}
  /// An optional callback handed to a show request; empty by default.
  virtual void OnInitAction(std::function<void()> action) { (void)action; }
  /// Re-texts the tree in the current language, then activates the panel.
  virtual void OnShow();
  virtual void OnHide();
  virtual void OnClose();

  /// Asks the localization manager to re-text the panel's whole tree.
  void Localization();

 private:
  std::string _uiName;
};
