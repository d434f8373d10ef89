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

// Glyph pages keep no CPU copy; a page drawn on a second device
// (the first one gone) is filled again, so the text looks the same.
TEST_F(FontAtlasTest, PagesKeepNoCopyAndRefillOnANewDevice) {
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
  EXPECT_EQ(pages.front()->width(), GlyphPages::kPageSize);
  EXPECT_EQ(pages.front()->pendingBytes(), 0u) << "uploaded and dropped";
  Image second = Render();  // this scene's own device: the first is gone
  int inked = 0;
  for (size_t i = 0; i < first.pixels.size(); ++i) inked += first.pixels[i] > 128 ? 1 : 0;
  EXPECT_GT(inked, 100);
  EXPECT_EQ(first.pixels, second.pixels);
}

// Every size and outline of a typeface packs into the same pages; when they are
// full they start again, and text drawn after looks as it did before.
TEST_F(FontAtlasTest, SizesShareThePagesWhichStartAgainWhenFull) {
  auto font = Font::Default();
  ASSERT_NE(font, nullptr);
  auto* text = scene.CreateGameObject("label")->AddComponent<TextMesh>();
  text->text = "Bath 洗澡";
  text->style.size = 2.0f;
  text->style.outlineWidth = 0.2f;
  const Image before = Render();
  FontAtlas* small = font->Atlas(14, 0);
  FontAtlas* outlined = font->Atlas(30, 3);
  ASSERT_TRUE(small && outlined);
  ASSERT_GE(small->Glyph(U'A').page, 0);
  ASSERT_GE(outlined->Glyph(U'A').page, 0);
  EXPECT_EQ(small->pages()[static_cast<size_t>(small->Glyph(U'A').page)],
            outlined->pages()[static_cast<size_t>(outlined->Glyph(U'A').page)]);
  const int restarts = small->glyphPages().restarts();
  for (int px = 120; px <= 256 && small->glyphPages().restarts() == restarts; px += 8) {
    FontAtlas* big = font->Atlas(px, 0);
    ASSERT_NE(big, nullptr);
    for (char32_t c = U'A'; c <= U'Z'; ++c) {
      const GlyphInfo& g = big->Glyph(c);
      ASSERT_GE(g.page, 0);
      ASSERT_LT(g.page, static_cast<int>(big->pages().size()));
    }
    EXPECT_LE(static_cast<int>(big->pages().size()), GlyphPages::kMaxPages);
  }
  EXPECT_GT(small->glyphPages().restarts(), restarts) << "large glyphs of many sizes fill the pages";
  EXPECT_LT(small->Glyph(U'A').page, static_cast<int>(small->pages().size()));
  text->text = "Bath 洗澡 ";  // laid out again, from the new pages
  Image after = Render();
  text->text = "Bath 洗澡";
  after = Render();
  EXPECT_EQ(before.pixels, after.pixels);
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
