/*
 * Turns the server's JSON table into a map of switches keyed by placement id, which the agents
 * keep and query through For on each banner or interstitial request. Read checks an element
 * completely before storing it, so a bad one leaves no partial entry.
 */
#include "sdk/ad/agents/zorv_ad_config_reader.h"

#include <stdexcept>

#include "sdk/platform/zorv_utils.h"

namespace {

// Other values become their JSON text: the number 1 gives "1", which ParseBool rejects.
std::string Text(const nlohmann::ordered_json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  return v.dump();
}

// Case is ignored, so "TRUE" passes. Anything else throws, which makes Read stop at that element.
bool ParseBool(const nlohmann::ordered_json& v) {
  std::string t = Text(v);
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (t == "true") return true;
  if (t == "false") return false;
  throw std::invalid_argument("not a boolean: " + Text(v));
}

}  // namespace

void ZorvAdConfigReader::Read(const nlohmann::ordered_json& array, std::map<int, ZorvAdConfig>& out) {
  if (!array.is_array()) {
    // Null counts as an absent table and is not logged as an error.
    if (!array.is_null())
      ZorvUtils::showLog("ad_location_configs is not an array: " + array.dump(), ZorvLogType::Error);
    return;
  }
  for (const auto& e : array) {
    try {
      if (!e.is_object() || !e.contains("location") || !e.contains("show_banner_ad") ||
          !e.contains("show_intersitial_ad"))
        throw std::invalid_argument("missing field");
      const auto& loc = e["location"];
      int location = 0;
      if (loc.is_number_integer()) {
        location = loc.get<int>();
      } else if (loc.is_string()) {
        size_t used = 0;
        location = std::stoi(loc.get<std::string>(), &used);
        // std::stoi stops at the first character it cannot use: "12ab" gives 12 with used at 2,
        // but the size is 4, so it is rejected.
        if (used != loc.get<std::string>().size()) throw std::invalid_argument("location");
      } else {
        throw std::invalid_argument("location");
      }
      ZorvAdConfig c;
      c.location = location;
      c.show_banner_ad = ParseBool(e["show_banner_ad"]);
      c.show_intersitial_ad = ParseBool(e["show_intersitial_ad"]);
      // When a location is listed twice, the later element wins.
      out[location] = c;
    } catch (const std::exception& ex) {
      ZorvUtils::showLog("ad_location_configs: malformed element " + e.dump() + " (" + ex.what() + ")",
                         ZorvLogType::Error);
      return;
    }
  }
}

ZorvAdConfig ZorvAdConfigReader::For(const std::map<int, ZorvAdConfig>& configs, int location) {
  auto it = configs.find(location);
  // The default entry carries location -1, so the agents' logs show -1 for an unlisted placement,
  // not the id asked for.
  return it == configs.end() ? ZorvAdConfig{} : it->second;
}
