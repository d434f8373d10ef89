// Reads the server's "ad_location_configs" array into per-placement switches. Each
// element needs "location" (integer) and the two switches, read as text and parsed as
// booleans (JSON true and "true" both work). A malformed element is logged and ends the
// reading; the elements read before it stay.
#pragma once

#include <map>
#include <nlohmann/json.hpp>

#include "sdk/ad/zorv_ad_config.h"

class ZorvAdConfigReader {
 public:
  static void Read(const nlohmann::ordered_json& array, std::map<int, ZorvAdConfig>& out);
  /// The placement's switches, or the defaults (show both) when unlisted.
  static ZorvAdConfig For(const std::map<int, ZorvAdConfig>& configs, int location);
};
