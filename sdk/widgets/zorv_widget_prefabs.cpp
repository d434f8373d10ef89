/*
 * Builds each widget as a tree of scene objects in code. Small helpers create a placed node and
 * add an image, a text or a button to it; the public builders combine them and return the root.
 * Every builder adds its widget component after the children, so that a lookup by name meets a
 * finished tree. The installer passes the builders to the utility object as function pointers.
 * Positions are offsets from the anchor, with y growing upwards.
 */
#include "sdk/widgets/zorv_widget_prefabs.h"

#include <string>

#include "engine/math/color.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "sdk/platform/zorv_utils.h"
#include "sdk/widgets/log_view.h"
#include "sdk/widgets/more_game_widget.h"
#include "sdk/widgets/native_banner_ad.h"
#include "sdk/widgets/native_icon_ad.h"
#include "sdk/widgets/native_intersititial_ad.h"
#include "sdk/widgets/privacy_panel.h"
#include "sdk/widgets/privacy_widget.h"
#include "sdk/widgets/shortcut_widget.h"
#include "sdk/widgets/sidebar_panel.h"
#include "sdk/widgets/sidebar_widget.h"

using engine::Color;
using engine::GameObject;
using engine::Scene;
using engine::Vector2;

namespace {

const Color kPanel = Color::Hex(0xF2F2F2);
const Color kInk = Color::Hex(0x333333);
const Color kAccent = Color::Hex(0x3C78D8);
const Color kGrey = Color::Hex(0x9E9E9E);

// A null parent makes a root object. The UI layer is set only if the project defines one; a
// negative index leaves the layer as it was created.
GameObject* Node(Scene& s, const std::string& name, GameObject* parent, Vector2 size, Vector2 pos = {0, 0}) {
  GameObject* go = s.CreateGameObject(name, parent ? &parent->transform() : nullptr);
  if (int ui = engine::Layers::NameToLayer("UI"); ui >= 0) go->SetLayer(ui);
  auto& rt = engine::RectTransform::GetOrAdd(*go);
  rt.SetSizeDelta(size);
  rt.SetAnchoredPosition(pos);
  return go;
}

// A radius of 0 leaves the image's default shape alone. The image is returned so that callers can
// restyle it, as the red dots do to become ellipses.
engine::UIImage* Fill(GameObject* go, Color c, float radius = 0.0f) {
  auto* img = go->AddComponent<engine::UIImage>();
  img->SetColor(c);
  if (radius > 0.0f) {
    img->style.shape = engine::UIImage::Shape::RoundedRect;
    img->style.cornerRadius = radius;
  }
  return img;
}

engine::Text* Label(Scene& s, const std::string& name, GameObject* parent, const std::string& text, float size,
                    Vector2 box, Vector2 pos = {0, 0}, Color c = kInk) {
  GameObject* go = Node(s, name, parent, box, pos);
  auto* t = go->AddComponent<engine::Text>();
  t->SetText(text);
  t->fontSize = size;
  t->SetColor(c);
  // Markup is off, so angle brackets in a text show as typed. Raycasts are off so that a label
  // lying on a button does not take the button's taps.
  t->richText = false;
  t->raycastTarget = false;
  return t;
}

// The label box is as large as the button and its text is white, so a button with a clear or pale
// background needs its text recoloured afterwards, as linkDesc does.
GameObject* Btn(Scene& s, const std::string& name, GameObject* parent, const std::string& text, Vector2 size,
                Vector2 pos, Color c = kAccent) {
  GameObject* go = Node(s, name, parent, size, pos);
  Fill(go, c, 16.0f);
  go->AddComponent<engine::Button>();
  Label(s, "Text", go, text, 36.0f, size, {0, 0}, Color::White());
  return go;
}

// The simulated ads wear a visible "simulated ad" tag.
void SimulatedTag(Scene& s, GameObject* parent, Vector2 pos) {
  GameObject* tag = Node(s, "SimulatedTag", parent, {330, 44}, pos);
  Fill(tag, kGrey, 8.0f);
  Label(s, "Text", tag, "模拟广告 SIMULATED AD", 22.0f, {330, 44}, {0, 0}, Color::White());
}

// The zero size passed to Node is only a placeholder; Stretch then makes the rect follow its
// parent.
GameObject* Stretch(Scene& s, const std::string& name, GameObject* parent) {
  GameObject* go = Node(s, name, parent, {0, 0});
  engine::RectTransform::GetOrAdd(*go).Stretch();
  return go;
}

}  // namespace

