// The layer's typed persistent values over the engine's key-value store (the same
// store and namespace as the game's own keys). Every set is durable when it returns.
// 64-bit values are kept as decimal text.
#pragma once

#include <cstdint>
#include <string>

class ZORVLocalStorage {
 public:
  static void setIntItem(const std::string& key, int value);
  static int getIntItem(const std::string& key, int default_value);
  static void setFloatItem(const std::string& key, float value);
  static float getFloatItem(const std::string& key, float default_value);
  static void setLongItem(const std::string& key, int64_t value);
  /// An absent or empty text gives default_value; a text that is not a decimal 64-bit
  /// integer is logged as an error and gives default_value too.
  static int64_t getLongItem(const std::string& key, int64_t default_value);
  static void setStringItem(const std::string& key, const std::string& value);
  static std::string getStringItem(const std::string& key, const std::string& default_value);
};
