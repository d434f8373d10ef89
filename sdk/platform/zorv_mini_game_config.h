#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

/// The configuration shape of the mini-game platforms. Their checks answer false in
/// this build, so nothing creates one; the record is kept for the configuration format.
struct ZorvMiniGameConfig {
  std::optional<std::string> appId;
  std::string version = "1.0.0";
  std::string reward_video_pos_id;
  nlohmann::ordered_json bannerAdConfigs;
  nlohmann::ordered_json intersitialAdConfigs;
};