// Overwrites all ten templates without looking at their present values, so a custom template has
// to be set after this call to survive.
void ZorvWidgetPrefabs::InstallDefaults(ZorvUtils& u) {
  u.nativeBannerPrefab = &NativeBanner;
  u.nativeIntersitialPrefab = &NativeIntersitial;
  u.nativeIconPrefab = &NativeIcon;
  u.privacyPanelPrefab = &PrivacyPanelTree;
  u.privacyWidgetPrefab = &PrivacyWidgetTree;
  u.moreGamesWidgetPrefab = &MoreGamesWidgetTree;
  u.shortcutWidgetPrefab = &ShortcutWidgetTree;
  u.sideBarWidgetPrefab = &SidebarWidgetTree;
  u.sideBarPanelPrefab = &SidebarPanelTree;
  u.logViewPrefab = &LogViewTree;
}

GameObject* ZorvWidgetPrefabs::NativeBanner(Scene& s) {
  GameObject* root = Node(s, "NativeBannerAd", nullptr, {1080, 200});
  auto& rt = engine::RectTransform::GetOrAdd(*root);
  // Anchor and pivot both sit at the bottom centre, so the banner rests on the lower edge and
  // extends 200 units upwards.
  rt.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
  rt.SetPivot({0.5f, 0.0f});
  Fill(root, kPanel);
  SimulatedTag(s, root, {-400, 60});
  Label(s, "Title", root, "Banner", 44.0f, {600, 80}, {-120, -20});
  // Spans x from 210 to 450, between the title, which ends at 180, and the close button, which
  // starts at 475. Moving or widening one of them means checking the others.
  Btn(s, "BtnDownLoad", root, "Download", {240, 90}, {330, -20});
  Btn(s, "BtnClose", root, "X", {60, 60}, {505, 65}, kGrey);
  root->AddComponent<NativeBannerAd>();
  return root;
}

GameObject* ZorvWidgetPrefabs::NativeIntersitial(Scene& s) {
  GameObject* root = Node(s, "NativeIntersititialAd", nullptr, {900, 1100});
  Fill(root, kPanel, 24.0f);
  SimulatedTag(s, root, {-300, 500});
  Label(s, "Title", root, "Interstitial", 56.0f, {800, 120}, {0, 300});
  // Covers y from -270 to 230, which leaves 10 units below the title's lower edge at 240.
  GameObject* art = Node(s, "Picture", root, {700, 500}, {0, -20});
  Fill(art, Color::Hex(0xDDDDDD), 12.0f);
  Btn(s, "BtnDownLoad", root, "Download", {400, 110}, {0, -420});
  Btn(s, "BtnClose", root, "X", {80, 80}, {400, 500}, kGrey);
  root->AddComponent<NativeIntersititialAd>();
  return root;
}

GameObject* ZorvWidgetPrefabs::NativeIcon(Scene& s) {
  GameObject* root = Node(s, "NativeIconAd", nullptr, {200, 240});
  Fill(root, kPanel, 20.0f);
  Label(s, "Title", root, "AD", 40.0f, {200, 80}, {0, 30});
  Label(s, "Tag", root, "simulated", 22.0f, {200, 40}, {0, -30}, kGrey);
  Btn(s, "BtnHideDownLoad", root, "Open", {160, 50}, {0, -85});
  // Hangs over the corner on purpose of its numbers: 88 + 24 = 112 against a half width of 100,
  // and 108 + 24 = 132 against a half height of 120.
  Btn(s, "BtnClose", root, "X", {48, 48}, {88, 108}, kGrey);
  root->AddComponent<NativeIconAd>();
  return root;
}

