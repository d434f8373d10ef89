/*
 * Reads one level row from a JSON object; DeserializeMap is the factory that TbMap hands to its
 * keyed table, and of several bad fields in a row the first, Id before Prefab, is the one
 * reported.
 */
#include "game/config/map.h"

#include <fmt/format.h>

#include "game/config/json_fields.h"

namespace cfg {

Map::Map(const nlohmann::json& element)
    : Id(JsonFields::ReadInt(element, "Id")),
      Prefab(JsonFields::ReadString(element, "Prefab")),
      HintLineData(JsonFields::ReadString(element, "HintLineData")) {}

std::shared_ptr<Map> Map::DeserializeMap(const nlohmann::json& element) { return std::make_shared<Map>(element); }

std::string Map::ToString() const {
  return fmt::format("{{ Id:{},Prefab:{},HintLineData:{},}}", Id, Prefab, HintLineData);
}

}  // namespace cfg
