// The hint pop-up over a real level: the level's hint appears as dashes while the
// pop-up is open and goes with it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"
#include "game/hint/hint_line_renderer_2d.h"
#include "game/ui/tips_panel.h"
#include "tests/game/flow/game_session.h"

namespace game::test {
namespace {

class HintPopupTest : public GameSession {};

TEST_F(HintPopupTest, TheHintIsDashedOverTheLevelWhileThePopupIsOpen) {
  // The size is set before the session starts, so the game starts up with it.
  screenWidth = 270;
  screenHeight = 480;
  StartToStartPanel();
  PlayFirstLevel();
  Press("LevelPanel", "TipsRoot/HintBtn");
  RunUntil([this] { return Shown("TipsPanel"); });
  auto* renderer = scene().FindObjectOfType<HintLineRenderer2D>();
  // The panel can be shown before its dashes exist. The renderer is looked up again on each pass,
  // because the first lookup may have found none.
  RunUntil([&] {
    renderer = scene().FindObjectOfType<HintLineRenderer2D>();
    return renderer && !renderer->lineRenderers().empty();
  });
  ASSERT_NE(renderer, nullptr);
  for (const auto& line : renderer->lineRenderers()) EXPECT_TRUE(line->enabled());
  EXPECT_FALSE(log.Contains("Hint data or renderer is null"));
  SavePicture("hint_popup");
  Press("TipsPanel", "Sure");
  Run(2);
  EXPECT_FALSE(Shown("TipsPanel"));
  // The same renderer is read after closing: the dashes go, while the object that held them stays.
  EXPECT_TRUE(renderer->lineRenderers().empty())
      << renderer->lineRenderers().size() << " " << renderer->transform().childCount();
}

TEST_F(HintPopupTest, AHintThatDoesNotParseIsNamedAndTheLevelStillPlays) {
  // The text is valid JSON with a string where a list belongs, so the error concerns the field
  // /points and not the syntax. It is written before the start, so that the level loads this
  // version.
  assets.Write("hints/test_level.json", R"({"levelNumber": 1, "points": "not a list of points"})");
  StartToStartPanel();
  PlayFirstLevel();
  Press("LevelPanel", "TipsRoot/HintBtn");
  RunUntil(
      [this] { return log.Has(engine::LogLevel::Error, "level 1: its hint line test_level does not load or parse"); });
  EXPECT_TRUE(log.Contains("hints/test_level.json: /points"));
  Press("TipsPanel", "Sure");
  Run(2);
  EXPECT_FALSE(Shown("TipsPanel"));
  // The barrier is drawn and the level won as usual, which shows that a bad hint costs the level
  // only its hint.
  DrawBarrier();
  RunUntil([this] { return Shown("VictoryPanel"); }, 45 * 15);
  EXPECT_TRUE(Shown("VictoryPanel"));
}

// The card keeps clear of the dashes it points at: below a hint in the upper half,
// above one in the lower half.
TEST_F(HintPopupTest, TheCardKeepsClearOfTheHint) {
  struct Case {
    const char* points;
    bool high;
  };
  // A hint at y -2 to -1 lies below the middle, so the card goes high; one at y 1 to 2 sends it
  // low. The second case repeats its last point, which adds a piece of zero length.
  for (const Case& c :
       {Case{"[[-3.0, -1.0], [-1.0, -2.0], [3.0, -2.0]]", true}, Case{"[[-3.0, -6.5], [3.0, -6.0], [3.0, -6.0]]", true},
        Case{"[[-3.0, 2.0], [-1.0, 1.0], [3.0, 1.5]]", false}}) {
    SCOPED_TRACE(c.points);
    assets.Write("hints/test_level.json",
                 std::string(R"({"levelNumber": 1, "lineThickness": 0.1, "points": )") + c.points +
                     R"(, "lineSegments": [{"startIndex": 0, "endIndex": 1, "type": "Straight"},
                                              {"startIndex": 1, "endIndex": 2, "type": "Straight"}]})");
    screenWidth = 270;
    screenHeight = 480;
    StartToStartPanel();
    PlayFirstLevel();
    Press("LevelPanel", "TipsRoot/HintBtn");
    // Declared inside the loop, because a renderer from the previous round belongs to a session
    // that has been stopped.
    HintLineRenderer2D* renderer = nullptr;
    RunUntil([&] {
      renderer = scene().FindObjectOfType<HintLineRenderer2D>();
      return Shown("TipsPanel") && renderer && !renderer->lineRenderers().empty();
    });
    ASSERT_NE(renderer, nullptr);
    RunSeconds(1.0f);  // the pop-in settles
    EXPECT_EQ(Panel<TipsPanel>("TipsPanel")->placedHigh(), c.high);
    auto* body =
        Panel<TipsPanel>("TipsPanel")->transform().Find("bg/Body")->gameObject().GetComponent<engine::RectTransform>();
    // Two opposite corners of the card's body, in screen pixels, give the rectangle that the
    // dashes must stay out of.
    const std::optional<engine::Vector2> lo = body->ScreenPoint({0.0f, 0.0f}), hi = body->ScreenPoint({1.0f, 1.0f});
    ASSERT_TRUE(lo && hi);
    const engine::Camera* camera = engine::Camera::main();
    for (const auto& line : renderer->lineRenderers())
      for (int i = 0; i < line->positionCount(); ++i) {
        // Dash points are converted to screen pixels to be comparable with the card's corners. The
        // comparison is strict, so a point exactly on the card's edge passes.
        const engine::Vector3 at = camera->WorldToScreenPoint(line->GetPosition(i));
        EXPECT_FALSE(at.x > lo->x && at.x < hi->x && at.y > lo->y && at.y < hi->y)
            << "a dash under the card at " << at.x << ", " << at.y;
      }
    // Ending the session here makes the next round start afresh and read the hint file it has just
    // written.
    Stop();
  }
}

}  // namespace
}  // namespace game::test
