/*
 * Describes the interface widgets to the template system: the name of each component type, its
 * fields and the words for its enum values. Plain members are registered with Field, values that
 * must pass through a widget's own method with Setter, members of UIImage's style with Nested, and
 * the grid's padding with a reader of its own. Enum words are defined ahead of the components that
 * use them. The strings are what templates are written in, so renaming one affects the templates
 * that use it, while renaming a C++ member does not.
 */
#include "engine/ui/ui_components.h"

#include "engine/render/camera.h"
#include "engine/templates/component_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/tween_animation.h"
#include "engine/ui/ui_image.h"

namespace engine {

namespace {

// Shared by Image, RawImage and Text. The builder is passed by reference, so the entries are added
// to the caller's registration, next to the widget's own fields.
template <typename T>
void GraphicFields(ComponentTypeBuilder<T>& b) {
  // The word template is required because the type of b depends on T; without it the compiler
  // would read the < as a comparison.
  b.template Setter<Color>("color", [](T& g, Color c) { g.SetColor(c); });
  b.Field("raycastTarget", &T::raycastTarget);
}

// Shared by Button and Toggle, so a field added here becomes available to both of them under the
// same name.
template <typename T>
void SelectableFields(ComponentTypeBuilder<T>& b) {
  // Goes through SetInteractable rather than a member, so whatever the widget does on that change
  // also happens for a template.
  b.template Setter<bool>("interactable", [](T& s, bool v) { s.SetInteractable(v); });
  b.Field("normalColor", &T::normalColor).Field("pressedColor", &T::pressedColor);
  b.Field("disabledColor", &T::disabledColor).Field("pressOffset", &T::pressOffset);
}

// Pairs each word with an enumerator. A new enumerator in one of these enums needs its own pair
// here before a template can name it. The pairs name their enumerators explicitly, so their order
// in a table carries no meaning.
void DefineEnumNames() {
  EnumNames<Canvas::RenderMode>::Define({{"ScreenSpaceOverlay", Canvas::RenderMode::ScreenSpaceOverlay},
                                         {"ScreenSpaceCamera", Canvas::RenderMode::ScreenSpaceCamera}});
  EnumNames<CanvasScaler::ScaleMode>::Define({{"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize},
                                              {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize}});
  // MatchWidthOrHeight with a capital M is a value of screenMatchMode; matchWidthOrHeight with a
  // small m is a separate field of CanvasScaler.
  EnumNames<CanvasScaler::ScreenMatchMode>::Define(
      {{"MatchWidthOrHeight", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight},
       {"Expand", CanvasScaler::ScreenMatchMode::Expand}});
  // Shape is the outline form stored in the image's style, and Type below is a member of the image
  // itself; they are set by the separate fields "shape" and "type".
  EnumNames<UIImage::Shape>::Define({{"Rectangle", UIImage::Shape::Rectangle},
                                     {"RoundedRect", UIImage::Shape::RoundedRect},
                                     {"Ellipse", UIImage::Shape::Ellipse},
                                     {"Polygon", UIImage::Shape::Polygon}});
  EnumNames<UIImage::Type>::Define({{"Simple", UIImage::Type::Simple}, {"Filled", UIImage::Type::Filled}});
  EnumNames<UIImage::FillMethod>::Define({{"Horizontal", UIImage::FillMethod::Horizontal},
                                          {"Vertical", UIImage::FillMethod::Vertical},
                                          {"Radial360", UIImage::FillMethod::Radial360}});
  EnumNames<UIImage::Origin>::Define({{"Left", UIImage::Origin::Left},
                                      {"Right", UIImage::Origin::Right},
                                      {"Bottom", UIImage::Origin::Bottom},
                                      {"Top", UIImage::Origin::Top}});
  // Text derives column and row from the numeric value of the anchor, so the order of the enum
  // itself matters, unlike the order of this table.
  EnumNames<Text::Anchor>::Define({{"UpperLeft", Text::Anchor::UpperLeft},
                                   {"UpperCenter", Text::Anchor::UpperCenter},
                                   {"UpperRight", Text::Anchor::UpperRight},
                                   {"MiddleLeft", Text::Anchor::MiddleLeft},
                                   {"MiddleCenter", Text::Anchor::MiddleCenter},
                                   {"MiddleRight", Text::Anchor::MiddleRight},
                                   {"LowerLeft", Text::Anchor::LowerLeft},
                                   {"LowerCenter", Text::Anchor::LowerCenter},
                                   {"LowerRight", Text::Anchor::LowerRight}});
  // The same nine words as for Text::Anchor, but for a different enum type. The tables are kept
  // per type, so "UpperLeft" can stand for an Anchor, an Alignment and a Corner without a clash.
  EnumNames<GridLayoutGroup::Alignment>::Define({{"UpperLeft", GridLayoutGroup::Alignment::UpperLeft},
                                                 {"UpperCenter", GridLayoutGroup::Alignment::UpperCenter},
                                                 {"UpperRight", GridLayoutGroup::Alignment::UpperRight},
                                                 {"MiddleLeft", GridLayoutGroup::Alignment::MiddleLeft},
                                                 {"MiddleCenter", GridLayoutGroup::Alignment::MiddleCenter},
                                                 {"MiddleRight", GridLayoutGroup::Alignment::MiddleRight},
                                                 {"LowerLeft", GridLayoutGroup::Alignment::LowerLeft},
                                                 {"LowerCenter", GridLayoutGroup::Alignment::LowerCenter},
                                                 {"LowerRight", GridLayoutGroup::Alignment::LowerRight}});
  EnumNames<GridLayoutGroup::Corner>::Define({{"UpperLeft", GridLayoutGroup::Corner::UpperLeft},
                                              {"UpperRight", GridLayoutGroup::Corner::UpperRight},
                                              {"LowerLeft", GridLayoutGroup::Corner::LowerLeft},
                                              {"LowerRight", GridLayoutGroup::Corner::LowerRight}});
  EnumNames<GridLayoutGroup::Axis>::Define(
      {{"Horizontal", GridLayoutGroup::Axis::Horizontal}, {"Vertical", GridLayoutGroup::Axis::Vertical}});
  // The two fixed modes go with the field constraintCount, which is registered separately below.
  EnumNames<GridLayoutGroup::Constraint>::Define({{"Flexible", GridLayoutGroup::Constraint::Flexible},
                                                  {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
                                                  {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}});
  EnumNames<ContentSizeFitter::FitMode>::Define({{"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
                                                 {"MinSize", ContentSizeFitter::FitMode::MinSize},
                                                 {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}});
  EnumNames<ScrollRect::MovementType>::Define({{"Unrestricted", ScrollRect::MovementType::Unrestricted},
                                               {"Elastic", ScrollRect::MovementType::Elastic},
                                               {"Clamped", ScrollRect::MovementType::Clamped}});
}

}  // namespace

// Toggle names this function as a friend, which is what lets it take the address of the private
// graphic_. Moving that registration into a helper would lose this access.
void RegisterUiComponents() {
  DefineEnumNames();
  EnumNames<TweenAnimation::Kind>::Define({{"Move", TweenAnimation::Kind::Move},
                                           {"LocalMove", TweenAnimation::Kind::LocalMove},
                                           {"Scale", TweenAnimation::Kind::Scale},
                                           {"Rotate", TweenAnimation::Kind::Rotate},
                                           {"Fade", TweenAnimation::Kind::Fade},
                                           {"AnchorPos", TweenAnimation::Kind::AnchorPos}});
  // Only the curves listed here have a word for the "ease" field; the words repeat the
  // enumerators' spelling exactly.
  EnumNames<Ease>::Define({{"Linear", Ease::Linear},
                           {"InSine", Ease::InSine},
                           {"OutSine", Ease::OutSine},
                           {"InOutSine", Ease::InOutSine},
                           {"InQuad", Ease::InQuad},
                           {"OutQuad", Ease::OutQuad},
                           {"InOutQuad", Ease::InOutQuad},
                           {"InCubic", Ease::InCubic},
                           {"OutCubic", Ease::OutCubic},
                           {"InOutCubic", Ease::InOutCubic},
                           {"InBack", Ease::InBack},
                           {"OutBack", Ease::OutBack},
                           {"InOutBack", Ease::InOutBack}});
  EnumNames<LoopType>::Define(
      {{"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo}, {"Incremental", LoopType::Incremental}});
  // Plain members suffice here because TweenAnimation::Play reads them when it builds the tween.
  // Changing one while a tween runs has no effect until the next Play. The running tween_ is state
  // and is not registered.
  ComponentRegistry::Register<TweenAnimation>("TweenAnimation")
      .Field("kind", &TweenAnimation::kind)
      .Field("to", &TweenAnimation::to)
      .Field("value", &TweenAnimation::value)
      .Field("useFrom", &TweenAnimation::useFrom)
      .Field("from", &TweenAnimation::from)
      .Field("fromValue", &TweenAnimation::fromValue)
      .Field("duration", &TweenAnimation::duration)
      .Field("delay", &TweenAnimation::delay)
      .Field("ease", &TweenAnimation::ease)
      .Field("loops", &TweenAnimation::loops)
      .Field("loopType", &TweenAnimation::loopType)
      .Field("relative", &TweenAnimation::relative)
      .Field("unscaledTime", &TweenAnimation::unscaledTime)
      .Field("playOnEnable", &TweenAnimation::playOnEnable);

  {
    // The braces limit b to one widget, so the next block can use the same name for a builder of
    // another type. Every field here goes through a setter of RectTransform, so none of its values
    // is written behind its back.
    auto b = ComponentRegistry::Register<RectTransform>("RectTransform");
    b.Setter<Vector2>("anchorMin", [](RectTransform& t, Vector2 v) { t.SetAnchorMin(v); });
    b.Setter<Vector2>("anchorMax", [](RectTransform& t, Vector2 v) { t.SetAnchorMax(v); });
    b.Setter<Vector2>("pivot", [](RectTransform& t, Vector2 v) { t.SetPivot(v); });
    b.Setter<Vector2>("anchoredPosition", [](RectTransform& t, Vector2 v) { t.SetAnchoredPosition(v); });
    b.Setter<Vector2>("sizeDelta", [](RectTransform& t, Vector2 v) { t.SetSizeDelta(v); });
    b.Setter<Vector2>("offsetMin", [](RectTransform& t, Vector2 v) { t.SetOffsetMin(v); });
    b.Setter<Vector2>("offsetMax", [](RectTransform& t, Vector2 v) { t.SetOffsetMax(v); });
  }
  {
    auto b = ComponentRegistry::Register<Canvas>("Canvas");
    b.Field("renderMode", &Canvas::renderMode).Field("overrideSorting", &Canvas::overrideSorting);
    // Registered by member, so no method of Canvas runs when it is filled in, unlike the two
    // sorting values below.
    b.Field("worldCamera", &Canvas::worldCamera_);
    b.Setter<int>("sortingOrder", [](Canvas& c, int v) { c.SetSortingOrder(v); });
    // The lambda owns its string, so it can be moved on rather than copied.
    b.Setter<std::string>("sortingLayerName", [](Canvas& c, std::string v) { c.SetSortingLayerName(std::move(v)); });
  }
  ComponentRegistry::Register<CanvasScaler>("CanvasScaler")
      .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
      .Field("scaleFactor", &CanvasScaler::scaleFactor);
  {
    auto b = ComponentRegistry::Register<CanvasGroup>("CanvasGroup");
    // Alpha passes through SetAlpha, while the three flags below are written directly.
    b.Setter<float>("alpha", [](CanvasGroup& g, float v) { g.SetAlpha(v); });
    b.Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  }
  // UIEventSystem::RaycastAll reads this flag at each hit test, so a direct write takes effect
  // from the next one.
  ComponentRegistry::Register<GraphicRaycaster>("GraphicRaycaster")
      .Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics);
  // Has no fields to set; registering the name alone lets a template add the component.
  ComponentRegistry::Register<RectMask2D>("RectMask2D");
  {
    // The template word is "Image" although the class is UIImage, so a search for the class name
    // will not find its uses in templates.
    auto b = ComponentRegistry::Register<UIImage>("Image");
    GraphicFields(b);
    // A member pointer to UIImage cannot reach inside style, so a lambda hands out the place to
    // write. The return type auto& matters: without it the lambda would return a copy instead of
    // the stored value. The names are registered flat, as "shape" and not under a "style" entry.
    b.Nested<UIImage::Shape>(
        "shape", [](UIImage & i) -> auto& { return i.style.shape; });
    b.Nested<float>(
        "cornerRadius", [](UIImage & i) -> auto& { return i.style.cornerRadius; });
    b.Nested<float>(
        "outlineWidth", [](UIImage & i) -> auto& { return i.style.outlineWidth; });
    b.Nested<Color>(
        "outlineColor", [](UIImage & i) -> auto& { return i.style.outlineColor; });
    b.Nested<Vector2>(
        "shadowOffset", [](UIImage & i) -> auto& { return i.style.shadowOffset; });
    b.Nested<float>(
        "shadowSoftness", [](UIImage & i) -> auto& { return i.style.shadowSoftness; });
    b.Nested<Color>(
        "shadowColor", [](UIImage & i) -> auto& { return i.style.shadowColor; });
    b.Nested<float>(
        "depth", [](UIImage & i) -> auto& { return i.style.depth; });
    b.Nested<Color>(
        "depthColor", [](UIImage & i) -> auto& { return i.style.depthColor; });
    b.Nested<float>(
        "shade", [](UIImage & i) -> auto& { return i.style.shade; });
    // The whole list is one field, unlike the single values above.
    b.Nested<std::vector<Vector2>>(
        "points", [](UIImage & i) -> auto& { return i.style.points; });
    // From here on the values belong to the image itself and not to its style, so member pointers
    // work again.
    b.Field("type", &UIImage::type)
        .Field("fillMethod", &UIImage::fillMethod)
        .Field("fillOrigin", &UIImage::fillOrigin)
        .Field("fillClockwise", &UIImage::fillClockwise);
    // Uses SetFillAmount, so a template's value gets the same treatment as one set from code.
    b.Setter<float>("fillAmount", [](UIImage& i, float v) { i.SetFillAmount(v); });
  }
  {
    auto b = ComponentRegistry::Register<RawImage>("RawImage");
    GraphicFields(b);
    b.Field("uvRect", &RawImage::uvRect);
  }
  {
    // The font member is not registered, so a text built from a template has the default font
    // until code assigns another.
    auto b = ComponentRegistry::Register<Text>("Text");
    // A template that gives "color" replaces the colour set in Text's constructor; one that leaves
    // it out keeps that colour.
    GraphicFields(b);
    b.Setter<std::string>("text", [](Text& t, std::string v) { t.SetText(std::move(v)); });
    // Direct writes are enough to refresh the drawn text, because Text::Draw compares each of
    // these values with the ones its meshes were built from. A new field that changes the layout
    // must be added to that comparison as well.
    b.Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("richText", &Text::richText)
        .Field("wrap", &Text::wrap)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("outlineWidth", &Text::outlineWidth)
        .Field("outlineColor", &Text::outlineColor);
  }
  {
    // Only the shared fields are registered; click listeners are added from code.
    auto b = ComponentRegistry::Register<Button>("Button");
    SelectableFields(b);
  }
  {
    auto b = ComponentRegistry::Register<Toggle>("Toggle");
    SelectableFields(b);
    // The silent setter is used so that building a toggle from a template does not run
    // onValueChanged listeners as if the player had changed the setting.
    b.Setter<bool>("isOn", [](Toggle& t, bool v) { t.SetIsOnWithoutNotify(v); });
    // Written directly, without SetGraphic, so the check mark is not updated here. If "isOn" is
    // applied first, there is no graphic to show it on yet; Toggle::OnEnable makes the two agree.
    b.Field("graphic", &Toggle::graphic_);
  }
  // The names "content" and "viewport" drop the trailing underscore of the members they fill.
  ComponentRegistry::Register<ScrollRect>("ScrollRect")
      .Field("content", &ScrollRect::content_)
      .Field("viewport", &ScrollRect::viewport_)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Field("movementType", &ScrollRect::movementType)
      .Field("elasticity", &ScrollRect::elasticity)
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate)
      .Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
  {
    auto b = ComponentRegistry::Register<GridLayoutGroup>("GridLayoutGroup");
    // Rect serves only as a carrier for four numbers, and its member names do not match their
    // meaning here: [10, 20, 5, 8] gives x = 10 for left, y = 20 for right, width = 5 for top and
    // height = 8 for bottom.
    b.Custom("padding", "[left, right, top, bottom]", [](GridLayoutGroup& g, const nlohmann::json& j, FieldReader& r) {
      Rect p;
      // Returning before the assignment leaves the padding as it was when the value cannot be
      // read.
      if (!FieldCodec<Rect>::Read(j, p, r)) return false;
      g.padding = {p.x, p.y, p.width, p.height};
      return true;
    });
    b.Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("startCorner", &GridLayoutGroup::startCorner)
        .Field("startAxis", &GridLayoutGroup::startAxis)
        .Field("childAlignment", &GridLayoutGroup::childAlignment)
        .Field("constraint", &GridLayoutGroup::constraint)
        .Field("constraintCount", &GridLayoutGroup::constraintCount);
  }
  // The two directions are set separately, so a text can keep its width and fit only its height.
  ComponentRegistry::Register<ContentSizeFitter>("ContentSizeFitter")
      .Field("horizontalFit", &ContentSizeFitter::horizontalFit)
      .Field("verticalFit", &ContentSizeFitter::verticalFit);
}

}  // namespace engine
