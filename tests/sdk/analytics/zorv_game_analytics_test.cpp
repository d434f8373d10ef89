/*
 * Exercises the analytics layer from the outside: a test writes a configuration file, launches the
 * layer, makes static reporting calls, then looks at the log, the fake native service or the
 * requests recorded by a local server. Readiness, the ad event queue and the batch-in-flight flag
 * are static members, so order matters: the configuration has to be in place before the launch,
 * and the launch has to finish before reports are judged. Network answers arrive while frames run,
 * which is why the server tests wait with RunUntil or RunSeconds before they check results.
 */
#include "sdk/analytics/zorv_game_analytics.h"

#include <gtest/gtest.h>
#include "sdk/analytics/event_level_info.h"

#include <fstream>
#include <regex>

#include "engine/assets/asset_loader.h"
#include "sdk/fake_native_service.h"
#include "sdk/platform/zorv_constant.h"
#include "sdk/sdk_fixture.h"
#include "sdk/storage/zorv_local_storage.h"

#ifdef BATHLINE_HAS_SERVER_STAND_IN
#include "zorv_server_stand_in.h"
#endif

namespace sdk_test {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// The layer with its own configuration file (in a scratch asset root) pointing at the
// local server stand-in, with the editor's server reports switched on.
class AnalyticsTest : public SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    // Stored after the base set-up and before any launch, so the layer finds the value 1 already
    // there when it starts.
    ZORVLocalStorage::setIntItem(ZorvConstant::ST_KEY_PRIVACY_PANEL, 1);
  }
  void TearDown() override {
    // The asset loader is one instance for the whole process. A root still pointing into this
    // test's directory would carry over to whichever test runs next, so it goes back to the
    // default before the base class tears down.
    engine::AssetLoader::Instance().SetRoot(engine::AssetLoader::DefaultRoot());
    SdkFixture::TearDown();
  }
  // Builds an asset root of two files: a catalogue mapping the address ZorvConfig/configs to
  // config/zorv_configs.json, and that configuration itself. Each stream is a temporary that
  // closes at the end of its statement, so both files are complete on disk when the loader is
  // switched to the new root in the last line.
  void WriteConfig(const std::string& serverUrl, bool report, double timeoutSeconds = 2.0) {
    const auto root = dir_ / "assets";
    std::filesystem::create_directories(root / "config");
    std::ofstream(root / "catalog.json")
        << R"({"assets": [{"address": "ZorvConfig/configs", "file": "config/zorv_configs.json", "type": "text"}]})";
    // ad_location_configs is empty but present. Tests tell the local configuration from a remote
    // one by whether this key exists, so removing it would break those checks.
    ordered_json config = {{"other", {{"tavo_app_id", "bathline-test"}}},
                           {"test", {{"first_show_ad_time", 0}, {"ad_location_configs", json::array()}}},
                           {"settings",
                            {{"sdk_server_url", serverUrl},
                             {"report_in_editor", report},
                             {"request_timeout_seconds", timeoutSeconds},
                             {"connect_timeout_seconds", 1}}}};
    std::ofstream(root / "config" / "zorv_configs.json") << config.dump(2);
    engine::AssetLoader::Instance().SetRoot(root);
  }
  // Gives false when the layer is not ready within 8 s, so callers assert on it. The limit sits
  // well above the 2 s default request timeout, leaving room for a login that times out and falls
  // back.
  bool Launch() {
    ZorvUtils::LaunchAdCompent();
    return RunUntil([] { return ZorvUtils::commonIsInit; }, 8.0);
  }
};

TEST_F(AnalyticsTest, EditorSuppressesReportsAndAnswersTheLoginItself) {
  // Reporting is off, so readiness must not depend on this address answering. The check follows
  // the launch directly, with no frame run in between.
  WriteConfig("http://127.0.0.1:9/", false);
  ZorvUtils::LaunchAdCompent();
  EXPECT_TRUE(ZorvUtils::commonIsInit) << "at once";
  // Drops the lines logged by the launch, so that the matches below can only come from GameStart.
  log_.Clear();
  ZorvGameAnalytics::GameStart(3);
  EXPECT_TRUE(Logged("GameStart #level=3"));
  EXPECT_TRUE(Logged("测试模式下，不进行服务器上报！"));
  ZorvGameAnalytics::EventAd(TavoAdType::BANNER, TavoAdStatus::REQUEST);
  EXPECT_TRUE(ZorvGameAnalytics::eventAdList.empty()) << "refused reports are dropped, not queued";
  EXPECT_EQ(engine::HttpClient::Instance().inFlight(), 0u);
}

