// The layer's two requests, a GET and a form POST (application/x-www-form-urlencoded,
// UTF-8), as routines on the live ZorvUtils component: each starts its request on the
// engine's HTTP client, waits for the completion on the main loop, logs the outcome
// and calls its callback. Every request carries the layer's timeouts (settings), TLS
// verification stays on, and failures are never retried here.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/scene/routine.h"
#include "sdk/net/http_request_call_back.h"

class ZorvHttpRequest {
 public:
  enum class Kind { Get, Post };
  static engine::Routine GetRequest(std::string url, std::shared_ptr<HttpRequestCallBack> callBack);
  static engine::Routine PostRequest(std::string url, std::map<std::string, std::string> form,
                                     std::shared_ptr<HttpRequestCallBack> callBack);
  /// Runs the request's routine on the live component; without one (the layer is not
  /// launched, or its object is inactive) the request still runs, completing from the
  /// client's poll.
  static void Run(Kind kind, const std::string& url, std::map<std::string, std::string> form,
                  std::shared_ptr<HttpRequestCallBack> callBack);
};
