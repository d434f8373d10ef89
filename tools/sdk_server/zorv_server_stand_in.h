// A local stand-in for the maker's SDK server, for developers and tests. It answers the
// login ("as/login/v2") with a configurable user id and remote configuration, accepts
// the level, ad and custom event reports ("ae/glevel", "ae/ad", "ae/event") and records
// every request's "data" field. It can also misbehave on purpose: answer slowly, answer
// 500, answer malformed JSON, or not answer at all. Listens on 127.0.0.1 only.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

class ZorvServerStandIn {
 public:
  enum class Mode { Normal, Slow, Error500, Malformed, Silent };

  struct Received {
    std::string path;
    std::string data;     // the form field "data" as received
    nlohmann::json json;  // data parsed (null when it is not JSON)
  };

  ZorvServerStandIn();
  ~ZorvServerStandIn();

  /// Binds 127.0.0.1 on a free port and serves on a thread; returns the port, 0 on failure.
  int Start();
  void Stop();
  int port() const { return port_; }
  /// "http://127.0.0.1:<port>/". Also records the picture downloads (path, empty data).
  std::string BaseUrl() const;

  void SetMode(Mode mode);
  void SetSlowMilliseconds(int ms);
  void SetLoginAnswer(long long uid, nlohmann::json appData);
  /// The "code" the ad-event and other event answers carry (0 = accepted).
  void SetEventCode(int code);
  /// Whether the file server part answers the privacy-policy pictures
  /// (GET /file/privacy/kyx/privacyImg/<p_|h_><n>.png, n from 1 to 7) or 404s them.
  void SetImagesAvailable(bool available);
  /// Base URL of the privacy pictures, for the "privacy_image_url" setting.
  std::string PrivacyImageUrl() const;

  std::vector<Received> Requests() const;
  std::vector<Received> Requests(const std::string& path) const;
  void ClearRequests();

 private:
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  Mode mode_ = Mode::Normal;
  int slowMs_ = 1500;
  long long uid_ = 4242;
  nlohmann::json appData_;
  int eventCode_ = 0;
  bool imagesAvailable_ = true;
  std::vector<Received> received_;
};