TEST_F(AnalyticsTest, AndroidHandsLevelAndCustomEventsToTheNativeService) {
  // Platform and service are both set before the launch, so that the layer starts up against the
  // fake. Here too it must be ready without a frame being run.
  PlatUtils::SetPlatform(ZorvPlatform::Android);
  auto native = std::make_shared<FakeNativeService>();
  engine::NativeBridge::SetService(native);
  ZorvUtils::LaunchAdCompent();
  ASSERT_TRUE(ZorvUtils::commonIsInit);
  ZorvGameAnalytics::GameStart(4);
  ZorvGameAnalytics::GameWin(4, false, "bath");
  ZorvGameAnalytics::GameFail(5, false);
  ZorvGameAnalytics::EventWithName("tap");
  ZorvGameAnalytics::EventWithNameAndstringValue("s", "v");
  // 2.5 has an exact binary form, so the float's text can be compared literally as "float:2.5"
  // further down.
  ZorvGameAnalytics::EventWithNameAndIntValue("n", 2.5f);
  ZorvGameAnalytics::EventWithNameAndJsonValue("j", json::parse(R"({"a":1})"));
  // The fake keeps calls in the order they were made, so the indexes follow the start, the win and
  // the failure above.
  const auto level = native->Calls("eventLevel");
  ASSERT_EQ(level.size(), 3u);
  EXPECT_EQ(FakeNativeService::Args(level[0]), "int:4,string:start") << "two arguments without a game name";
  EXPECT_EQ(FakeNativeService::Args(level[1]), "int:4,string:complete,string:bath");
  EXPECT_EQ(FakeNativeService::Args(level[2]), "int:5,string:fail");
  EXPECT_EQ(FakeNativeService::Args(native->Calls("eventWithName").at(0)), "string:tap");
  EXPECT_EQ(FakeNativeService::Args(native->Calls("eventWithNameAndstringValue").at(0)), "string:s,string:v");
  EXPECT_EQ(FakeNativeService::Args(native->Calls("eventWithNameAndIntValue").at(0)), "string:n,float:2.5");
  EXPECT_EQ(FakeNativeService::Args(native->Calls("eventWithNameAndJsonValue").at(0)), "string:j,string:{\"a\":1}");
  // Of the three level reports only GameWin raises this counter: from the default of 0, one win
  // gives 1, and the start and the failure add nothing.
  EXPECT_EQ(ZORVLocalStorage::getIntItem("levelComplateCount", 0), 1);
  EXPECT_EQ(engine::HttpClient::Instance().inFlight(), 0u) << "nothing goes to the server from Android";
}

// Bodies are compared as dumped text, so the order of the keys is checked along with their values.
// The initialiser gives status, time and level, while the output puts level_id first and turns
// "complete" into 2.
TEST(EventRecords, JsonBodiesCarryOnlyWhatIsSet) {
  EXPECT_EQ(EventLevelInfo({"complete", 77, 3}).toJsonData().dump(), R"({"level_id":3,"status":2,"time":77})");
  // A status text with no known number drops the key altogether instead of sending some default
  // number.
  EXPECT_EQ(EventLevelInfo({"bogus", 77, 3}).toJsonData().dump(), R"({"level_id":3,"time":77})");
  EventAdInfo ad{1, 3, AdEventParameter("id9", 5, "m"), 8};
  EXPECT_EQ(ad.toJsonData().dump(),
            R"({"ad_type":1,"ad_status":3,"ad_id":"id9","ad_info":{"adId":"id9","code":5,"msg":"m"},"time":8})");
  // With no code or message given, ad_info leaves both out. The ad_status of 0 is still written,
  // so zero does not count as unset there.
  EventAdInfo bare{2, 0, AdEventParameter(""), 9};
  EXPECT_EQ(bare.toJsonData().dump(), R"({"ad_type":2,"ad_status":0,"ad_info":{"adId":""},"time":9})");
}

#ifdef BATHLINE_HAS_SERVER_STAND_IN

class AnalyticsServerTest : public AnalyticsTest {
 protected:
  void SetUp() override {
    AnalyticsTest::SetUp();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to use a
    // server that did not start.
    ASSERT_GT(server_.Start(), 0);
  }
  void TearDown() override {
    server_.Stop();
    AnalyticsTest::TearDown();
  }
  ZorvServerStandIn server_;
};

