/*
 * Keeps the current language and the rows of the text table, and fills tagged Text components from
 * them. Each row holds both languages and GetText picks one at lookup, so SwitchLanguage needs no
 * reload. A text's key is its path in the object tree, which SetAllTextPaths builds while walking
 * down from a panel's root.
 */
#include "game/manager/localization_manager.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/text.h"
#include "game/config/table_config.h"
#include "game/manager/localization_tag.h"
#include "game/manager/store_manager.h"

void LocalizationManager::Init() {
  // English stays in force when there is no store, no stored language or an unknown one.
  LocaleEnum lang = LocaleEnum::en;
  StoreManager* store = StoreManager::Instance();
  if (store && store->HasLocalizationEnumKey()) {
    const std::string stored = store->GetLocalizationEnumKey();
    if (auto parsed = ParseLocaleEnum(stored)) {
      lang = *parsed;
    } else {
      engine::Log::Warning("LocalizationManager: stored language \"{}\" is unknown; using en", stored);
    }
  }
  _currentLanguage = lang;
  LoadLocalization(lang);
  engine::Log::Info("CameManager单例初始化完成");
}

void LocalizationManager::LoadLocalization(LocaleEnum lang) {
  _currentLanguage = lang;
  localizedDictionary.clear();
  const TableConfig* config = TableConfig::Instance();
  if (config && config->Tables()) localizedDictionary = config->Tables()->TbLocalization().DataMap();
}

std::string LocalizationManager::GetText(const std::string& key) const {
  auto it = localizedDictionary.find(key);
  // A missing key gives an empty string, which Visit treats the same as an empty translation: it
  // warns and leaves the text unchanged.
  if (it == localizedDictionary.end()) return {};
  return _currentLanguage == LocaleEnum::cn ? it->second->Cn : it->second->En;
}

void LocalizationManager::SetAllTextPaths(engine::Transform* parent) {
  if (!parent) return;
  std::string name = parent->gameObject().name();
  static constexpr std::string_view kClone = "(Clone)";
  // Only the root loses the suffix: under "ShopPanel(Clone)" a child "Title" gets the key
  // "ShopPanel/Title".
  if (name.size() >= kClone.size() && name.compare(name.size() - kClone.size(), kClone.size(), kClone) == 0)
    name.erase(name.size() - kClone.size());
  Visit(*parent, name);
}

void LocalizationManager::Visit(engine::Transform& node, const std::string& path) {
  engine::GameObject& go = node.gameObject();
  if (auto* text = go.GetComponent<engine::Text>(); text && go.GetComponent<LocalizationTag>()) {
    std::string value = GetText(path);
    if (value.empty()) {
      engine::Log::Warning("没有找到key为{}的本地化文本", path);
    } else {
      text->SetText(std::move(value));
    }
  }
  // Children are visited even when this node has no tagged text, since tagged texts may sit at any
  // depth.
  for (engine::Transform* child : node.children()) Visit(*child, path + "/" + child->gameObject().name());
}

void LocalizationManager::SwitchLanguage(LocaleEnum lang) {
  _currentLanguage = lang;
  // Runs after the language is set, so that texts looked up during the refresh come out in the new
  // one.
  if (_refreshAll) _refreshAll();
  if (StoreManager* store = StoreManager::Instance()) store->SetLocalizationEnumKey(lang);
}
