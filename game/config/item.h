// A row of the sample item table: loaded with the others, queried by nothing.
#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "game/config/table_record.h"

namespace cfg::demo {

class item : public TableRecord {
 public:
  static constexpr int32_t __ID__ = 750578750;

  explicit item(const nlohmann::json& element);
  static std::shared_ptr<item> Deserializeitem(const nlohmann::json& element);

  int32_t GetTypeId() const override { return __ID__; }
  std::string ToString() const override;

  int32_t Id = 0;
  std::string Name;
  std::string Desc;
  int32_t Count = 0;
};

}  // namespace cfg::demo