TEST_F(AnalyticsServerTest, LoginAtStartUpStoresTheUserIdAndTakesTheRemoteConfiguration) {
  // The id is larger than 2^32 (4294967296), so any step that narrowed it to 32 bits would fail
  // the comparisons below. The log view switch comes as the text "true", which the layer must
  // accept like a JSON boolean.
  server_.SetLoginAnswer(987654321012LL, {{"first_show_ad_time", 7}, {"is_show_log_view", "true"}});
  WriteConfig(server_.BaseUrl(), true);
  ASSERT_TRUE(Launch());
  EXPECT_EQ(ZORVLocalStorage::getLongItem(ZorvConstant::ST_KEY_UID, -1), 987654321012LL);
  EXPECT_EQ(ZorvUtils::getConfigIntValue("first_show_ad_time", 0), 7);
  EXPECT_FALSE(ZorvUtils::checkConfigHashKey("ad_location_configs")) << "the remote configuration replaced the local";
  EXPECT_TRUE(ZorvUtils::is_show_log_view) << "switched on by the remote configuration";
  EXPECT_TRUE(ZorvUtils::logOutView) << "the lines logged before readiness went to the view";
  const auto logins = server_.Requests("as/login/v2");
  ASSERT_EQ(logins.size(), 1u);
  // Refers into the local list logins, so it stays valid for the uuid comparison after the server
  // has recorded more requests.
  const json& d = logins[0].json;
  EXPECT_EQ(d["app_id"], "bathline-test");
  EXPECT_EQ(d["sdk_version"], "2.3.4");
  EXPECT_EQ(d["app_type"], 3);
  EXPECT_EQ(d["country"], "CN");
  // No id has been stored when the login is sent, so it carries -1.
  EXPECT_EQ(d["uid"], -1);
  EXPECT_EQ(d["is_aes"], false);
  EXPECT_EQ(d["channel"], "test");
  // regex_match has to cover the whole string: exactly 32 lower-case hex digits, without hyphens.
  EXPECT_TRUE(std::regex_match(d["uuid"].get<std::string>(), std::regex("[0-9a-f]{32}")));

  // Later reports carry the stored user id and the same device id.
  ZorvGameAnalytics::GameStart(3);
  ZorvGameAnalytics::EventWithNameAndIntValue("score", 2.5f);
  ZorvGameAnalytics::EventWithNameAndJsonValue("j", json::parse(R"({"k":[1]})"));
  // The login and the three reports above make four requests, counted over all paths.
  ASSERT_TRUE(RunUntil([&] { return server_.Requests().size() == 4; }));
  const auto level = server_.Requests("ae/glevel").at(0).json;
  EXPECT_EQ(level["level_id"], 3);
  EXPECT_EQ(level["status"], 1);
  EXPECT_EQ(level["uid"], 987654321012LL);
  EXPECT_EQ(level["uuid"], d["uuid"]);
  auto events = server_.Requests("ae/event");
  ASSERT_EQ(events.size(), 2u);
  // Independent requests may arrive in either order.
  if (events[0].json["event_key"] != "score") std::swap(events[0], events[1]);
  EXPECT_EQ(events[0].json["event_value"], 2.5);
  // The value type tells the payloads apart: 1 goes with the number 2.5, and 3 with the JSON text
  // below.
  EXPECT_EQ(events[0].json["event_value_type"], 1);
  EXPECT_EQ(events[0].json["event_type"], 2);
  EXPECT_EQ(events[1].json["event_value"], R"({"k":[1]})") << "a JSON value travels as its text";
  EXPECT_EQ(events[1].json["event_value_type"], 3);
}

// Three batches leave in this test: five events that are accepted, two that are refused, and the
// same two again, now accepted. An event leaves the queue on acceptance and not on sending.
TEST_F(AnalyticsServerTest, AdEventsGoInBatchesEveryTenSecondsAndStayUntilAccepted) {
  WriteConfig(server_.BaseUrl(), true);
  ASSERT_TRUE(Launch());
  for (int i = 0; i < 5; ++i)
    ZorvGameAnalytics::EventAdWithObj(TavoAdType::REWARD_VIDEO, TavoAdStatus::SHOW_SUCCESS,
                                      AdEventParameter("v" + std::to_string(i)));
  RunSeconds(9.5);
  EXPECT_TRUE(server_.Requests("ae/ad").empty()) << "nothing before the first 10 s tick";
  // The first batch is answered slowly, so that it is surely still out while two more
  // events arrive, however fast or loaded the machine is.
  server_.SetSlowMilliseconds(1000);
  server_.SetMode(ZorvServerStandIn::Mode::Slow);
  // 9.5 s and 0.6 s together pass the 10 s tick, so the batch has gone out, and its answer is held
  // back for 1000 ms, longer than this step lasts.
  RunSeconds(0.6);
  ASSERT_TRUE(ZorvGameAnalytics::isProcessQueue) << "one batch in flight";
  ZorvGameAnalytics::EventAd(TavoAdType::BANNER, TavoAdStatus::REQUEST);
  ZorvGameAnalytics::EventAd(TavoAdType::BANNER, TavoAdStatus::SHOW_SUCCESS);
  server_.SetMode(ZorvServerStandIn::Mode::Normal);
  // The flag falling back to false signals that the answer has been handled, so the queue is
  // examined only after this wait.
  ASSERT_TRUE(RunUntil([] { return !ZorvGameAnalytics::isProcessQueue; }));
  auto batches = server_.Requests("ae/ad");
  ASSERT_EQ(batches.size(), 1u);
  // ad_data is a JSON array carried as text inside the JSON body, so it needs a parse of its own.
  const json adData = json::parse(batches[0].json["ad_data"].get<std::string>());
  ASSERT_EQ(adData.size(), 5u);
  EXPECT_EQ(adData[0]["ad_id"], "v0");
  EXPECT_EQ(adData[0]["ad_type"], 3);
  EXPECT_EQ(ZorvGameAnalytics::eventAdList.size(), 2u) << "the two queued meanwhile stay";

  // The server still answers, but with a non-zero code in its reply. That must count as a refusal
  // just as a failed transfer would.
  server_.SetEventCode(1);
  RunSeconds(10);
  ASSERT_TRUE(RunUntil([] { return !ZorvGameAnalytics::isProcessQueue; }));
  EXPECT_EQ(ZorvGameAnalytics::eventAdList.size(), 2u) << "a refused batch keeps its events";
  EXPECT_TRUE(Logged("上报广告事件队列失败！"));
  server_.SetEventCode(0);
  RunSeconds(10);
  ASSERT_TRUE(RunUntil([] { return !ZorvGameAnalytics::isProcessQueue; }));
  // The earlier list was a snapshot, so the requests are fetched again before counting.
  batches = server_.Requests("ae/ad");
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_EQ(json::parse(batches[2].json["ad_data"].get<std::string>()).size(), 2u) << "retried together";
  EXPECT_TRUE(ZorvGameAnalytics::eventAdList.empty());
}

