// One level of the level table: its id (counted from 1), the name of its map template
// (loaded at "map/" + Prefab) and the name of its hint-line asset.
#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "game/config/table_record.h"

namespace cfg {

class Map : public TableRecord {
 public:
  static constexpr int32_t __ID__ = 77116;

  explicit Map(const nlohmann::json& element);
  static std::shared_ptr<Map> DeserializeMap(const nlohmann::json& element);

  int32_t GetTypeId() const override { return __ID__; }
  std::string ToString() const override;

  int32_t Id = 0;
  std::string Prefab;
  std::string HintLineData;
};

}  // namespace cfg
