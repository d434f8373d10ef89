/*
 * Builds a start panel from a JSON template and checks it twice, once as working widgets and once
 * as pixels. SetUp gives the canvas its own camera, instantiates the template beneath the canvas
 * and runs a frame, so both tests begin with a live panel held in the fixture. Widgets are reached
 * by path from the panel's root. Pointer input takes effect when the loop runs a frame, while a
 * picture is drawn on request and shows whatever state the panel has then.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "engine/templates/templates.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_components.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::testing {
namespace {

// A start-panel-like template: named children found by path, widgets configured by
// fields, drawn by the interface camera into a 540 x 960 picture.
constexpr const char* kPanel = R"({
  "name": "StartPanel", "layer": "UI",
  "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}],
  "children": [
    {"name": "Bottom", "layer": "UI",
     "components": [{"type": "RectTransform", "fields": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
                                                         "pivot": [0.5, 0], "sizeDelta": [600, 400]}}],
     "children": [
       {"name": "StartBtn", "layer": "UI",
        "components": [
          {"type": "RectTransform", "fields": {"sizeDelta": [400, 160]}},
          {"type": "Image", "fields": {"color": "#5CCB5F", "shape": "RoundedRect", "cornerRadius": 40,
                                       "outlineWidth": 4, "depth": 12}},
          {"type": "Button", "fields": {"pressOffset": 8}}]}]},
    {"name": "Progress", "layer": "UI",
     "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [0, 200], "sizeDelta": [800, 60]}}],
     "children": [
       {"name": "Fill", "layer": "UI",
        "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
          {"type": "Image", "fields": {"color": "#FFB23F", "type": "Filled", "fillMethod": "Horizontal",
                                       "fillAmount": 0.45}}]}]},
    {"name": "Music_cn", "layer": "UI",
     "components": [
       {"type": "RectTransform", "fields": {"anchoredPosition": [0, -200], "sizeDelta": [120, 120]}},
       {"type": "Image", "fields": {"color": "#FFFFFF"}},
       {"type": "Toggle", "fields": {"isOn": false, "graphic": {"ref": "Music_cn/Check"}}}],
     "children": [{"name": "Check", "layer": "UI",
                   "components": [{"type": "RectTransform", "fields": {"sizeDelta": [60, 60]}},
                                  {"type": "Image", "fields": {"color": "#4FA9F7", "shape": "Ellipse",
                                                               "raycastTarget": false}}]}]},
    {"name": "Title", "layer": "UI",
     "components": [
       {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                            "sizeDelta": [0, 200]}},
       {"type": "CanvasGroup", "fields": {"alpha": 1}},
       {"type": "Text", "fields": {"text": "Bath <color=#F25F5C>time</color> 洗澡", "fontSize": 72,
                                   "color": "#FFFFFF"}}]}
  ]
})";

// GoogleTest makes a new fixture for each test, so toggles, presses and alpha changes start again
// from the template's values.
class UiPanel : public UiFixture {
 protected:
  // The component types are registered before the template is read, since the template refers to
  // them by name. The camera's mask admits just the UI layer, which is why every object in the
  // template sets that layer. The black background is what the pixel checks expect wherever
  // nothing is drawn. A null panel fails the ASSERT, and GoogleTest then skips the test body.
  void SetUp() override {
    UiFixture::SetUp();
    RegisterUiComponents();
    GameObject* camGo = scene.CreateGameObject("UICamera");
    camera = camGo->AddComponent<Camera>();
    camera->SetCullingMask(Layers::GetMask({"UI"}));
    camera->SetBackgroundColor(Color::Black());
    camera->SetDepth(10.0f);
    canvas->renderMode = Canvas::RenderMode::ScreenSpaceCamera;
    canvas->SetWorldCamera(camera);
    panel = Templates::InstantiateText(scene, kPanel, "StartPanel.json", &canvas->transform());
    ASSERT_NE(panel, nullptr) << Templates::LastError();
    loop.RunFrame();
  }
  // Runs no frame of its own, so input must be followed by loop.RunFrame() before it can show
  // here. The result is checked with EXPECT because ASSERT returns without a value and cannot be
  // used in a function that returns an Image.
  Image Render() {
    Image out;
    EXPECT_TRUE(RenderSystem::Of(scene).RenderCameraToImage(*camera, 540, 960, out));
    return out;
  }
  // The path starts below the panel's root, so the root's own name is left out. A missing path
  // gives null, so a caller that chains GetComponent relies on the path being there.
  GameObject* Child(const char* path) {
    Transform* t = panel->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
  }
  // Compares each colour channel by itself and ignores alpha. The default tolerance of 0.03 is a
  // little under 8 steps of 255.
  static bool Near(Color a, Color b, float tol = 0.03f) {
    return std::fabs(a.r - b.r) < tol && std::fabs(a.g - b.g) < tol && std::fabs(a.b - b.b) < tol;
  }

  Camera* camera = nullptr;
  GameObject* panel = nullptr;
};

TEST_F(UiPanel, TemplateBuildsNamedWidgetsThatWork) {
  GameObject* start = Child("Bottom/StartBtn");
  ASSERT_NE(start, nullptr);
  auto* button = start->GetComponent<Button>();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(start->GetComponent<UIImage>()->style.shape, UIImage::Shape::RoundedRect);
  EXPECT_FLOAT_EQ(Child("Progress/Fill")->GetComponent<UIImage>()->fillAmount(), 0.45f);
  auto* toggle = Child("Music_cn")->GetComponent<Toggle>();
  ASSERT_NE(toggle, nullptr);
  EXPECT_FALSE(toggle->isOn());
  // The template writes this reference from the panel's root, not from the toggle, so the same
  // path finds the same object in both places.
  EXPECT_EQ(toggle->graphic(), Child("Music_cn/Check")->GetComponent<UIImage>());
  EXPECT_FALSE(toggle->graphic()->enabled()) << "the check mark shows the off state";

  // The start button sits at the bottom centre: 80 design units (40 px) above the
  // bottom edge of the 960-pixel screen at its centre.
  int clicks = 0;
  // The listener holds a reference to a local, so it must not fire after this test body ends.
  button->onClick.AddListener([&] { ++clicks; });
  Tap({270.0f, 200.0f * 0.5f});
  EXPECT_EQ(clicks, 1);

  std::vector<bool> values;
  toggle->onValueChanged.AddListener([&](bool on) { values.push_back(on); });
  Tap(ScreenOf({0.0f, -200.0f}));
  Tap(ScreenOf({0.0f, -200.0f}));
  // The toggle starts off, so two taps report on and then off, one call for each change.
  EXPECT_EQ(values, (std::vector<bool>{true, false}));
  EXPECT_TRUE(events().IsPointerOverUI(ScreenOf({0.0f, -200.0f})));
  EXPECT_FALSE(events().IsPointerOverUI(ScreenOf({0.0f, 0.0f}))) << "the panel root has no graphic of its own";
}

TEST_F(UiPanel, DrawsWidgetsFillPressAndGroupAlpha) {
  Image picture = Render();
  if (const char* out = std::getenv("BATHLINE_UI_PICTURE")) picture.WritePng(out);
  // Button face (green) at its centre: screen (270, 960 - 100) from the top.
  const int buttonTopRow = 960 - (200 + 80) / 2;  // top edge 280 design units above the bottom
  // Picture rows count down from the top while pointer positions count up from the bottom: the
  // button's centre is 200 units, or 100 px, up, which is row 860.
  EXPECT_TRUE(Near(picture.GetPixel(270, 960 - 100), Color::Hex(0x5CCB5F)));
  EXPECT_TRUE(Near(picture.GetPixel(270, buttonTopRow + 2), Color::Hex(0x5CCB5F)));
  // Progress fill: 45% of an 800-unit bar from its left edge (x = 70 px .. 250 px).
  const int barRow = 480 - 100;
  // The fill ends at 70 + 0.45 * 400 = 250 px, so the samples at 240 and 260 lie 10 px to either
  // side of its edge. The bar has no image of its own, which leaves the unfilled part black.
  EXPECT_TRUE(Near(picture.GetPixel(70 + 170, barRow), Color::Hex(0xFFB23F)));
  EXPECT_TRUE(Near(picture.GetPixel(70 + 190, barRow), Color::Black()));
  // The title text put some white and some red pixels into its band.
  int white = 0, red = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 540; ++x) {
      Color c = picture.GetPixel(x, y);
      // Counting pixels over the whole band, with a wide tolerance, keeps the check independent of
      // where each glyph lands.
      white += Near(c, Color::White(), 0.1f) ? 1 : 0;
      red += Near(c, Color::Hex(0xF25F5C), 0.1f) ? 1 : 0;
    }
  }
  EXPECT_GT(white, 50);
  EXPECT_GT(red, 20);

  // Held down, the face sinks 8 units (4 px): its top rows show what is behind.
  Input::PushPointerDown({270.0f, 100.0f});
  loop.RunFrame();
  ASSERT_TRUE(Child("Bottom/StartBtn")->GetComponent<Button>()->isPressed());
  Image pressed = Render();
  // The face's top moves from row 820 to 824, so row 822 is now above it and row 826 is still
  // inside.
  EXPECT_FALSE(Near(pressed.GetPixel(270, buttonTopRow + 2), Color::Hex(0x5CCB5F), 0.1f));
  EXPECT_TRUE(Near(pressed.GetPixel(270, buttonTopRow + 6), Color::Hex(0x5CCB5F), 0.15f));
  Input::PushPointerUp({270.0f, 100.0f});
  loop.RunFrame();

  // Group alpha 0 hides the title; 0.5 blends it halfway.
  auto* group = Child("Title")->GetComponent<CanvasGroup>();
  // No frame runs between this call and the render, so the new alpha has to take effect at drawing
  // time.
  group->SetAlpha(0.0f);
  Image hidden = Render();
  int lit = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 540; ++x) lit += Near(hidden.GetPixel(x, y), Color::Black()) ? 0 : 1;
  EXPECT_EQ(lit, 0);
}

}  // namespace
}  // namespace engine::testing
