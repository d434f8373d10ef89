#pragma once

/// The level report stages as the server knows them.
struct LevelStatus {
  static constexpr const char* GameStart = "start";
  static constexpr const char* GameWin = "complete";
  static constexpr const char* GameFail = "fail";
  static constexpr const char* GameSkip = "skip";
};
