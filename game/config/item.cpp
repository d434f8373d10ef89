/*
 * Builds a row from a JSON object through JsonFields, so a missing key or a wrong kind throws
 * before the row exists.
 */
#include "game/config/item.h"

#include <fmt/format.h>

#include "game/config/json_fields.h"

namespace cfg::demo {

item::item(const nlohmann::json& element)
    : Id(JsonFields::ReadInt(element, "id")),
      Name(JsonFields::ReadString(element, "name")),
      Desc(JsonFields::ReadString(element, "desc")),
      Count(JsonFields::ReadInt(element, "count")) {}

std::shared_ptr<item> item::Deserializeitem(const nlohmann::json& element) { return std::make_shared<item>(element); }

std::string item::ToString() const {
  // Doubled braces print as single ones; the texts are inserted without quotes or escapes.
  return fmt::format("{{ id:{},name:{},desc:{},count:{},}}", Id, Name, Desc, Count);
}

}  // namespace cfg::demo
