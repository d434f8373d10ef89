/*
 * Builds one canvas holding a widgets card and a button bar, then hands five of the card's widgets
 * to a component that animates them from the clock. AddImage and AddLabel wrap
 * SceneKit::AddWidget, and the button, switch and list builders are made from those two. Positions
 * are relative to the parent widget, so moving the card or the panel carries its contents along.
 * WidgetMotion keeps plain pointers to its widgets and uses them unchecked, so they must be set
 * before its first Update and live as long as it does.
 */
#include "engine/scenes/showcase_interface.h"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/core/time.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "engine/scenes/scene_kit.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_image.h"

namespace engine {
namespace {

const Color kInk = Color::Hex(0x5A3E36);
const Color kTextBrown = Color::Hex(0x4A3328);
const Color kGreen = Color::Hex(0x5CCB5F), kOrange = Color::Hex(0xFFB23F), kBlue = Color::Hex(0x4FA9F7);

/// Keeps the demo widgets moving: the bar fills and empties, the ring counts down,
/// the list glides between its ends unless someone is dragging it.
class WidgetMotion : public Component {
 public:
  UIImage* bar = nullptr;
  Text* barLabel = nullptr;
  UIImage* ring = nullptr;
  Text* ringLabel = nullptr;
  ScrollRect* list = nullptr;
  // -1 is a number neither label can show (percent runs 5 to 95, seconds 1 to 5), so the first
  // Update writes both texts whatever the clock says.
  int shownPercent_ = -1;
  int shownSeconds_ = -1;

