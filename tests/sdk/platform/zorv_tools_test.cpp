/*
 * Drives the Android and editor tools and the callbacks that lead back into ZorvUtils, with a fake
 * service recording whatever reaches the native side. Outgoing calls are checked by class, method
 * and boxed arguments. Native messages travel the other way through the bridge and are delivered
 * while a frame runs, whereas answers from the script bridge are passed straight to their handler
 * and matched to a request by id.
 */
#include <gtest/gtest.h>

#include <regex>

#include "sdk/fake_native_service.h"
#include "sdk/platform/zorv_tool_debug.h"
#include "sdk/platform/zorv_tool_native_android.h"
#include "sdk/sdk_fixture.h"

namespace sdk_test {
namespace {

class ZorvToolsTest : public SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    native_ = std::make_shared<FakeNativeService>();
    // The bridge gets the same object that native_ holds, so tests can read its recorded calls and
    // make it fail while the tools are using it.
    engine::NativeBridge::SetService(native_);
  }
  std::shared_ptr<FakeNativeService> native_;
};

// Every native call of the Android tool, with its method name and boxed arguments.
TEST_F(ZorvToolsTest, AndroidToolMakesTheContractsCalls) {
  PlatUtils::SetPlatform(ZorvPlatform::Android);
  ZorvToolNativeAndroid tool;
  tool.jumpMoreGame();
  tool.jumpPravicy();
  tool.exitGame();
  tool.showZorvRealNameAuthPanel();
  tool.vibrateToTime(40);
  tool.showGoodReview();
  tool.ReportLevel("complete", 12);
  // An empty second text stands for a call without arguments. ReportLevel takes the status first,
  // but the native call gets the level first: ("complete", 12) becomes int:12,string:complete.
  const std::vector<std::pair<std::string, std::string>> expected = {{"showNativeMoreGame", ""},
                                                                     {"showPrivacyAgreement", ""},
                                                                     {"gameExit", ""},
                                                                     {"showRealNameAuthPanel", "string:"},
                                                                     {"vibrateToTime", "int:40"},
                                                                     {"jumpToHp", ""},
                                                                     {"eventLevel", "int:12,string:complete"}};
  // Fatal on a mismatch, since the loop below indexes both lists by the same position.
  ASSERT_EQ(native_->calls.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(native_->calls[i].className, "aa.b.c.a");
    EXPECT_EQ(native_->calls[i].method, expected[i].first);
    EXPECT_EQ(FakeNativeService::Args(native_->calls[i]), expected[i].second) << expected[i].first;
  }
  EXPECT_TRUE(Logged("原生安卓震动:40毫秒"));
  EXPECT_TRUE(Logged("关卡上报：#levelStatus=complete #level=12"));
}

TEST_F(ZorvToolsTest, AMissingClassOrMethodIsLoggedAndTheGameGoesOn) {
  // The fake throws for a method listed here, and the tool must turn that into a log line instead
  // of letting it reach the game.
  native_->failing.insert("gameExit");
  ZorvToolNativeAndroid tool;
  tool.exitGame();
  EXPECT_TRUE(log_.Contains("JNI Call Error"));
  native_->classes.clear();
  // The helper is a shared instance. Resetting it makes the tool look the class up again, so that
  // the emptied class list takes effect.
  AndroidJavaClassHelper::Instance().reset();
  log_.Clear();
  tool.jumpMoreGame();
  tool.vibrateToTime(10);
  // Two calls, one error each; neither may throw.
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 2u);
  EXPECT_TRUE(native_->Calls("showNativeMoreGame").empty());
}

