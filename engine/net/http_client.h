// The HTTP client over libcurl's multi interface. Requests run inside the process's
// one multi handle; the FrameLoop polls it once a frame (never blocking), and each
// finished request completes there, on the main loop: its operation is marked done and
// its callback runs. Any number of requests may be in flight.
//
// libcurl is opened on the first request (CurlApi); when it cannot be, every request
// completes with an error that says why.
//
// Safety defaults: only http and https (also after redirects, at most 5), TLS peer and
// host verification on, a whole-request and a connect timeout when the request gives
// them, response bodies capped at kMaxBodyBytes. A connection failure, a timeout and a
// non-success status (outside 200..299) all complete with a non-empty error text.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct CurlApi;

struct HttpRequest {
  enum class Method { Get, Post };
  Method method = Method::Get;
  std::string url;
  std::string body;                    // POST only
  std::string contentType;             // POST only; empty: application/x-www-form-urlencoded
  double timeoutSeconds = 0.0;         // whole request; 0: none
  double connectTimeoutSeconds = 0.0;  // 0: libcurl's default
};

struct HttpResponse {
  long status = 0;    // HTTP status, 0 when no answer came
  std::string body;   // the body as received (also on an error status)
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
};

/// A request in flight; done and response are set on the main loop by Poll.
struct HttpOperation {
  bool done = false;
  HttpResponse response;
};

class HttpClient {
 public:
  static constexpr size_t kMaxBodyBytes = 16u << 20;
  using Completion = std::function<void(const HttpResponse&)>;

  static HttpClient& Instance();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  /// Starts the request; it completes in a later Poll. A request that cannot even be
  /// started (bad URL, no handle) completes with its error in the next Poll.
  std::shared_ptr<HttpOperation> Send(HttpRequest request, Completion onDone = {});
  /// Advances the transfers without waiting and completes the finished ones.
  void Poll();
  size_t inFlight() const;
  /// Drops every request in flight without completing it (tests; shutting down).
  void CancelAll();

  /// application/x-www-form-urlencoded form of a text (UTF-8 bytes, space as "+").
  static std::string FormEncode(std::string_view text);
  /// "a=1&b=2" of the fields in order, each name and value form-encoded.
  static std::string FormBody(const std::vector<std::pair<std::string, std::string>>& fields);

  struct Transfer;  // one request inside the multi handle (defined in the source)

 private:
  HttpClient();
  /// Opens libcurl and the multi handle on first use; false with why.
  bool Open(std::string& error);
  const CurlApi* curl_ = nullptr;
  void* multi_ = nullptr;
  std::vector<std::unique_ptr<Transfer>> transfers_;
  std::vector<std::unique_ptr<Transfer>> failedToStart_;
};

}  // namespace engine
