// TableConfig: loads every table asset carrying the label "config" in one asynchronous
// batch at start-up, builds the typed tables (cfg::Tables) and then lets start-up go on
// through the hook set with SetOnTablesBuilt (the game manager's WaitTableComplete).
// The tables are read-only for the rest of the run.
//
// A broken table (an asset missing from the batch, text that is not JSON, an element
// that is not an object, a missing key, a value of the wrong kind, a repeated key, two
// assets with one name) is logged as one error naming the file, the element and the
// field; the tables stay unbuilt and the hook is not called, so start-up stops there
// and no panel is shown: a broken table is a defect of the build, not of the player's
// data, and nothing stored is touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/assets/asset_handle.h"
#include "game/config/tables.h"
#include "game/manager/singleton.h"

class TableConfig : public Singleton<TableConfig> {
 public:
  static constexpr const char* kLabel = "config";

  /// Starts the load; the tables are built in a later frame, on the main loop.
  void Init() override;
  /// What runs once the tables are built (start-up continues there).
  void SetOnTablesBuilt(std::function<void()> onBuilt) { _onTablesBuilt = std::move(onBuilt); }

  /// The built tables, or nullptr before the load completed or when it failed.
  const cfg::Tables* Tables() const { return _tables.get(); }
  bool IsBuilt() const { return _tables != nullptr; }
  /// The logged error of a failed load; empty otherwise.
  const std::string& LoadError() const { return _loadError; }

  /// Number of levels: the rows of TbMap (0 before the tables are built).
  size_t MapCount() const { return _tables ? _tables->TbMap().DataList().size() : 0; }
  /// The row of level `number` (1..MapCount), or nullptr: the rows in rising Id. The
  /// shipped table numbers its levels 1..N, so there a level's number is its Id; a table
  /// with gaps in its Ids (levels still being made) keeps every row playable, under the
  /// number of its place.
  const cfg::Map* FindMap(int32_t number) const;

  /// Builds the tables from already loaded text assets (the completion step of Init;
  /// tools and tests call it directly). True when built.
  bool Build(const std::vector<std::shared_ptr<const engine::Asset>>& assets);

 private:
  void Fail(const std::string& error);

  std::unique_ptr<cfg::Tables> _tables;
  std::vector<const cfg::Map*> _levels;  // the level rows in rising Id
  std::string _loadError;
  std::function<void()> _onTablesBuilt;
  engine::AssetHandle _handle;
  // Every loaded table asset by name, kept for the whole run.
  static inline std::map<std::string, std::shared_ptr<const engine::Asset>> _textAssetDic;
};