TEST_F(ZorvToolsTest, EditorToolAnswersSidebarAndShortcutAtOnce) {
  ZorvToolDebug tool;
  bool can = false, claimed = false, desktop = false;
  tool.checkCanSidebar([&](bool ok) { can = ok; });
  tool.claimSidebar([&](bool ok) { claimed = ok; });
  // No frame has run since the calls, so both callbacks must have been made from inside them.
  EXPECT_TRUE(can);
  EXPECT_TRUE(claimed);
  EXPECT_TRUE(tool.canShortcut());
  // createShortcut takes no callback and answers through this static member, so it has to be set
  // before the call.
  ZorvUtils::callback_desktop = [&](bool ok) { desktop = ok; };
  tool.createShortcut();
  EXPECT_TRUE(desktop);
  tool.ReportLevel("start", 1);
  EXPECT_TRUE(Logged("关卡上报：#levelStatus=start #level=1，成功！"));
  EXPECT_TRUE(native_->calls.empty()) << "the editor never calls the native side";
}

TEST_F(ZorvToolsTest, NativeMessagesReachTheComponentOnTheMainLoop) {
  PlatUtils::SetPlatform(ZorvPlatform::Android);
  ZorvUtils::LaunchAdCompent();
  ASSERT_TRUE(ZorvUtils::commonIsInit) << "Android is ready as soon as the tool starts";
  // The argument is itself JSON, hence the inner quotes: the handler unpacks it, and the log shows
  // the bare text.
  native_->Reply("showLogCall", R"("native says hi")");
  native_->Reply("onShowCallBack", R"({"shown": true})");
  // Sent after the good message on purpose, so that the check below can show that bad input does
  // not wipe the stored data.
  native_->Reply("onShowCallBack", "not json");
  EXPECT_FALSE(Logged("native says hi")) << "nothing is delivered before the frame's poll";
  Frames(1);
  EXPECT_TRUE(Logged("native says hi"));
  ASSERT_TRUE(ZorvUtils::onShowDate.has_value());
  EXPECT_EQ((*ZorvUtils::onShowDate)["shown"], true) << "a malformed message keeps the last good data";
  // A message to an unknown object is reported in the log and otherwise dropped.
  engine::NativeBridge::SendMessage("Nobody", "showLogCall", "\"x\"");
  Frames(1);
  EXPECT_TRUE(log_.Contains("has no receiver"));
}

TEST_F(ZorvToolsTest, ScriptBridgeCallbacksCompleteOnceBySuccessText) {
  std::vector<std::pair<bool, std::string>> results;
  // Both requests have the same address and body, yet each gets its own entry, because callbacks
  // are filed under a generated id.
  ZorvUtils::SendWebRequestByJs("u", "{}", [&](bool ok, const std::string& r) { results.push_back({ok, r}); });
  ZorvUtils::SendWebRequestByJs("u", "{}", [&](bool ok, const std::string& r) { results.push_back({ok, r}); });
  ASSERT_EQ(ZorvUtils::jsCallbackDict->size(), 2u);
  // The ids are copied out first, because answering a request changes the dictionary they come
  // from.
  std::vector<std::string> ids;
  for (const auto& [id, cb] : *ZorvUtils::jsCallbackDict) ids.push_back(id);
  for (const auto& id : ids)
    EXPECT_TRUE(std::regex_match(
        id, std::regex("ZorvHttpRequestCb_[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")));
  ZorvUtils host;  // the handler is a member; no scene object needed for it
  // Success may be text in any case or a JSON boolean. The first answer uses up the callback, so
  // the second one for the same id finds none and leaves just a log line.
  host.OnJsWebRequestCallback(R"({"callbackId": ")" + ids[0] + R"(", "success": "TRUE", "result": "r1"})");
  host.OnJsWebRequestCallback(R"({"callbackId": ")" + ids[0] + R"(", "success": "true", "result": "again"})");
  host.OnJsWebRequestCallback(R"({"callbackId": ")" + ids[1] + R"(", "success": false, "result": "r2"})");
  ASSERT_EQ(results.size(), 2u);
  // Results follow the order of the answers and not of the requests, so the check holds whichever
  // id the dictionary lists first.
  EXPECT_EQ(results[0], (std::pair<bool, std::string>{true, "r1"}));
  EXPECT_EQ(results[1], (std::pair<bool, std::string>{false, "r2"}));
  EXPECT_TRUE(Logged("OnJsWebRequestCallback: 没有回调函数"));
}

}  // namespace
}  // namespace sdk_test
