// The two sides of a rewarded video: onSuccess grants the reward, onFail gets the
// reason. Exactly one of them runs per request, on the main loop; a request replaced by
// a newer one before its result arrives runs neither.
#pragma once

#include <functional>
#include <string>
#include <utility>

struct RewardVideoCallBack {
  std::function<void()> onSuccess;
  std::function<void(const std::string& msg)> onFail;

  RewardVideoCallBack() = default;
  RewardVideoCallBack(std::function<void()> success, std::function<void(const std::string&)> fail)
      : onSuccess(std::move(success)), onFail(std::move(fail)) {}

  void Succeed() const {
    if (onSuccess) onSuccess();
  }
  void Fail(const std::string& msg) const {
    if (onFail) onFail(msg);
  }
};
