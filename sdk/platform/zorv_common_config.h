// The parsed local configuration: one record per platform, of which only the running
// platform's is created (by init_local_config), plus the maker's app id.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>

#include "sdk/platform/zorv_debug_config.h"
#include "sdk/platform/zorv_mini_game_config.h"
#include "sdk/platform/zorv_native_android_config.h"
#include "sdk/platform/zorv_other_config.h"

class ZorvCommonConfig {
 public:
  ZorvCommonConfig() : otherConfig(std::make_unique<ZorvOtherConfig>()) {}

  /// Validates the configuration of the running platform; false (logged) when data is
  /// missing. data is the live server configuration (the editor's "test" section).
  bool init_local_config(const nlohmann::ordered_json* data);

  std::unique_ptr<ZorvMiniGameConfig> wechatConfig, douyinKyxConfig, oppoKyxConfig, vivoKyxConfig, kwaiKyxConfig,
      huaweiKyxConfig;
  std::unique_ptr<ZorvDebugConfig> debugConfig;
  std::unique_ptr<ZorvNativeAndroidConfig> androidConfig;
  std::unique_ptr<ZorvOtherConfig> otherConfig;
};
