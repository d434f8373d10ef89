/*
 * Carries the details of one ad event and turns them into a JSON object that leaves out what was
 * not set.
 */
#pragma once

#include <nlohmann/json.hpp>
#include <string>

/// Details of one ad event; code -999 and empty texts mean absent.
struct AdEventParameter {
  std::string adId;
  int code = -999;
  std::string msg;
  std::string tag;

  AdEventParameter() = default;
  explicit AdEventParameter(std::string id) : adId(std::move(id)) {}
  AdEventParameter(std::string id, int c, std::string m) : adId(std::move(id)), code(c), msg(std::move(m)) {}
  AdEventParameter(std::string id, int c, std::string m, std::string t)
      : adId(std::move(id)), code(c), msg(std::move(m)), tag(std::move(t)) {}

  nlohmann::ordered_json toJsonData() const {
    nlohmann::ordered_json j;
    // The id is written even when empty, so the object has this key in every case.
    j["adId"] = adId;
    if (code != -999) j["code"] = code;
    if (!msg.empty()) j["msg"] = msg;
    if (!tag.empty()) j["tag"] = tag;
    return j;
  }
};