// A server that is down, slow past the request timeout, failing or talking nonsense
// costs a logged error: the layer initialises on its local configuration, the frame
// loop keeps running, and the game's rewarded videos still work.
struct BadServerCase {
  // Becomes the suffix of the test's name at the instantiation, so it must be unique and made of
  // letters and digits.
  const char* name;
  ZorvServerStandIn::Mode mode;
  // When true the server is stopped before the launch, so the mode of that case plays no part.
  bool down;
};

// The server fixture already derives from testing::Test, so only the parameter interface is added,
// which supplies GetParam.
class BadServerTest : public AnalyticsServerTest, public ::testing::WithParamInterface<BadServerCase> {};

TEST_P(BadServerTest, CostsTheGameNothing) {
  const BadServerCase c = GetParam();
  server_.SetMode(c.mode);
  // 2.5 s is well past the 0.8 s request timeout set below, so in slow mode the client gives up
  // before the answer comes.
  server_.SetSlowMilliseconds(2500);
  // Taken while the server still runs, so that in the "down" case the layer is sent to an address
  // that has just stopped answering.
  std::string url = server_.BaseUrl();
  if (c.down) server_.Stop();
  WriteConfig(url, true, /*timeoutSeconds=*/0.8);
  const int64_t framesBefore = engine::Time::frameCount();
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(Launch());
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Launch alone would tolerate up to 8 s. This tighter bound shows that the 0.8 s from the
  // configuration is what ended the wait.
  EXPECT_LT(waited, 3.0) << "the request's own timeout ends it";
  // In these two modes the login hangs until it times out, so frames must have passed meanwhile.
  // The other cases can end quickly, and a frame count would prove nothing.
  if (c.mode == ZorvServerStandIn::Mode::Slow || c.mode == ZorvServerStandIn::Mode::Silent) {
    EXPECT_GT(engine::Time::frameCount() - framesBefore, 10) << "frames ran while the login was out";
  }
  EXPECT_TRUE(ZorvUtils::checkConfigHashKey("ad_location_configs")) << "the local configuration stays";
  EXPECT_EQ(ZORVLocalStorage::getLongItem(ZorvConstant::ST_KEY_UID, -1), -1);
  EXPECT_GT(log_.Count(engine::LogLevel::Error), 0u);
  int success = 0;
  // The count is checked without running a frame, so the video has to report success inside this
  // call, and exactly once.
  ZorvUtils::adManager->showReardVideoAd(RewardVideoCallBack([&] { ++success; }, [](const std::string&) {}));
  EXPECT_EQ(success, 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, BadServerTest,
                         ::testing::Values(BadServerCase{"down", ZorvServerStandIn::Mode::Normal, true},
                                           BadServerCase{"slow", ZorvServerStandIn::Mode::Slow, false},
                                           BadServerCase{"error500", ZorvServerStandIn::Mode::Error500, false},
                                           BadServerCase{"malformed", ZorvServerStandIn::Mode::Malformed, false},
                                           BadServerCase{"silent", ZorvServerStandIn::Mode::Silent, false}),
                         [](const auto& info) { return std::string(info.param.name); });

#endif

}  // namespace
}  // namespace sdk_test
