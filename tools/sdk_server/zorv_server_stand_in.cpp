/*
 * Runs an HTTP server on a background thread, records what each matched route receives and answers
 * from settings that can change while it runs. The POST routes share one handler, which records
 * the request, applies the current mode and then builds the JSON answer; the picture route ignores
 * the mode. Handlers, setters and readers meet at one mutex, and a condition variable lets Stop
 * cut short handlers that are waiting.
 */
#include "zorv_server_stand_in.h"

#include <httplib.h>

#include <chrono>

ZorvServerStandIn::ZorvServerStandIn() : server_(std::make_unique<httplib::Server>()) {
  appData_ = nlohmann::json::object();
  auto handler = [this](const httplib::Request& req, httplib::Response& res) {
    Received r;
    // Paths are stored without the leading slash, so "/as/login/v2" becomes "as/login/v2", the
    // form compared below and in Requests(path).
    r.path = req.path.size() > 1 ? req.path.substr(1) : req.path;
    r.data = req.has_param("data") ? req.get_param_value("data") : std::string();
    // With exceptions off, bad or empty input gives a discarded value, which is then stored as
    // null.
    r.json = nlohmann::json::parse(r.data, nullptr, false);
    if (r.json.is_discarded()) r.json = nullptr;
    Mode mode;
    int slow;
    {
      // Mode and delay are copied in this short scope, so a later setter call doesn't affect a
      // request already under way.
      std::lock_guard lock(mutex_);
      received_.push_back(r);
      mode = mode_;
      slow = slowMs_;
    }
    if (mode == Mode::Silent || mode == Mode::Slow) {
      std::unique_lock lock(mutex_);
      const auto limit = mode == Mode::Silent ? std::chrono::hours(1) : std::chrono::milliseconds(slow);
      // The wait releases the mutex, so other requests and setters proceed meanwhile. A Slow
      // request then goes on to the normal answer, early if Stop sets the flag.
      wake_.wait_for(lock, limit, [this] { return stopping_; });
      if (mode == Mode::Silent) return;  // the connection closes without an answer
    }
    if (mode == Mode::Error500) {
      res.status = 500;
      res.set_content("{\"code\": 500, \"msg\": \"internal error\"}", "application/json");
      return;
    }
    if (mode == Mode::Malformed) {
      res.set_content("{\"code\": 0, \"data\": {\"uid\": ", "application/json");
      return;
    }
    nlohmann::json answer;
    std::lock_guard lock(mutex_);
    if (r.path == "as/login/v2") {
      answer = {{"code", 0}, {"msg", "ok"}, {"data", {{"uid", uid_}}}, {"app_data", appData_}};
    } else {
      // The event code applies here only; a login answer carries code 0 whatever it is.
      answer = {{"code", eventCode_}, {"msg", eventCode_ == 0 ? "ok" : "rejected"}};
    }
    res.set_content(answer.dump(), "application/json");
  };
  // One request per connection: a stop never waits on an idle kept-alive connection.
  server_->set_keep_alive_max_count(1);
  server_->set_keep_alive_timeout(1);
  server_->Get(R"(/file/privacy/kyx/privacyImg/([ph])_([1-7])\.png)", [this](const httplib::Request& req,
                                                                             httplib::Response& res) {
    // A tiny 4 x 2 picture stands for every page.
    static const unsigned char kPng[] = {
        0x89, 0x50, 0x4e, 0x47, 0xd,  0xa,  0x1a, 0xa,  0x0,  0x0,  0x0,  0xd,  0x49, 0x48, 0x44, 0x52, 0x0, 0x0,  0x0,
        0x4,  0x0,  0x0,  0x0,  0x2,  0x8,  0x2,  0x0,  0x0,  0x0,  0xf0, 0xca, 0xea, 0x34, 0x0,  0x0,  0x0, 0x10, 0x49,
        0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x38, 0x71, 0xe7, 0x3,  0x1c, 0x31, 0x20, 0x73, 0x0,  0xb,  0x9, 0x14, 0xa1,
        0x8,  0x73, 0xc8, 0xf8, 0x0,  0x0,  0x0,  0x0,  0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    std::lock_guard lock(mutex_);
    received_.push_back({req.path.substr(1), "", nullptr});
    if (!imagesAvailable_) {
      res.status = 404;
      return;
    }
    res.set_content(reinterpret_cast<const char*>(kPng), sizeof kPng, "image/png");
  });
  server_->Post("/as/login/v2", handler);
  server_->Post("/ae/glevel", handler);
  server_->Post("/ae/ad", handler);
  server_->Post("/ae/event", handler);
}

ZorvServerStandIn::~ZorvServerStandIn() { Stop(); }

int ZorvServerStandIn::Start() {
  port_ = server_->bind_to_any_port("127.0.0.1");
  // A failed bind leaves port_ at 0 too, so port() agrees with the returned value.
  if (port_ <= 0) return port_ = 0;
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return port_;
}

void ZorvServerStandIn::Stop() {
  {
    // Setting the flag under the mutex keeps a handler from missing the wake-up between its check
    // and its wait.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // Waiting handlers must wake before the join, or a Silent one could hold it for up to an hour.
  wake_.notify_all();
  if (server_) server_->stop();
  // The joinable check lets the destructor call Stop again after an explicit Stop, or without any
  // Start.
  if (thread_.joinable()) thread_.join();
}

std::string ZorvServerStandIn::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

void ZorvServerStandIn::SetMode(Mode mode) {
  std::lock_guard lock(mutex_);
  mode_ = mode;
}

void ZorvServerStandIn::SetSlowMilliseconds(int ms) {
  std::lock_guard lock(mutex_);
  slowMs_ = ms;
}

void ZorvServerStandIn::SetLoginAnswer(long long uid, nlohmann::json appData) {
  std::lock_guard lock(mutex_);
  uid_ = uid;
  appData_ = std::move(appData);
}

void ZorvServerStandIn::SetEventCode(int code) {
  std::lock_guard lock(mutex_);
  eventCode_ = code;
}

void ZorvServerStandIn::SetImagesAvailable(bool available) {
  std::lock_guard lock(mutex_);
  imagesAvailable_ = available;
}

std::string ZorvServerStandIn::PrivacyImageUrl() const { return BaseUrl() + "file/privacy/kyx/privacyImg/"; }

// Returns a copy, so the caller can walk it while new requests arrive.
std::vector<ZorvServerStandIn::Received> ZorvServerStandIn::Requests() const {
  std::lock_guard lock(mutex_);
  return received_;
}

std::vector<ZorvServerStandIn::Received> ZorvServerStandIn::Requests(const std::string& path) const {
  std::lock_guard lock(mutex_);
  std::vector<Received> out;
  for (const auto& r : received_)
    if (r.path == path) out.push_back(r);
  return out;
}

void ZorvServerStandIn::ClearRequests() {
  std::lock_guard lock(mutex_);
  received_.clear();
}
