// The two sides of an HTTP request: onSuccess gets the response body, onFail the
// error text. Exactly one runs, on the main loop, when the request completes.
#pragma once

#include <functional>
#include <string>
#include <utility>

class HttpRequestCallBack {
 public:
  HttpRequestCallBack() = default;
  HttpRequestCallBack(std::function<void(const std::string&)> success, std::function<void(const std::string&)> fail)
      : onSuccess(std::move(success)), onFail(std::move(fail)) {}
  std::function<void(const std::string& body)> onSuccess;
  std::function<void(const std::string& error)> onFail;
};
