#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/loop/frame_loop.h"
#include "engine/render/atlas_page.h"
#include "engine/render/font.h"
#include "engine/render/font_atlas.h"
#include "engine/render/text_mesh.h"
#include "render_fixture.h"

namespace engine::testing {
namespace {

using FontAtlasTest = RenderFixture;

// Glyph pages start small and keep no CPU copy; a page drawn on a second device
// (the first one gone) is filled again, so the text looks the same.
TEST_F(FontAtlasTest, PagesStartSmallKeepNoCopyAndRefillOnANewDevice) {
  auto font = Font::Default();
  ASSERT_NE(font, nullptr);
  auto addLabel = [](Scene& s) {
    auto* text = s.CreateGameObject("label")->AddComponent<TextMesh>();
    text->text = "Bath 洗澡";
    text->style.size = 2.0f;  // 20 pixels at 10 pixels per unit
  };
  addLabel(scene);
  Image first;
  {
    Scene other;
    auto* cam = other.CreateGameObject("cam")->AddComponent<Camera>();
    cam->SetOrthographicSize(5.0f);
    cam->SetBackgroundColor(Color::Black());
    addLabel(other);
    ASSERT_TRUE(RenderSystem::Of(other).RenderCameraToImage(*cam, 100, 100, first));
  }
  ASSERT_FALSE(font->Atlas(Font::SharedPixelSize(20), 0)->pages().empty());
  const auto& pages = font->Atlas(Font::SharedPixelSize(20), 0)->pages();
  EXPECT_EQ(pages.front()->width(), FontAtlas::kFirstPageSize);
  EXPECT_EQ(pages.front()->pendingBytes(), 0u) << "uploaded and dropped";
  Image second = Render();  // this scene's own device: the first is gone
  int inked = 0;
  for (size_t i = 0; i < first.pixels.size(); ++i) inked += first.pixels[i] > 128 ? 1 : 0;
  EXPECT_GT(inked, 100);
  EXPECT_EQ(first.pixels, second.pixels);
}

TEST(FontTest, NearbySizesShareAnAtlasAndIdleOnesAreClosed) {
  struct Case {
    int asked, shared;
  };
  for (Case c : {Case{13, 13}, Case{24, 24}, Case{25, 26}, Case{26, 26}, Case{47, 48}, Case{49, 48}, Case{51, 52}})
    EXPECT_EQ(Font::SharedPixelSize(c.asked), c.shared) << c.asked;
  auto font = Font::Default();
  ASSERT_NE(font, nullptr);
  Time::Reset();
  Scene scene;
  FrameLoop loop(scene);
  // A resize storm asks for one size after another; the open atlases stay bounded.
  for (int px = 60; px < 256; px += 4) {
    ASSERT_NE(font->Atlas(px, 0), nullptr);
    loop.RunFrames(static_cast<int>(Font::kIdleFrames) + 1);
  }
  EXPECT_LE(font->atlasCount(), Font::kKeptAtlases + 1);
  // Sizes changing every frame are capped too.
  for (int px = 60; px < 256; px += 2) {
    ASSERT_NE(font->Atlas(px, 0), nullptr);
    loop.RunFrames(1);
  }
  EXPECT_LE(font->atlasCount(), Font::kKeptAtlases);
}

}  // namespace
}  // namespace engine::testing
