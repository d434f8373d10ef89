// LocalizationManager: the interface texts in English or Chinese. A text widget's key is
// its path in its panel's tree (the panel root's name without "(Clone)", then "/" and
// each name down to the widget), so a panel is localized by walking its tree; only
// widgets that also carry a LocalizationTag take part. Every panel re-texts itself each
// time it is shown (SetAllTextPaths). The language is read once at start-up from the
// store ("LocalizationEnum"; English when absent or unreadable) and changes only through
// SwitchLanguage, which stores the choice.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "game/config/localization.h"
#include "game/manager/locale_enum.h"
#include "game/manager/singleton.h"

namespace engine {
class Transform;
}

class LocalizationManager : public Singleton<LocalizationManager> {
 public:
  void Init() override;
  /// Sets the language and (re)binds the text table.
  void LoadLocalization(LocaleEnum lang);
  /// The key's text in the current language, or "" (absent key or empty entry).
  std::string GetText(const std::string& key) const;
  /// Re-texts every tagged text widget under parent (parent itself included).
  void SetAllTextPaths(engine::Transform* parent);
  /// Changes the language, refreshes the shown panels and stores the choice.
  void SwitchLanguage(LocaleEnum lang);
  LocaleEnum CurrentLanguage() const { return _currentLanguage; }

  /// What refreshes the shown panels after a switch (the UI manager's RefreshAllUI).
  void SetRefreshHook(std::function<void()> refresh) { _refreshAll = std::move(refresh); }

 private:
  void Visit(engine::Transform& node, const std::string& path);

  std::map<std::string, std::shared_ptr<cfg::Localization>> localizedDictionary;
  LocaleEnum _currentLanguage = LocaleEnum::en;
  std::function<void()> _refreshAll;
};
