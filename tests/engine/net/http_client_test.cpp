/*
 * Drives the shared HTTP client as the frame loop does: Send starts a request and returns an
 * operation, and repeated Poll calls carry it on until done is set and the response can be read.
 * The first tests need no server, since they use addresses that must fail or only encode text. The
 * fixture runs a small local server on its own thread for the status, echo and timeout tests.
 */
#include "engine/net/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/net/curl_api.h"

#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
#include <httplib.h>
// The fixture and its tests are compiled only with this macro, so a build without
// CPPHTTPLIB_OPENSSL_SUPPORT still runs the others.
#define BATHLINE_TEST_HTTP_SERVER 1
#endif

namespace engine {
namespace {

// Polls like the frame loop until the operation is done or the wall-clock budget ends.
bool PollUntilDone(const std::shared_ptr<HttpOperation>& op, double seconds = 5.0) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!op->done && std::chrono::steady_clock::now() < until) {
    HttpClient::Instance().Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return op->done;
}

TEST(HttpClient, RefusedConnectionsAndOtherSchemesCompleteWithAnError) {
  for (const char* url : {"http://127.0.0.1:9/", "file:///etc/hostname", "ftp://127.0.0.1/x", "not a url"}) {
    HttpRequest r;
    r.url = url;
    int calls = 0;
    auto op = HttpClient::Instance().Send(r, [&](const HttpResponse&) { ++calls; });
    EXPECT_FALSE(op->done) << "never completes inside Send";
    ASSERT_TRUE(PollUntilDone(op)) << url;
    EXPECT_FALSE(op->response.ok()) << url;
    EXPECT_TRUE(op->response.body.empty()) << url;
    EXPECT_EQ(calls, 1) << url;
  }
}

// Searches the list of files mapped into this process, which Linux offers under /proc. Where that
// file does not exist the text is empty and the answer is false.
bool MappedInProcess(const std::string& fragment) {
  std::ifstream maps("/proc/self/maps");
  std::stringstream all;
  all << maps.rdbuf();
  return all.str().find(fragment) != std::string::npos;
}

TEST(HttpClient, LibcurlIsLoadedByTheFirstRequestNotByPolling) {
  // The check needs a process in which nothing has loaded libcurl yet, so whether it runs depends
  // on test order; running this test alone makes it count.
  if (CurlApi::Loaded()) GTEST_SKIP() << "an earlier test in this process sent a request";
  EXPECT_FALSE(MappedInProcess("libcurl"));
  HttpClient::Instance().Poll();  // what every frame does
  EXPECT_FALSE(MappedInProcess("libcurl")) << "polling an idle client must not load the network stack";
  HttpRequest r;
  r.url = "http://127.0.0.1:9/";
  auto op = HttpClient::Instance().Send(r);
  EXPECT_TRUE(CurlApi::Loaded());
  EXPECT_TRUE(MappedInProcess("libcurl"));
  ASSERT_TRUE(PollUntilDone(op));
  EXPECT_FALSE(op->response.ok());
  EXPECT_EQ(op->response.error.find("could not create"), std::string::npos) << op->response.error;
}

TEST(HttpClient, FormBodiesEncodeEveryReservedByte) {
  EXPECT_EQ(HttpClient::FormEncode("a b+c&d=e/f?g%"), "a+b%2Bc%26d%3De%2Ff%3Fg%25");
  // Keys are encoded like values, and text goes byte by byte: the one character here is three
  // UTF-8 bytes, E6 B0 B4.
  EXPECT_EQ(HttpClient::FormBody({{"k", "1"}, {"x y", "水"}}), "k=1&x+y=%E6%B0%B4");
}

#ifdef BATHLINE_TEST_HTTP_SERVER
class HttpClientServer : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("fine", "text/plain"); });
    server_.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("broken", "text/plain");
    });
    // Holds the answer for 5 seconds, far past the client's 0.3 second timeout, or until TearDown
    // sets stopping_.
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      wake_.wait_for(lock, std::chrono::seconds(5), [this] { return stopping_; });
      res.set_content("late", "text/plain");
    });
    server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("Content-Type") + "|" + req.get_param_value("data"), "text/plain");
    });
    server_.set_keep_alive_max_count(1);
    // The port is bound before the thread starts, so Url has the real number as soon as SetUp
    // returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  void TearDown() override {
    {
      // stopping_ is set under the mutex so that a /slow handler between its check and its wait
      // cannot miss the wake-up. It must come before the join, which would otherwise wait for that
      // handler to run out its 5 seconds.
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    server_.stop();
    thread_.join();
    HttpClient::Instance().CancelAll();
  }
  std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
};

TEST_F(HttpClientServer, GetPostAndErrorStatuses) {
  HttpRequest get;
  get.url = Url("/ok");
  auto ok = HttpClient::Instance().Send(get);
  HttpRequest post;
  post.method = HttpRequest::Method::Post;
  post.url = Url("/echo");
  post.body = HttpClient::FormBody({{"data", R"({"a":"b c"})"}});
  auto echo = HttpClient::Instance().Send(post);
  HttpRequest bad;
  bad.url = Url("/fail");
  auto fail = HttpClient::Instance().Send(bad);
  // All three requests have been sent by now, so waiting for one also polls the others.
  ASSERT_TRUE(PollUntilDone(ok) && PollUntilDone(echo) && PollUntilDone(fail));
  EXPECT_TRUE(ok->response.ok());
  EXPECT_EQ(ok->response.status, 200);
  EXPECT_EQ(ok->response.body, "fine");
  EXPECT_EQ(echo->response.body, R"(application/x-www-form-urlencoded|{"a":"b c"})");
  EXPECT_FALSE(fail->response.ok());
  EXPECT_EQ(fail->response.status, 500);
  EXPECT_EQ(fail->response.body, "broken") << "the body of an error status is kept";
}

TEST_F(HttpClientServer, ARequestTimeoutEndsASlowAnswerWithoutBlockingThePoll) {
  HttpRequest slow;
  slow.url = Url("/slow");
  slow.timeoutSeconds = 0.3;
  auto op = HttpClient::Instance().Send(slow);
  int polls = 0;
  const auto start = std::chrono::steady_clock::now();
  while (!op->done && std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {
    const auto before = std::chrono::steady_clock::now();
    HttpClient::Instance().Poll();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(100)) << "a poll never waits";
    ++polls;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(op->done);
  EXPECT_FALSE(op->response.ok());
  // At 5 ms between polls, 0.3 seconds leaves room for up to about 60, so more than 10 shows the
  // loop kept turning.
  EXPECT_GT(polls, 10);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}
#endif

}  // namespace
}  // namespace engine