// Holds three views under one dimmed root: the main question, the second question after a refusal,
// and the full policy text. Only MainPanel starts active; the other two are built complete and
// then switched off.
GameObject* ZorvWidgetPrefabs::PrivacyPanelTree(Scene& s) {
  GameObject* root = Stretch(s, "PrivacyPanel", nullptr);
  Fill(root, Color{0.0f, 0.0f, 0.0f, 0.6f});

  GameObject* main = Node(s, "MainPanel", root, {900, 700});
  Fill(main, Color::White(), 24.0f);
  Label(s, "Title", main, "用户协议与隐私政策", 52.0f, {800, 90}, {0, 260});
  Label(s, "Desc", main, "请阅读并同意隐私协议后开始游戏。\nPlease read and accept the privacy policy.", 34.0f,
        {800, 220}, {0, 90});
  GameObject* link = Btn(s, "linkDesc", main, "《隐私协议》", {400, 70}, {0, -60}, Color::Clear());
  // Btn made the text white, which would vanish on the white panel because this button's own
  // background is clear.
  link->GetComponentInChildren<engine::Text>()->SetColor(kAccent);
  Btn(s, "BtnOK", main, "同意 Agree", {340, 110}, {190, -240});
  Btn(s, "BtnCancel", main, "不同意 Decline", {340, 110}, {-190, -240}, kGrey);

  GameObject* check = Node(s, "CheckPanel", root, {900, 560});
  Fill(check, Color::White(), 24.0f);
  Label(s, "Desc", check, "需要同意隐私协议才能继续游戏。\nThe game needs your consent to go on.", 36.0f, {800, 220},
        {0, 100});
  // The names BtnOK and BtnCancel occur under MainPanel, CheckPanel and BtnView alike, so the name
  // alone does not tell which view was pressed; the parent does.
  Btn(s, "BtnOK", check, "同意 Agree", {340, 110}, {190, -160});
  Btn(s, "BtnCancel", check, "退出 Quit", {340, 110}, {-190, -160}, kGrey);
  check->SetActive(false);

  GameObject* contentPanel = Stretch(s, "ContentPanel", root);
  Fill(contentPanel, Color::White());
  GameObject* scroll = Stretch(s, "ContentScoView", contentPanel);
  GameObject* viewport = Stretch(s, "Viewport", scroll);
  GameObject* content = Node(s, "Content", viewport, {1080, 850});
  auto& crt = engine::RectTransform::GetOrAdd(*content);
  // With anchor and pivot at the top centre, a change of height moves only the lower edge, so the
  // text keeps starting at the top of the viewport.
  crt.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
  crt.SetPivot({0.5f, 1.0f});
  auto* sr = scroll->AddComponent<engine::ScrollRect>();
  sr->SetContent(&crt);
  Label(s, "LoadingText", contentPanel, "加载中… Loading…", 40.0f, {900, 200});
  GameObject* btnView = Node(s, "BtnView", contentPanel, {900, 140}, {0, -800});
  Btn(s, "BtnOK", btnView, "同意 Agree", {340, 110}, {190, 0});
  Btn(s, "BtnCancel", btnView, "不同意 Decline", {340, 110}, {-190, 0}, kGrey);
  // Spans y from -720 to -480, just above BtnView, whose top is at -730. Its three 70-unit lines
  // fill 210 of the 240 units.
  GameObject* subject = Node(s, "SubjectView", contentPanel, {900, 240}, {0, -600});
  Label(s, "subject", subject, "", 30.0f, {900, 70}, {0, 70});
  Label(s, "contact", subject, "", 30.0f, {900, 70}, {0, 0});
  Label(s, "address", subject, "", 30.0f, {900, 70}, {0, -70});
  subject->SetActive(false);
  Btn(s, "BtnCloseContent", contentPanel, "X", {90, 90}, {470, 880}, kGrey);
  contentPanel->SetActive(false);

  root->AddComponent<PrivacyPanel>();
  return root;
}

GameObject* ZorvWidgetPrefabs::PrivacyWidgetTree(Scene& s) {
  GameObject* root = Node(s, "PrivacyWidget", nullptr, {300, 70});
  root->AddComponent<engine::Button>();
  // The label ignores raycasts, so this invisible image over the full 300 by 70 area is the
  // graphic left to receive taps.
  Fill(root, Color::Clear());
  Label(s, "Text", root, "《隐私协议》", 34.0f, {300, 70}, {0, 0}, kAccent);
  root->AddComponent<PrivacyWidget>();
  return root;
}

GameObject* ZorvWidgetPrefabs::MoreGamesWidgetTree(Scene& s) {
  GameObject* root = Btn(s, "MoreGamesWidget", nullptr, "更多游戏", {220, 90}, {0, 0});
  root->AddComponent<MoreGameWidget>();
  return root;
}

