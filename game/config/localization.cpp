/*
 * Reads one interface text from a JSON object; DeserializeLocalization is the factory that
 * TbLocalization hands to its keyed table, and BtnKey becomes the row's key there.
 */
#include "game/config/localization.h"

#include <fmt/format.h>

#include "game/config/json_fields.h"

namespace cfg {

Localization::Localization(const nlohmann::json& element)
    : BtnKey(JsonFields::ReadString(element, "btnKey")),
      En(JsonFields::ReadString(element, "en")),
      Cn(JsonFields::ReadString(element, "cn")) {}

std::shared_ptr<Localization> Localization::DeserializeLocalization(const nlohmann::json& element) {
  return std::make_shared<Localization>(element);
}

// Doubled braces print as single ones, giving { btnKey:a,en:b,cn:c,}.
std::string Localization::ToString() const { return fmt::format("{{ btnKey:{},en:{},cn:{},}}", BtnKey, En, Cn); }

}  // namespace cfg
