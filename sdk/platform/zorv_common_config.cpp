/*
 * Creates the configuration record of the running platform from the loaded JSON. Missing or null
 * data is refused, Android fills its record from the object, and the editor's keeps its defaults.
 */
#include "sdk/platform/zorv_common_config.h"

#include "sdk/platform/plat_utils.h"
#include "sdk/platform/zorv_utils.h"

bool ZorvCommonConfig::init_local_config(const nlohmann::ordered_json* data) {
  if (data == nullptr || data->is_null()) {
    ZorvUtils::showLog("本地配置为空，验证失败！", ZorvLogType::Error);
    return false;
  }
  if (PlatUtils::isAndroid()) {
    androidConfig = std::make_unique<ZorvNativeAndroidConfig>();
    androidConfig->init_config(*data);
  } else {
    debugConfig = std::make_unique<ZorvDebugConfig>();
  }
  return true;
}
