/*
 * Loads the labelled text assets, then turns them into typed tables and a list of levels. Init
 * starts the load and its completion calls Build; Build indexes the assets by name, lets
 * cfg::Tables pull each one through a loader, and lists the level rows. A failure in either step
 * ends in Fail, which leaves no tables, no levels and the error text. _levels points into rows
 * owned by _tables, so the two are reset together.
 */
#include "game/config/table_config.h"

#include "engine/assets/asset_loader.h"
#include "engine/core/log.h"
#include "engine/io/json_reader.h"
#include "game/config/serialization_exception.h"

void TableConfig::Init() {
  Singleton<TableConfig>::Init();
  _textAssetDic.clear();
  _tables.reset();
  _levels.clear();
  _loadError.clear();
  if (_handle.IsValid()) _handle.Release();
  _handle = engine::AssetLoader::Instance().LoadByLabelsAsync({kLabel});
  // The completion may come after this object is gone, so it holds a Ref and checks it instead of
  // using a bare this.
  engine::Ref<TableConfig> self(this);
  _handle.Completed([self](const engine::AssetHandle& handle) {
    TableConfig* config = self.Get();
    if (!config) return;
    if (!handle.Succeeded()) {
      config->Fail("TableConfig: the tables labelled \"config\" did not load: " + handle.error());
      return;
    }
    if (config->Build(handle.assets()) && config->_onTablesBuilt) config->_onTablesBuilt();
  });
}

bool TableConfig::Build(const std::vector<std::shared_ptr<const engine::Asset>>& assets) {
  _tables.reset();
  _levels.clear();
  _loadError.clear();
  // The dictionary is static and outlives a build; names left from an earlier one would be
  // reported as duplicates below.
  _textAssetDic.clear();
  try {
    for (const auto& asset : assets) {
      if (!_textAssetDic.emplace(asset->name, asset).second)
        throw cfg::SerializationException(asset->file, "a second table asset named \"" + asset->name + "\"");
    }
    auto loader = [](const std::string& name) -> cfg::Tables::Source {
      auto it = _textAssetDic.find(name);
      if (it == _textAssetDic.end())
        throw cfg::SerializationException(name, "no table asset of this name carries the label \"config\"");
      const engine::Asset& asset = *it->second;
      cfg::Tables::Source source;
      source.file = asset.file;
      // The engine's reader never throws: syntax errors, numbers beyond a double (1e400)
      // and runaway nesting all come back as one message.
      engine::JsonReader reader(asset.file, /*logErrors=*/false);
      if (!reader.Parse(asset.text, source.json))
        throw cfg::SerializationException(asset.file, "not valid JSON: " + reader.errorMessage());
      engine::Log::Info("Table {} read from {} ({} bytes)", name, asset.file, asset.text.size());
      return source;
    };
    _tables = std::make_unique<cfg::Tables>(loader);
  } catch (const cfg::SerializationException& e) {
    Fail(std::string("TableConfig: ") + e.what());
    return false;
  }
  _levels.clear();
  bool gaps = false;
  // Ids 1, 2, 4 set gaps at the third row (4 against a size of 3), and Id 4 becomes level 3.
  for (const auto& [id, row] : _tables->TbMap().DataMap()) {
    _levels.push_back(row.get());
    gaps = gaps || id != static_cast<int32_t>(_levels.size());
  }
  if (gaps)
    engine::Log::Warning("TableConfig: the level ids of tbmap do not run 1 to {}; its rows are levels 1 to {} in id order",
                         _levels.size(), _levels.size());
  return true;
}

// Level numbers count from 1 and the vector from 0, so level 3 is _levels[2]; 0, negative and too
// large numbers give nullptr.
const cfg::Map* TableConfig::FindMap(int32_t number) const {
  if (!_tables || number < 1 || number > static_cast<int32_t>(_levels.size())) return nullptr;
  return _levels[static_cast<size_t>(number - 1)];
}

void TableConfig::Fail(const std::string& error) {
  _tables.reset();
  _levels.clear();
  _loadError = error;
  engine::Log::Error("{}", error);
}
