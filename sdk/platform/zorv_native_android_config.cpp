/*
 * Fills the Android record from the keys that are present and leaves the defaults for absent ones.
 */
#include "sdk/platform/zorv_native_android_config.h"

#include "sdk/platform/plat_utils.h"

namespace {
// A string loses its JSON quotes; a number such as 12 becomes the text 12.
std::string Text(const nlohmann::ordered_json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }
}  // namespace

void ZorvNativeAndroidConfig::init_config(const nlohmann::ordered_json& data) {
  if (!data.is_object()) return;
  if (auto it = data.find("app_id"); it != data.end()) appId = Text(*it);
  if (auto it = data.find("version"); it != data.end()) version = Text(*it);
  if (auto it = data.find("channel"); it != data.end()) {
    channel = Text(*it);
    PlatUtils::native_channel = channel;
  }
}
