// The sample item table, keyed by Id.
#pragma once

#include "game/config/item.h"
#include "game/config/keyed_table.h"

namespace cfg::demo {

class Tbitem : public KeyedTable<item, int32_t> {
 public:
  Tbitem(const nlohmann::json& array, const std::string& file)
      : KeyedTable(array, file, &item::Deserializeitem, [](const item& r) { return r.Id; }) {}
};

}  // namespace cfg::demo
