// One interface text in both languages, keyed by the widget path it belongs to.
#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "game/config/table_record.h"

namespace cfg {

class Localization : public TableRecord {
 public:
  static constexpr int32_t __ID__ = -647685447;

  explicit Localization(const nlohmann::json& element);
  static std::shared_ptr<Localization> DeserializeLocalization(const nlohmann::json& element);

  int32_t GetTypeId() const override { return __ID__; }
  std::string ToString() const override;

  std::string BtnKey;
  std::string En;
  std::string Cn;
};

}  // namespace cfg
