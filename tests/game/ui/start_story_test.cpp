// The start screen's story on the real main-scene map through the real start-up: the
// character walks in, bathes through four stages, is bitten and runs off leaving
// footprints, and it starts over; the footprints are pooled; the mosquito's second bite
// follows its first only; the scene is built once and paused with the start panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <utility>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/scene/transform.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/skeleton/track_entry.h"
#include "game/character/player_show.h"
#include "game/ui/button_breath_move.h"
#include "game/ui/start_panel.h"
#include "tests/game/flow/game_session.h"

using engine::LogLevel;

namespace game::test {
namespace {

using State = PlayerShow::State;

class StartStoryTest : public GameSession {
 protected:
  StartPanel* start() { return Panel<StartPanel>("StartPanel"); }
  PlayerShow* show() {
    engine::GameObject* player = start() ? start()->playerObject() : nullptr;
    return player ? player->GetComponent<PlayerShow>() : nullptr;
  }
  size_t Footprints() {
    engine::Transform* steps = start()->mapObject()->transform().Find("WaterSteps");
    return steps ? steps->children().size() : 0;
  }
  size_t BiteLogs() {
    size_t n = 0;
    for (const auto& line : log.Lines()) n += line.text == "111111111111111";
    return n;
  }
};

TEST_F(StartStoryTest, TheStoryRunsThroughItsStatesAndStartsOver) {
  StartToStartPanel();
  RunUntil([this] { return show() != nullptr; }, 45);
  ASSERT_NE(show(), nullptr) << "the start panel loads map/mapMainScene and finds its Player";
  EXPECT_EQ(show()->currentState(), State::ShowInWalk);

  // Each state change, with the second it happened at; a few loops' worth.
  struct Change {
    State state;
    float at;
  };
  std::vector<Change> changes{{State::ShowInWalk, 0.0f}};
  size_t mostFootprintsShown = 0;
  int frame = 0;
  const int maxFrames = 45 * 60;
  int loops = 0;
  while (frame < maxFrames && loops < 2) {
    Run(1);
    ++frame;
    const State s = show()->currentState();
    if (s != changes.back().state) {
      changes.push_back({s, frame / 45.0f});
      if (s == State::ShowInWalk) ++loops;
      if (loops == 1 && s == State::ShowInWalk) {
        EXPECT_EQ(BiteLogs(), 1u) << "one SY2 after the one SY; SY2's own end starts nothing";
      }
    }
    mostFootprintsShown = std::max(mostFootprintsShown, show()->activeWaterSteps());
  }
  ASSERT_EQ(loops, 2) << "two whole loops in a minute";
  const std::vector<State> order{State::ShowInWalk, State::ShowInwash, State::Bathing1,   State::Bathing2,
                                 State::Bathing3,   State::Bathing4,   State::ShowOutbit, State::ShowOutwalk};
  ASSERT_EQ(changes.size(), 2 * order.size() + 1);
  for (size_t i = 0; i < changes.size(); ++i) EXPECT_EQ(changes[i].state, order[i % order.size()]) << "change " << i;
  // Stages 1 to 3 last timLimit (1 s) each; the mosquito flies in for 4 s.
  for (size_t i : {2u, 3u, 4u}) EXPECT_NEAR(changes[i + 1].at - changes[i].at, 1.0f, 0.1f) << "stage " << i - 1;
  EXPECT_NEAR(changes[6].at - changes[5].at, 4.0f, 0.1f);

  // A footprint lives 2 s and one comes every 0.5 s: about five at once, all from the
  // pool of ten, which a second run-off reuses rather than grows.
  EXPECT_GE(mostFootprintsShown, 3u);
  EXPECT_LE(mostFootprintsShown, 5u);
  EXPECT_EQ(Footprints(), 10u);
  EXPECT_EQ(BiteLogs(), 2u);
}

TEST_F(StartStoryTest, TheSceneIsBuiltOnceAndRestartsWithTheStartPanel) {
  StartToStartPanel();
  RunUntil([this] { return show() != nullptr; }, 45);
  ASSERT_NE(show(), nullptr);
  RunSeconds(6.0f);  // bathing, the water on
  engine::GameObject* map = start()->mapObject();
  ASSERT_TRUE(map->activeSelf());
  EXPECT_TRUE(show()->waterEffect()->activeSelf());

  Press("StartPanel", "Right/Level_cn");
  RunUntil([this] { return Shown("LevelDicPanel"); }, 45);
  EXPECT_FALSE(map->activeSelf()) << "the directory covers the screen: the scene sleeps";
  EXPECT_FALSE(show()->startAnimation());
  EXPECT_EQ(show()->activeWaterSteps(), 0u);

  Press("LevelDicPanel", "Return");
  RunUntil([this] { return Shown("StartPanel"); }, 45);
  Run(2);
  EXPECT_EQ(start()->mapObject(), map) << "loaded once, shown again";
  EXPECT_TRUE(map->activeSelf());
  EXPECT_TRUE(show()->startAnimation());
  EXPECT_NE(show()->currentState(), State::None);
  // The completion handlers are not doubled by the second show: one bite per loop.
  RunUntil([this] { return show()->currentState() == State::ShowOutwalk; }, 45 * 20);
  RunUntil([this] { return show()->currentState() == State::ShowInWalk; }, 45 * 10);
  EXPECT_EQ(BiteLogs(), 1u);
}

// A broken or missing scene costs the start screen only its decoration: the error is
// logged, the panel works and its start button still breathes.
TEST_F(StartStoryTest, ABrokenSceneLeavesAWorkingStartScreen) {
  for (const char* text :
       {"{\"name\": \"mapMainScene\", \"children\": [", "{\"children\": [{\"template\": \"NoSuchThing\"}]}"}) {
    SCOPED_TRACE(text);
    assets.Write("maps/mapMainScene.json", text);
    StartToStartPanel();
    Run(10);
    EXPECT_EQ(start()->mapObject(), nullptr);
    EXPECT_TRUE(log.Contains("StartPanel: the main scene map/mapMainScene does not"));
    ASSERT_NE(start()->breath(), nullptr);
    EXPECT_TRUE(start()->breath()->isBreathing());
    Press("StartPanel", "Right/Level_cn");
    EXPECT_TRUE(RunUntil([this] { return Shown("LevelDicPanel"); }, 45));
    Stop();
  }
}

class StartSceneWindowTest : public StartStoryTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

// Whatever the window, the start screen's camera shows the whole 10.8 x 19.2 design, as
// the panel's canvas does: wider windows see more wall, taller ones more floor and
// ceiling; and the story's off-screen marks lie beyond the view's edges.
TEST_P(StartSceneWindowTest, TheCameraKeepsTheWholeDesignInView) {
  std::tie(screenWidth, screenHeight) = GetParam();
  StartToStartPanel();
  RunUntil([this] { return show() != nullptr; }, 45);
  ASSERT_NE(show(), nullptr);
  Run(2);
  engine::Camera* camera = engine::Camera::main();
  ASSERT_NE(camera, nullptr);
  const float aspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
  EXPECT_NEAR(camera->orthographicSize(), std::max(9.6f, 5.4f / aspect), 1e-3f);
  const float right = camera->ViewportToWorldPoint({1.0f, 0.5f, 0.0f}).x;
  EXPECT_GE(right, 5.4f - 1e-3f);
  EXPECT_NEAR(start()->mapObject()->transform().Find("RightPosition")->position().x, right + 8.0f, 1e-3f);
  EXPECT_NEAR(start()->mapObject()->transform().Find("LeftPosition")->position().x, -2.0f - right, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Windows, StartSceneWindowTest,
                         ::testing::Values(std::pair{108, 192}, std::pair{192, 108}, std::pair{60, 200}));

}  // namespace
}  // namespace game::test
