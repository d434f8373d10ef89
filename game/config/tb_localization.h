// The interface texts, keyed by the widget path they belong to (BtnKey).
#pragma once

#include <string>

#include "game/config/keyed_table.h"
#include "game/config/localization.h"

namespace cfg {

class TbLocalization : public KeyedTable<Localization, std::string> {
 public:
  TbLocalization(const nlohmann::json& array, const std::string& file)
      : KeyedTable(array, file, &Localization::DeserializeLocalization,
                   [](const Localization& r) { return r.BtnKey; }) {}
};

}  // namespace cfg
