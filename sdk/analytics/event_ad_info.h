/*
 * Holds one ad event and builds the JSON element that stands for it in a batch report.
 */
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "sdk/analytics/ad_event_parameter.h"

/// One queued ad event, stamped when it is made.
struct EventAdInfo {
  int adType = 0;
  int adStatus = 0;
  std::optional<AdEventParameter> adEventParameter;
  int64_t time = 0;

  nlohmann::ordered_json toJsonData() const {
    nlohmann::ordered_json j;
    j["ad_type"] = adType;
    j["ad_status"] = adStatus;
    if (adEventParameter) {
      // The id is repeated at the top level only when it is non-empty; ad_info carries it either
      // way.
      if (!adEventParameter->adId.empty()) j["ad_id"] = adEventParameter->adId;
      j["ad_info"] = adEventParameter->toJsonData();
    }
    j["time"] = time;
    return j;
  }
};
