/*
 * Forwards typed reads and writes to the engine's default key-value store and holds no state of
 * its own. Int, float and string items pass straight through; 64-bit items become text on the way
 * in and are parsed strictly on the way out.
 */
#include "sdk/storage/zorv_local_storage.h"

#include <charconv>

#include "engine/storage/key_value_store.h"
#include "sdk/platform/zorv_utils.h"

namespace {
engine::KeyValueStore& Store() { return engine::KeyValueStore::Default(); }
}  // namespace

// The store's writes are durable when they return; Flush then only folds its log.
void ZORVLocalStorage::setIntItem(const std::string& key, int value) { Store().SetInt(key, value); }
int ZORVLocalStorage::getIntItem(const std::string& key, int default_value) {
  return Store().GetInt(key, default_value);
}
void ZORVLocalStorage::setFloatItem(const std::string& key, float value) { Store().SetFloat(key, value); }
float ZORVLocalStorage::getFloatItem(const std::string& key, float default_value) {
  return Store().GetFloat(key, default_value);
}
void ZORVLocalStorage::setLongItem(const std::string& key, int64_t value) {
  Store().SetString(key, std::to_string(value));
}

int64_t ZORVLocalStorage::getLongItem(const std::string& key, int64_t default_value) {
  // The empty fallback marks an absent key, which works because setLongItem writes at least one
  // digit.
  const std::string text = Store().GetString(key, "");
  if (text.empty()) return default_value;
  int64_t value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both checks are needed: overflow is reported in ec, while "12abc" parses as 12 without an
  // error and is rejected because ptr stops before the 'a'.
  if (ec != std::errc() || ptr != text.data() + text.size()) {
    // A damaged stored value must not stop the game: it reads as the default.
    ZorvUtils::showLog("stored value of " + key + " is not a 64-bit integer: " + text, ZorvLogType::Error);
    return default_value;
  }
  return value;
}

void ZORVLocalStorage::setStringItem(const std::string& key, const std::string& value) {
  Store().SetString(key, value);
}
std::string ZORVLocalStorage::getStringItem(const std::string& key, const std::string& default_value) {
  return Store().GetString(key, default_value);
}
