// The level table: one row per level, keyed by Id (1 to the number of rows).
#pragma once

#include "game/config/keyed_table.h"
#include "game/config/map.h"

namespace cfg {

class TbMap : public KeyedTable<Map, int32_t> {
 public:
  TbMap(const nlohmann::json& array, const std::string& file)
      : KeyedTable(array, file, &Map::DeserializeMap, [](const Map& r) { return r.Id; }) {}
};

}  // namespace cfg
