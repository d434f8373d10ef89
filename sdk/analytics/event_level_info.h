#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

/// One level report: "status" is 1..4 for start, complete, fail, skip, absent otherwise.
struct EventLevelInfo {
  std::string levelStatus;
  int64_t time = 0;
  int levelID = 0;

  nlohmann::ordered_json toJsonData() const {
    nlohmann::ordered_json j;
    j["level_id"] = levelID;
    if (levelStatus == "start")
      j["status"] = 1;
    else if (levelStatus == "complete")
      j["status"] = 2;
    else if (levelStatus == "fail")
      j["status"] = 3;
    else if (levelStatus == "skip")
      j["status"] = 4;
    j["time"] = time;
    return j;
  }
};
