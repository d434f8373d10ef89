#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

/// The Android configuration: optional "app_id", "version" and "channel" of the flat
/// configuration object. Never fails; "channel" also goes to PlatUtils::native_channel.
struct ZorvNativeAndroidConfig {
  std::optional<std::string> appId;
  std::string version = "1.0.0";
  std::string channel = "1.0.0";

  void init_config(const nlohmann::ordered_json& data);
};
