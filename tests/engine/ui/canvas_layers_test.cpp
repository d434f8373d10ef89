// A canvas on a headless back buffer, as the window draws it: widgets that hold still
// are blitted from retained layers while a neighbour changes every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/layer_cache.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

class CanvasLayersTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    camera = scene.CreateGameObject("Camera")->AddComponent<Camera>();
    camera->SetBackgroundColor(Color::Black());
    rs().UseHeadlessDevice(InterfaceScene::kScreenWidth, InterfaceScene::kScreenHeight);
  }
  RenderSystem& rs() { return RenderSystem::Of(scene); }
  /// What the canvas appends for the camera (in screen pixels).
  std::vector<DrawBatch> Batches() {
    DrawList list;
    rs().BuildDrawList(*camera, list);
    return list.batches();
  }
  static bool Same(const std::vector<DrawBatch>& a, const std::vector<DrawBatch>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i].texture != b[i].texture || a[i].indices != b[i].indices || a[i].vertices.size() != b[i].vertices.size())
        return false;
      for (size_t v = 0; v < a[i].vertices.size(); ++v) {
        const DrawVertex &p = a[i].vertices[v], &q = b[i].vertices[v];
        if (p.position != q.position || p.color != q.color || p.uv != q.uv) return false;
      }
    }
    return true;
  }
  Image Frame() {
    rs().OnRender();
    Image img;
    EXPECT_TRUE(rs().device()->ReadPixels(img));
    return img;
  }
  UIImage* AddRounded(const char* name, Transform* parent, Vector2 pos, Vector2 size, Color color) {
    auto* img = MakeImage(name, parent, pos, size)->GetComponent<UIImage>();
    img->SetColor(color);
    img->style.shape = UIImage::Shape::RoundedRect;
    img->style.cornerRadius = 24;
    img->style.outlineWidth = 4;
    return img;
  }
  Camera* camera = nullptr;
  static int Distance(Color a, Color b) {
    return std::max({std::abs(a.R8() - b.R8()), std::abs(a.G8() - b.G8()), std::abs(a.B8() - b.B8())});
  }
  static int MaxDifference(const engine::Image& a, const engine::Image& b) {
    int worst = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) worst = std::max(worst, std::abs(a.pixels[i] - b.pixels[i]));
    return worst;
  }
};

TEST_F(CanvasLayersTest, SteadyWidgetsAroundAChangingOneAreServedFromLayers) {
  // A card, a fill bar on it that changes every frame, and a label and badge drawn
  // after the bar: all untextured widgets but the label, in one canvas.
  UIImage* card = AddRounded("Card", &canvas->transform(), {0, 0}, {900, 500}, Color::White());
  UIImage* bar = AddRounded("Bar", &card->transform(), {0, -100}, {700, 80}, Color::Hex(0x5CCB5F));
  bar->type = UIImage::Type::Filled;
  bar->fillMethod = UIImage::FillMethod::Horizontal;
  auto* label = MakeWidget("Label", &card->transform(), {0, 120}, {600, 120})->AddComponent<Text>();
  label->SetText("Level 7");
  label->fontSize = 64;
  AddRounded("Badge", &card->transform(), {300, -100}, {120, 120}, Color::Hex(0xFFB23F));

  float fill = 0.1f;
  for (int frame = 0; frame < LayerCache::kSteadyFrames + 6; ++frame) {
    fill += 0.02f;
    bar->SetFillAmount(fill);
    Frame();
  }
  engine::Image cached;
  for (int frame = 0; frame < 5; ++frame) {
    fill += 0.02f;
    bar->SetFillAmount(fill);
    cached = Frame();
    EXPECT_GE(rs().lastLayerHits(), 2) << "the card before the bar, the label and badge after it";
    EXPECT_EQ(rs().lastLayerBuilds(), 0);
  }
  // The bar is drawn as it is now, under the badge that overlaps its end.
  rs().layers().SetEnabled(false);
  EXPECT_LE(MaxDifference(cached, Frame()), 2) << "the layers look like what they replace";
  const Vector2 barEnd = ScreenOf({-350 + 700 * fill - 6, -100});
  const Color shown = cached.GetPixel(static_cast<int>(barEnd.x), InterfaceScene::kScreenHeight - 1 - static_cast<int>(barEnd.y));
  EXPECT_LE(Distance(shown, Color::Hex(0x5CCB5F)), 8) << "the fill reaches its current amount";

  // Where SDL draws, a widget's own batch costs no call: the card and the bar go out
  // together, then the label's glyphs, then the badge.
  rs().SetSoftwareRasterEnabled(false);
  Frame();
  EXPECT_EQ(rs().lastDrawCalls(), 3);
}

TEST_F(CanvasLayersTest, AWidgetDrawsItsLastMeshAgainOnlyWhileNothingItReadsChanged) {
  // Each change is made to a widget that has drawn before (and keeps its mesh), and
  // to a new one made with the change: both must draw the same, and not as before.
  struct Case {
    const char* what;
    std::function<void(GameObject&)> change;
  };
  auto image = [](GameObject& go) { return go.GetComponent<UIImage>(); };
  auto text = [](GameObject& go) { return go.GetComponentInChildren<Text>(); };
  const Case cases[] = {
      {"colour", [&](GameObject& go) { image(go)->SetColor(Color::Hex(0x4FA9F7)); }},
      {"fill", [&](GameObject& go) { image(go)->SetFillAmount(0.4f); }},
      {"corner", [&](GameObject& go) { image(go)->style.cornerRadius = 10; }},
      {"outline colour", [&](GameObject& go) { image(go)->style.outlineColor = Color::Hex(0xF25F5C); }},
      {"size", [&](GameObject& go) { go.GetComponent<RectTransform>()->SetSizeDelta({500, 200}); }},
      {"place", [&](GameObject& go) { go.GetComponent<RectTransform>()->SetAnchoredPosition({30, 40}); }},
      {"group alpha", [&](GameObject& go) { go.AddComponent<CanvasGroup>()->SetAlpha(0.5f); }},
      {"text", [&](GameObject& go) { text(go)->SetText("Level 8"); }},
      {"font size", [&](GameObject& go) { text(go)->fontSize = 50; }},
      {"text colour", [&](GameObject& go) { text(go)->SetColor(Color::Hex(0x5CCB5F)); }},
      {"alignment", [&](GameObject& go) { text(go)->alignment = Text::Anchor::UpperLeft; }},
      {"text outline", [&](GameObject& go) { text(go)->outlineWidth = 3; }},
      {"wrap width", [&](GameObject& go) {
         text(go)->gameObject().GetComponent<RectTransform>()->SetSizeDelta({90, 300});
       }},
  };
  auto make = [&] {
    UIImage* card = AddRounded("Card", &canvas->transform(), {0, 0}, {400, 300}, Color::White());
    card->type = UIImage::Type::Filled;
    auto* label = MakeWidget("Label", &card->transform(), {0, 0}, {300, 120})->AddComponent<Text>();
    label->SetText("Level 7");
    return &card->gameObject();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* drawn = make();
    const std::vector<DrawBatch> before = Batches();
    EXPECT_TRUE(Same(before, Batches())) << "the same twice";
    c.change(*drawn);
    const std::vector<DrawBatch> after = Batches();
    EXPECT_FALSE(Same(before, after)) << "the change shows";
    scene.DestroyImmediate(drawn);
    GameObject* fresh = make();
    c.change(*fresh);
    EXPECT_TRUE(Same(after, Batches())) << "as a widget made with it draws";
    scene.DestroyImmediate(fresh);
  }
}

}  // namespace
}  // namespace engine::testing
