// The hint pop-up over a real level: the level's hint appears as dashes while the
// pop-up is open and goes with it.
#include <gtest/gtest.h>

#include "engine/render/line_renderer.h"
#include "game/hint/hint_line_renderer_2d.h"
#include "game/ui/tips_panel.h"
#include "tests/game/flow/game_session.h"

namespace game::test {
namespace {

class HintPopupTest : public GameSession {};

TEST_F(HintPopupTest, TheHintIsDashedOverTheLevelWhileThePopupIsOpen) {
  screenWidth = 270;
  screenHeight = 480;
  StartToStartPanel();
  PlayFirstLevel();
  Press("LevelPanel", "TipsRoot/HintBtn");
  RunUntil([this] { return Shown("TipsPanel"); });
  auto* renderer = scene().FindObjectOfType<HintLineRenderer2D>();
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
  EXPECT_TRUE(renderer->lineRenderers().empty())
      << renderer->lineRenderers().size() << " " << renderer->transform().childCount();
}

TEST_F(HintPopupTest, AHintThatDoesNotParseIsNamedAndTheLevelStillPlays) {
  assets.Write("hints/test_level.json", R"({"levelNumber": 1, "points": "not a list of points"})");
  StartToStartPanel();
  PlayFirstLevel();
  Press("LevelPanel", "TipsRoot/HintBtn");
  RunUntil([this] { return log.Has(engine::LogLevel::Error, "level 1: its hint line test_level does not load or parse"); });
  EXPECT_TRUE(log.Contains("hints/test_level.json: /points"));
  Press("TipsPanel", "Sure");
  Run(2);
  EXPECT_FALSE(Shown("TipsPanel"));
  DrawBarrier();
  RunUntil([this] { return Shown("VictoryPanel"); }, 45 * 15);
  EXPECT_TRUE(Shown("VictoryPanel"));
}

}  // namespace
}  // namespace game::test
