// The energy recovery pop-up and the gain animation in the cases the player can hit:
// a cancelled or unavailable video grants nothing and leaves the pop-up open, a
// continuation survives "Back" and runs once with the next good video; the gain
// animation waits for every icon to fade in, flies them to the counter, and runs its
// continuation before the counter hears the energy; explicit icon counts are clamped
// and at most a hundred idle icons are kept. Videos answer through the real platform
// layer's result callback.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"
#include "game/manager/custom_event_type.h"
#include "game/manager/event_center.h"
#include "game/ui/active_recover_anim.h"
#include "game/ui/active_recover_panel.h"
#include "game/ui/stamina_obj.h"
#include "sdk/ad/zorv_ad_manager.h"
#include "sdk/platform/zorv_utils.h"
#include "tests/game/flow/game_session.h"

using engine::LogLevel;

namespace game::test {
namespace {

class EnergyRecoveryTest : public GameSession {
 protected:
  ~EnergyRecoveryTest() override { ZorvUtils::commonIsInit = savedInit_; }
  ActiveRecoverAnim* anim() { return Panel<ActiveRecoverAnim>("ActiveRecoverAnim"); }
  /// Videos go to the platform layer and wait for its result (as on a device).
  void VideosWaitForTheirResult() {
    savedInit_ = ZorvUtils::commonIsInit;
    ZorvUtils::openAd = true;
    ZorvUtils::commonIsInit = true;
  }
  void VideoResult(const std::string& json) { ZorvUtils::adManager->rewardVideoAdCallBack(json); }
  void Listen() {
    EventCenter::Instance()->Subscribe(CustomEventType::StartStaminaAnim,
                                       [this](float v) { events.push_back("start:" + std::to_string(int(v))); });
    EventCenter::Instance()->Subscribe(CustomEventType::OnStaminaRecovered,
                                       [this](float v) { events.push_back("recovered:" + std::to_string(int(v))); });
  }
  std::vector<StaminaObj*> ActiveIcons() {
    std::vector<StaminaObj*> out;
    for (engine::Transform* c : anim()->staminaParent->children())
      if (auto* icon = c->gameObject().GetComponent<StaminaObj>(); icon && c->gameObject().activeSelf())
        out.push_back(icon);
    return out;
  }
  static int Diff(const engine::Image& a, const engine::Image& b) {
    int n = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
    return n;
  }
  std::vector<std::string> events;
  bool savedInit_ = false;
};

TEST_F(EnergyRecoveryTest, AFailedVideoGrantsNothingAndAContinuationSurvivesBack) {
  StartToStartPanel();
  ASSERT_TRUE(ZorvUtils::adManager) << "the platform layer is launched by the start-up";
  energy().SetStamina(3);
  int continued = 0;
  ui().ShowUIAsync("ActiveRecover", UILayer::PopUp, {}, [&] { ++continued; });
  RunUntil([this] { return Shown("ActiveRecover"); }, 10);
  VideosWaitForTheirResult();

  struct Failure {
    const char* result;
    const char* logged;  // the failure callback logs the layer's message
  };
  // A cancelled video, one that failed to load, and a result the native side garbled.
  for (const Failure& f :
       {Failure{R"({"code": 0, "msg": "closed early"})", "closed early"},
        Failure{R"({"code": "2", "msg": "no fill"})", "no fill"}, Failure{R"({"code": 1, "msg": )", nullptr}}) {
    SCOPED_TRACE(f.result);
    Press("ActiveRecover", "AD");
    VideoResult(f.result);
    Run(3);
    if (f.logged) {
      EXPECT_TRUE(log.Has(LogLevel::Error, f.logged));
    }
    EXPECT_EQ(energy().GetCurrentStamina(), 3);
    EXPECT_TRUE(Shown("ActiveRecover"));
    EXPECT_EQ(continued, 0);
    EXPECT_FALSE(Shown("ActiveRecoverAnim"));
  }
  VideoResult(R"({"code": 0, "msg": "closed early"})");  // the garbled one's video ends
  Press("ActiveRecover", "Back");
  Run(2);
  EXPECT_FALSE(Shown("ActiveRecover"));
  EXPECT_EQ(continued, 0);

  // Opened again without a continuation: the earlier one is still there.
  ui().ShowUIAsync("ActiveRecover", UILayer::PopUp);
  Run(2);
  ASSERT_TRUE(Shown("ActiveRecover"));
  EXPECT_TRUE(Panel<ActiveRecoverPanel>("ActiveRecover")->hasCallBack());
  Press("ActiveRecover", "AD");
  VideoResult(R"({"code": 1, "msg": "ok"})");
  Run(2);
  EXPECT_EQ(energy().GetCurrentStamina(), 23);
  EXPECT_EQ(continued, 1);
  EXPECT_FALSE(Shown("ActiveRecover"));
  RunUntil([this] { return Shown("ActiveRecoverAnim"); }, 10);
  // A late duplicate result finds no waiting video and changes nothing.
  VideoResult(R"({"code": 1, "msg": "ok"})");
  Run(1);
  EXPECT_EQ(energy().GetCurrentStamina(), 23);
  EXPECT_EQ(continued, 1);
}

TEST_F(EnergyRecoveryTest, IconsWaitFlyToTheCounterAndTheLastOneRefreshesIt) {
  if (std::getenv("BATHLINE_PICTURES")) {  // kept pictures are drawn at half size
    screenWidth = 540;
    screenHeight = 960;
  }
  StartToStartPanel();
  Run(5);
  const engine::Image before = Picture();
  energy().SetStamina(25);
  Listen();
  ui().ShowUIAsync("ActiveRecoverAnim", UILayer::PopUp, {}, [this] { events.push_back("continuation"); });
  RunUntil([this] { return Shown("ActiveRecoverAnim"); }, 10);
  RunSeconds(0.45f);
  ASSERT_EQ(anim()->activeCount(), 10u) << "half of staminaNum";
  EXPECT_TRUE(events.empty()) << "nothing flies before every icon has faded in";
  for (StaminaObj* icon : ActiveIcons())
    EXPECT_LE(icon->rectTransform->anchoredPosition().Magnitude(), anim()->spawnRadius + 0.01f);
  RunSeconds(0.15f);
  EXPECT_GT(Diff(before, Picture()), 0) << "the icons are drawn";
  SavePicture("gain_animation_icons");

  RunUntil([this] { return !events.empty(); }, 45);
  ASSERT_EQ(events, (std::vector<std::string>{"start:0"}));
  RunSeconds(0.5f);
  SavePicture("gain_animation_flying");
  RunSeconds(0.6f);  // the flight is over; the icons fade at the counter
  // They end on the start screen's energy icon, whatever the window's shape.
  engine::Transform* counter = Panel<UIBase>("StartPanel")->transform().Find("TopLeft/Active/Icon");
  ASSERT_NE(counter, nullptr);
  const engine::Vector3 target = counter->position();
  ASSERT_EQ(ActiveIcons().size(), 10u);
  for (StaminaObj* icon : ActiveIcons()) {
    EXPECT_NEAR(icon->transform().position().x, target.x, 0.05f);
    EXPECT_NEAR(icon->transform().position().y, target.y, 0.05f);
  }
  EXPECT_EQ(events.size(), 1u) << "no refresh before the last icon is in";
  RunUntil([this] { return !Shown("ActiveRecoverAnim"); }, 45);
  EXPECT_EQ(events, (std::vector<std::string>{"start:0", "continuation", "recovered:25"}))
      << "the continuation, then the counter, once";
  EXPECT_EQ(anim()->activeCount(), 0u);
  EXPECT_EQ(anim()->idleCount(), ActiveRecoverAnim::kPoolCapacity);
}

// Over its flight an icon swells to 1.2 once and is back at 1 when it lands.
TEST_F(EnergyRecoveryTest, AFlyingIconPulsesOnce) {
  StartToStartPanel();
  ui().ShowUIAsync("ActiveRecoverAnim", UILayer::PopUp);
  RunUntil([this] { return Shown("ActiveRecoverAnim") && anim()->activeCount() == 10; }, 20);
  StaminaObj* icon = ActiveIcons().front();
  RunUntil([icon] { return icon->isWaiting(); }, 45);
  RunUntil([icon] { return !icon->isWaiting(); }, 45);
  std::vector<float> scales;  // the 45 frames of the one-second flight, then the fade
  for (int frame = 0; frame < 50; ++frame) {
    Run(1);
    scales.push_back(icon->transform().localScale().x);
  }
  int peaks = 0;
  for (size_t i = 1; i + 1 < scales.size(); ++i) peaks += scales[i] > scales[i - 1] && scales[i] >= scales[i + 1];
  EXPECT_EQ(peaks, 1);
  const auto top = std::max_element(scales.begin(), scales.end());
  EXPECT_NEAR(*top, 1.2f, 0.03f);
  EXPECT_NEAR(static_cast<float>(top - scales.begin()) / 45.0f, 0.5f, 0.1f) << "at mid-flight";
  EXPECT_FLOAT_EQ(scales.back(), 1.0f) << "landed";
}

class GainAnimationWindowTest : public EnergyRecoveryTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

// Portrait, landscape and very narrow windows: the icons still end on the counter.
TEST_P(GainAnimationWindowTest, IconsLandOnTheCounter) {
  std::tie(screenWidth, screenHeight) = GetParam();
  StartToStartPanel();
  ui().ShowUIAsync("ActiveRecoverAnim", UILayer::PopUp);
  RunUntil([this] { return Shown("ActiveRecoverAnim"); }, 10);
  RunSeconds(0.6f);
  RunUntil([this] { return anim()->activeCount() == 10 && !ActiveIcons().front()->isWaiting(); }, 45);
  RunSeconds(1.05f);
  engine::Transform* counter = Panel<UIBase>("StartPanel")->transform().Find("TopLeft/Active/Icon");
  ASSERT_NE(counter, nullptr);
  ASSERT_EQ(ActiveIcons().size(), 10u);
  const engine::Vector3 at = ActiveIcons().front()->transform().position();
  EXPECT_NEAR(at.x, counter->position().x, 0.05f);
  EXPECT_NEAR(at.y, counter->position().y, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Windows, GainAnimationWindowTest,
                         ::testing::Values(std::pair{108, 192}, std::pair{192, 108}, std::pair{60, 240}));

TEST_F(EnergyRecoveryTest, ExplicitCountsAreClampedAndIdleIconsCappedAtAHundred) {
  StartToStartPanel();
  ui().ShowUIAsync("ActiveRecoverAnim", UILayer::PopUp);
  RunUntil([this] { return Shown("ActiveRecoverAnim"); }, 10);
  RunSeconds(0.3f);  // the show's own ten are out
  struct Case {
    int amount, perIcon;
    size_t icons;
  };
  for (const Case& c : {Case{20, 2, 10}, Case{21, 2, 11}, Case{1, 5, 1}, Case{0, 5, 1}, Case{500, 1, 20}, Case{7, 0, 7},
                        Case{7, -3, 7}}) {
    const size_t was = anim()->activeCount();
    anim()->ShowStaminaRecovery(c.amount, c.perIcon);
    EXPECT_EQ(anim()->activeCount() - was, c.icons) << c.amount << " / " << c.perIcon;
  }
  for (int i = 0; i < 3; ++i) anim()->GenerateStamina(20);
  ASSERT_GT(anim()->activeCount(), ActiveRecoverAnim::kPoolMax);
  ui().HideUI("ActiveRecoverAnim");  // hiding stops and returns every icon
  Run(2);
  EXPECT_EQ(anim()->activeCount(), 0u);
  EXPECT_EQ(anim()->idleCount(), ActiveRecoverAnim::kPoolMax);
}

}  // namespace
}  // namespace game::test