GameObject* ZorvWidgetPrefabs::ShortcutWidgetTree(Scene& s) {
  GameObject* root = Btn(s, "ShortcutWidget", nullptr, "桌面", {150, 150}, {0, 0});
  // Centred at 60 with a half size of 18, the dot reaches 78 and so sticks out 3 units past the
  // button's edge at 75.
  GameObject* dot = Node(s, "redPoint", root, {36, 36}, {60, 60});
  Fill(dot, Color::Hex(0xE53935))->style.shape = engine::UIImage::Shape::Ellipse;
  root->AddComponent<ShortCutWidget>();
  return root;
}

GameObject* ZorvWidgetPrefabs::SidebarWidgetTree(Scene& s) {
  GameObject* root = Btn(s, "SidebarWidget", nullptr, "侧边栏", {150, 150}, {0, 0});
  GameObject* icon = Node(s, "spr_icon", root, {110, 110});
  auto* iconImage = icon->AddComponent<engine::RawImage>();
  // Lets taps on the icon through to the button it covers.
  iconImage->raycastTarget = false;
  iconImage->SetColor(Color::Clear());  // until the configured icon arrives
  // The names redPoint and spr_icon must match the strings that SidebarWidget::Awake passes to
  // Find; a renamed child would leave that reference empty.
  GameObject* dot = Node(s, "redPoint", root, {36, 36}, {60, 60});
  Fill(dot, Color::Hex(0xE53935))->style.shape = engine::UIImage::Shape::Ellipse;
  root->AddComponent<SidebarWidget>();
  return root;
}

GameObject* ZorvWidgetPrefabs::SidebarPanelTree(Scene& s) {
  GameObject* root = Stretch(s, "SidebarPanel", nullptr);
  GameObject* mask = Stretch(s, "mask", root);
  Fill(mask, Color{0.0f, 0.0f, 0.0f, 0.5f});
  GameObject* panel = Node(s, "panel", root, {860, 900});
  Fill(panel, Color::White(), 24.0f);
  // A plain frame stands where the downloaded game icon goes.
  Fill(Node(s, "IconFrame", panel, {240, 240}, {0, 220}), Color::Hex(0xDDDDDD), 28.0f);
  // Ten units smaller than the frame on each side, so the frame shows as a border once the picture
  // is loaded.
  GameObject* icon = Node(s, "spr_icon", panel, {220, 220}, {0, 220});
  icon->AddComponent<engine::RawImage>()->SetColor(Color::Clear());
  Label(s, "label_name", panel, "", 44.0f, {760, 80}, {0, 50});
  Label(s, "Desc", panel, "从侧边栏进入游戏，每天领取奖励", 34.0f, {760, 120}, {0, -80});
  Btn(s, "BtnReward", panel, "领取奖励", {380, 110}, {0, -320});
  // Sits exactly on top of BtnReward, so only one of the two may be active at a time.
  Btn(s, "BtnJump", panel, "去侧边栏", {380, 110}, {0, -320});
  root->AddComponent<SidebarPanel>();
  return root;
}

GameObject* ZorvWidgetPrefabs::LogViewTree(Scene& s) {
  GameObject* root = Node(s, "LogView", nullptr, {1000, 1000});
  Btn(s, "BtnShow", root, "Log", {120, 70}, {-420, 460}, kGrey);
  Btn(s, "BtnHide", root, "Hide", {120, 70}, {-290, 460}, kGrey);
  Btn(s, "BtnClear", root, "Clear", {120, 70}, {-160, 460}, kGrey);
  // Covers y from -490 to 390, below the button row, whose lower edge is at 425, so the buttons
  // stay reachable while the log is open.
  GameObject* scroll = Node(s, "ScrollView", root, {1000, 880}, {0, -50});
  Fill(scroll, Color{0.0f, 0.0f, 0.0f, 0.55f});
  // Starts with no height and is pinned at the top, so it grows downwards as its height is raised.
  GameObject* content = Node(s, "Content", scroll, {1000, 0});
  auto& crt = engine::RectTransform::GetOrAdd(*content);
  crt.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
  crt.SetPivot({0.5f, 1.0f});
  scroll->AddComponent<engine::ScrollRect>()->SetContent(&crt);
  // An inactive line object kept outside Content, so it is not itself part of the scrolled list.
  GameObject* item = Node(s, "TextItem", root, {1000, 40});
  item->SetActive(false);
  scroll->SetActive(false);
  auto* view = root->AddComponent<LogView>();
  // These references are assigned only after AddComponent returns, so LogView cannot count on them
  // while it is being added.
  view->scrollView = scroll;
  view->content = content;
  view->textItem = item;
  return root;
}
