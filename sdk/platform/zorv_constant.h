// Names shared with the native service and the stored keys of the layer.
#pragma once

struct ZorvConstant {
  static constexpr const char* JniClassName = "aa.b.c.a";
  static constexpr const char* ST_KEY_UID = "st_key_uid";
  static constexpr const char* ST_KEY_UUID = "st_key_uuid";
  static constexpr const char* ST_KEY_PRIVACY_PANEL = "st_key_privacy_panel";
  static constexpr const char* ST_LUANCH_DATA = "ST_LUANCH_DATA";
  static constexpr const char* ST_SHORTCUT_REWARD = "ST_SHORTCUT_REWARD";
  static constexpr const char* ST_SIDEBAR_REWARD = "ST_SIDEBAR_REWARD";
};