  void Update() override {
    const float t = static_cast<float>(Time::time());
    // The sine is scaled to stay within 0.05 and 0.95, so the bar is never quite empty or full.
    const float fill = 0.5f + 0.45f * std::sin(t * 0.7f - 0.4f);
    bar->SetFillAmount(fill);
    // The fill changes each frame but the text is set only when the rounded number does: 0.731 and
    // 0.734 both give 73, and the second leaves the label alone.
    if (int percent = static_cast<int>(std::lround(fill * 100.0f)); percent != shownPercent_) {
      shownPercent_ = percent;
      barLabel->SetText(fmt::format("{}%", percent));
    }
    // fmod stays below 5, so countdown runs from 5 down to just above 0 and the rounded-up label
    // never shows 0. At t = 7.2 the remainder is 2.2, countdown is 2.8, the ring is 0.56 full and
    // the label reads 3.
    const float countdown = 5.0f - std::fmod(t, 5.0f);
    ring->SetFillAmount(countdown / 5.0f);
    if (int seconds = static_cast<int>(std::ceil(countdown)); seconds != shownSeconds_) {
      shownSeconds_ = seconds;
      ringLabel->SetText(std::to_string(seconds));
    }
    // The glide also waits for a flung list to slow below 1 unit per second; the squared speed is
    // compared, which needs no square root. The position comes from the clock alone, not from
    // where the list was left.
    if (!list->isDragging() && list->velocity().SqrMagnitude() < 1.0f)
      list->SetVerticalNormalizedPosition(0.5f + 0.5f * std::cos(t * 0.5f));
  }
};

// radius comes before outline, so ellipses pass a radius of 0 just to reach the outline width.
UIImage* AddImage(Scene& scene, const char* name, Transform* parent, Vector2 pos, Vector2 size, Color color,
                  UIImage::Shape shape, float radius = 0.0f, float outline = 0.0f) {
  auto* img = SceneKit::AddWidget(scene, name, parent, pos, size)->AddComponent<UIImage>();
  img->SetColor(color);
  img->style.shape = shape;
  img->style.cornerRadius = radius;
  img->style.outlineWidth = outline;
  return img;
}

Text* AddLabel(Scene& scene, Transform* parent, const std::string& text, Vector2 pos, Vector2 size, float fontSize,
               Color color, float outline = 0.0f, Text::Anchor alignment = Text::Anchor::MiddleCenter) {
  auto* label = SceneKit::AddWidget(scene, "Text", parent, pos, size)->AddComponent<Text>();
  label->SetText(text);
  label->fontSize = fontSize;
  label->SetColor(color);
  label->outlineWidth = outline;
  label->alignment = alignment;
  // Captions stay out of hit testing, so a tap on the text meets the button or row image under it.
  label->raycastTarget = false;
  return label;
}

// The caption doubles as the object's name.
void AddButton(Scene& scene, Transform* parent, const char* label, Vector2 pos, Color color) {
  UIImage* img = AddImage(scene, label, parent, pos, {300, 160}, color, UIImage::Shape::RoundedRect, 48, 5);
  img->style.depth = 14;
  img->style.shade = 0.12f;
  img->style.shadowSoftness = 18;
  img->gameObject().AddComponent<Button>();
  AddLabel(scene, &img->transform(), label, {0, 4}, {280, 120}, 52, Color::White(), 4);
}

/// A switch: a grey track, covered while on by the green one (the toggle's
/// graphic), and a knob that slides to the side of the value.
void AddSwitch(Scene& scene, Transform* parent, const char* label, float y, bool on) {
  AddLabel(scene, parent, label, {-330, y}, {300, 80}, 44, kTextBrown, 0.0f, Text::Anchor::MiddleLeft);
  UIImage* track =
      AddImage(scene, "Switch", parent, {-90, y}, {150, 76}, Color::Hex(0xD9DEE3), UIImage::Shape::RoundedRect, 38, 4);
  track->style.shade = 0.1f;
  UIImage* onTrack =
      AddImage(scene, "On", &track->transform(), {0, 0}, {150, 76}, kGreen, UIImage::Shape::RoundedRect, 38, 4);
  onTrack->style.shade = 0.12f;
  // The green cover and the knob lie over the track but ignore taps, because the Toggle sits on
  // the track's own object.
  onTrack->raycastTarget = false;
  UIImage* knob =
      AddImage(scene, "Knob", &track->transform(), {0, 0}, {60, 60}, Color::White(), UIImage::Shape::Ellipse, 0, 4);
  knob->raycastTarget = false;
  auto* toggle = track->gameObject().AddComponent<Toggle>();
  toggle->pressOffset = 0.0f;
  toggle->SetGraphic(onTrack);
  auto* knobRect = knob->GetComponent<RectTransform>();
  // With the track 150 wide and the knob 60, an offset of 37 puts the knob's outer edge at 67 of
  // 75, leaving the same 8 units as above and below it.
  auto place = [knobRect](bool value) { knobRect->SetAnchoredPosition({value ? 37.0f : -37.0f, 0.0f}); };
  toggle->onValueChanged.AddListener(place);
  toggle->SetIsOnWithoutNotify(on);
  // The value was set without notifying, so the listener has not run and the knob must be placed
  // by hand once.
  place(on);
}

/// A clipped list of level rows in a scroll view.
ScrollRect* AddLevelList(Scene& scene, Transform* parent, Vector2 pos, Vector2 size) {
  UIImage* view =
      AddImage(scene, "Levels", parent, pos, size, Color::Hex(0xE6F5FA), UIImage::Shape::RoundedRect, 30, 4);
  view->style.outlineColor = Color::Hex(0x9CCFE3);
  view->gameObject().AddComponent<RectMask2D>();
  auto* scroll = view->gameObject().AddComponent<ScrollRect>();
  scroll->movementType = ScrollRect::MovementType::Elastic;
  constexpr int kRows = 8;
  constexpr float kRowHeight = 96.0f, kGap = 14.0f;
  // One gap above each row and one after the last: 8 * 110 + 14 = 894 units, against a view 360
  // high.
  const float contentHeight = kRows * (kRowHeight + kGap) + kGap;
  GameObject* content = SceneKit::AddWidget(scene, "Content", &view->transform(), {0, 0}, {size.x, contentHeight});
  auto* rt = content->GetComponent<RectTransform>();
  // Anchor and pivot at the top centre hang the content from the view's top edge, so rows are
  // placed at negative y.
  rt->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
  rt->SetPivot({0.5f, 1.0f});
  rt->SetAnchoredPosition({0, 0});
  scroll->SetContent(rt);
  const char* stars[] = {"★★★", "★★☆", "★☆☆", "☆☆☆"};
  for (int i = 0; i < kRows; ++i) {
    // This is the row's centre, hence the half height: row 0 lies at -62 and row 7 at -832, whose
    // lower edge at -880 leaves the last gap of 14.
    float y = -kGap - kRowHeight * 0.5f - static_cast<float>(i) * (kRowHeight + kGap);
    UIImage* row = AddImage(scene, "Row", &content->transform(), {0, y}, {size.x - 36, kRowHeight}, Color::White(),
                            UIImage::Shape::RoundedRect, 26, 3);
    row->GetComponent<RectTransform>()->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    row->style.outlineColor = Color::Hex(0xB9DCEA);
    row->gameObject().AddComponent<Button>();
    UIImage* badge = AddImage(scene, "Badge", &row->transform(), {-(size.x - 36) * 0.5f + 52, 0}, {68, 68},
                              i < 5 ? kOrange : Color::Hex(0xB8C2CC), UIImage::Shape::Ellipse, 0, 4);
    badge->raycastTarget = false;
    AddLabel(scene, &badge->transform(), std::to_string(i + 1), {0, 2}, {68, 68}, 38, Color::White(), 3);
    // The first five rows cycle through three, two and one stars (3, 2, 1, 3, 2); the last three
    // get hollow stars, greyed below like their badges.
    Text* s = AddLabel(scene, &row->transform(), i < 5 ? stars[i % 3] : stars[3], {40, 0}, {170, 80}, 40,
                       Color::Hex(0xFFB23F), 0.0f, Text::Anchor::MiddleCenter);
    if (i >= 5) s->SetColor(Color::Hex(0xB8C2CC));
  }
  return scroll;
}

}  // namespace

void AddShowcaseInterface(Scene& scene) {
  Canvas* canvas = SceneKit::AddCanvas(scene, "Canvas", 10);
  // This names a sorting layer, separate from the object layer of the same name;
  // BuildShowcaseScene defines it before calling here.
  canvas->SetSortingLayerName("UI");
  GameObject* root = &canvas->gameObject();

  // The widgets card with its header ribbon.
  UIImage* card = AddImage(scene, "Widgets", &root->transform(), {0, -470}, {1000, 440}, Color::White(),
                           UIImage::Shape::RoundedRect, 50);
  card->style.shadowSoftness = 30;
  card->raycastTarget = false;
  // Centred 212 above the card's middle and 84 high, the ribbon reaches 34 units past the card's
  // top edge at 220.
  UIImage* ribbon =
      AddImage(scene, "Ribbon", &card->transform(), {0, 212}, {440, 84}, kBlue, UIImage::Shape::RoundedRect, 42, 4);
  ribbon->style.depth = 8;
  ribbon->style.shade = 0.12f;
  AddLabel(scene, &ribbon->transform(), "Widgets 控件", {0, 2}, {420, 80}, 46, Color::White(), 4);

  Transform* c = &card->transform();
  AddSwitch(scene, c, "Sound 音效", 100, true);
  AddSwitch(scene, c, "Music 音乐", 0, false);

  UIImage* ringBack =
      AddImage(scene, "Ring", c, {70, 50}, {150, 150}, Color::Hex(0xE6F5FA), UIImage::Shape::Ellipse, 0, 4);
  ringBack->raycastTarget = false;
  UIImage* ring =
      AddImage(scene, "Countdown", &ringBack->transform(), {0, 0}, {150, 150}, kOrange, UIImage::Shape::Ellipse, 0, 4);
  ring->type = UIImage::Type::Filled;
  ring->fillMethod = UIImage::FillMethod::Radial360;
  ring->fillOrigin = UIImage::Origin::Top;
  ring->raycastTarget = false;
  // The face covers the middle 96 units of the 150 wide disc, so the radial fill shows as a band
  // 27 wide.
  UIImage* ringFace =
      AddImage(scene, "Face", &ringBack->transform(), {0, 0}, {96, 96}, Color::White(), UIImage::Shape::Ellipse, 0, 4);
  ringFace->raycastTarget = false;
  Text* ringLabel = AddLabel(scene, &ringFace->transform(), "5", {0, 2}, {96, 96}, 50, kTextBrown);

  UIImage* barBack =
      AddImage(scene, "Bar", c, {-170, -120}, {600, 64}, Color::Hex(0xE6F5FA), UIImage::Shape::RoundedRect, 32, 4);
  barBack->raycastTarget = false;
  UIImage* bar =
      AddImage(scene, "Fill", &barBack->transform(), {0, 0}, {600, 64}, kGreen, UIImage::Shape::RoundedRect, 32, 4);
  bar->style.shade = 0.15f;
  bar->type = UIImage::Type::Filled;
  // The fill keeps the full size of its back and is revealed by its fill amount, so the rounded
  // shape is not resized as the bar moves.
  bar->fillMethod = UIImage::FillMethod::Horizontal;
  bar->raycastTarget = false;
  Text* barLabel = AddLabel(scene, &barBack->transform(), "50%", {0, 2}, {300, 64}, 40, Color::White(), 4);

  ScrollRect* list = AddLevelList(scene, c, {320, -20}, {300, 360});

  // The animated widgets are all descendants of the card that carries this component.
  auto* motion = card->gameObject().AddComponent<WidgetMotion>();
  motion->bar = bar;
  motion->barLabel = barLabel;
  motion->ring = ring;
  motion->ringLabel = ringLabel;
  motion->list = list;

  // The button bar.
  UIImage* barPanel = AddImage(scene, "Buttons", &root->transform(), {0, -810}, {1020, 230},
                               Color::White().WithAlpha(0.92f), UIImage::Shape::RoundedRect, 60);
  barPanel->style.shadowSoftness = 30;
  barPanel->raycastTarget = false;
  // Buttons 300 wide at steps of 330 leave 30 units between them and 30 to each end of the 1020
  // wide panel.
  AddButton(scene, &barPanel->transform(), "开始 Play", {-330, 0}, kGreen);
  AddButton(scene, &barPanel->transform(), "Retry", {0, 0}, kOrange);
  AddButton(scene, &barPanel->transform(), "提示", {330, 0}, kBlue);
}

}  // namespace engine
