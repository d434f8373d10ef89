/*
 * Sends GET and POST requests through ZorvUtils and checks that each ends in one success or one
 * failure callback with a usable text. Requests progress while frames run, so each test starts its
 * requests, pumps until the counters move, and then reads the results. Form encoding is checked
 * apart from this, without a fixture.
 */
#include "sdk/net/zorv_http_request.h"

#include <gtest/gtest.h>

#include "sdk/platform/zorv_settings.h"
#include "sdk/sdk_fixture.h"

#ifdef BATHLINE_HAS_SERVER_STAND_IN
#include "zorv_server_stand_in.h"
#endif

namespace sdk_test {
namespace {

class ZorvHttpRequestTest : public SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    ZorvUtils::LaunchAdCompent();  // the requests run as routines on the live component
    // Set after the launch, which reads the settings from the configuration and could overwrite an
    // earlier value.
    ZorvSettings::requestTimeoutSeconds = 2.0;
  }
  struct Result {
    int success = 0, fail = 0;
    std::string text;
  };
  // The lambdas hold r by reference, so each Result must outlive its request. The tests ensure
  // this by waiting for the outcome before they return.
  std::shared_ptr<HttpRequestCallBack> Callback(Result& r) {
    return std::make_shared<HttpRequestCallBack>(
        [&r](const std::string& b) {
          ++r.success;
          r.text = b;
        },
        [&r](const std::string& e) {
          ++r.fail;
          r.text = e;
        });
  }
};

TEST_F(ZorvHttpRequestTest, APostToAnUnreachableHostFailsOnceWithTheClientsText) {
  Result r;
  ZorvUtils::sendPostRequest("http://127.0.0.1:9/nothing", {{"data", "{}"}}, Callback(r));
  ASSERT_TRUE(RunUntil([&] { return r.success + r.fail > 0; }));
  // Leaves time for a second callback to show up, so the counts below prove "once" and not merely
  // "at least once".
  RunSeconds(0.2);
  EXPECT_EQ(r.fail, 1);
  EXPECT_EQ(r.success, 0);
  EXPECT_FALSE(r.text.empty());
  EXPECT_TRUE(log_.Contains("PostRequest #url=http://127.0.0.1:9/nothing #erro:"));
}

TEST_F(ZorvHttpRequestTest, OnlyHttpAndHttpsAreFetched) {
  Result r;
  ZorvUtils::sendGetRequest("file:///etc/passwd", Callback(r));
  ASSERT_TRUE(RunUntil([&] { return r.success + r.fail > 0; }));
  EXPECT_EQ(r.fail, 1);
  // Had the file been read, its text would have landed in r.text.
  EXPECT_EQ(r.text.find("root:"), std::string::npos);
}

TEST(FormEncoding, TheDataFieldIsUrlEncodedUtf8) {
  // The space becomes "+", while "&" and "=" become %26 and %3D, so the value cannot break up into
  // further fields. The Chinese character is written as its three UTF-8 bytes, E6 B0 B4.
  EXPECT_EQ(engine::HttpClient::FormBody({{"data", R"({"a":"水 b&c=d"})"}}),
            "data=%7B%22a%22%3A%22%E6%B0%B4+b%26c%3Dd%22%7D");
}

#ifdef BATHLINE_HAS_SERVER_STAND_IN
TEST_F(ZorvHttpRequestTest, GetAndPostReachTheServer) {
  ZorvServerStandIn server;
  ASSERT_GT(server.Start(), 0);
  Result get, post, missing;
  ZorvUtils::sendGetRequest(server.PrivacyImageUrl() + "p_1.png", Callback(get));
  ZorvUtils::sendPostRequest(server.BaseUrl() + "ae/event", {{"data", R"({"event_key":"水"})"}}, Callback(post));
  ZorvUtils::sendGetRequest(server.BaseUrl() + "no/such/path", Callback(missing));
  // The three requests finish in no fixed order, so the sum over all six counters is awaited.
  ASSERT_TRUE(RunUntil(
      [&] { return get.success + get.fail + post.success + post.fail + missing.fail + missing.success == 3; }));
  EXPECT_EQ(get.success, 1);
  // A PNG file starts with the byte 0x89, and the letters follow at index 1.
  EXPECT_EQ(get.text.substr(1, 3), "PNG");
  EXPECT_EQ(post.success, 1);
  EXPECT_EQ(nlohmann::json::parse(post.text)["code"], 0);
  EXPECT_EQ(server.Requests("ae/event").at(0).json["event_key"], "水");
  EXPECT_EQ(missing.fail, 1) << "a 404 is a failure";
  EXPECT_TRUE(log_.Contains("GetRequest #url=" + server.PrivacyImageUrl() + "p_1.png"));
  server.Stop();
}
#endif

}  // namespace
}  // namespace sdk_test
