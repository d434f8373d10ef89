// The UI manager over real panel templates loaded by name: the lifecycle order, the
// pop-up stack (a double push, a waiting show that does not push), closing an inactive
// panel, destroying that releases the template, and broken or missing templates.
#include "game/manager/ui_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/asset_loader.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/templates/component_registry.h"
#include "game/game_startup.h"
#include "tests/game/flow/game_session.h"
#include "tests/game/game_fixture.h"

using engine::LogLevel;

namespace {

// A panel that records its lifecycle calls.
class TestPanel : public UIBase {
 public:
  // Names in call order. OnInitParam adds its value too, so one vector comparison checks both the
  // order and the data.
  std::vector<std::string> calls;
  void OnCreate() override { calls.push_back("create"); }
  // any_cast throws unless the any holds exactly a std::string, so callers must pass
  // std::string("p"): a bare "p" would be stored as const char*.
  void OnInitParam(const std::any& p) override { calls.push_back("param:" + std::any_cast<std::string>(p)); }
  // The action runs inside the hook, as the panel is what decides when to call it. A caller's
  // counter therefore shows that the action reached the panel and was run.
  void OnInitAction(std::function<void()> action) override {
    calls.push_back("action");
    action();
  }
  void OnShow() override {
    calls.push_back("show");
    UIBase::OnShow();
  }
  void OnClose() override {
    calls.push_back("close");
    UIBase::OnClose();
  }
};

constexpr const char* kPanel = R"({"name": "TestPopup", "layer": "UI",
  "components": [{"type": "RectTransform"}, {"type": "TestPanel"}],
  "children": [{"name": "Text", "layer": "UI", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "hi"}}]}]})";
// The root has no UIBase-derived component, so this template loads well but cannot become a panel.
constexpr const char* kNoBase = R"({"name": "Plain", "layer": "UI", "components": [{"type": "RectTransform"}]})";

class UIManagerTest : public game::test::GameFixture {
 protected:
  // The component types are registered and both files written before any show, because a template
  // names its components by string and is read from the root set here.
  UIManagerTest() {
    RegisterAllComponents();
    engine::ComponentRegistry::Register<TestPanel>("TestPanel");
    assets.Write("ui/TestPopup.json", kPanel);
    assets.Write("ui/Plain.json", kNoBase);
    engine::AssetLoader::Instance().SetRoot(assets.root());
    ui = UIManager::Instance();
    ui->Init();
  }
  // The loader is shared by the whole process. Without this reset, later tests would look for
  // their assets in this fixture's folder.
  ~UIManagerTest() override { engine::AssetLoader::Instance().SetRoot(engine::AssetLoader::DefaultRoot()); }

  TestPanel* Loaded() { return ui->Get<TestPanel>("TestPopup"); }
  // The loader counts references under this address, although the file on disk is
  // ui/TestPopup.json.
  static constexpr const char* kAddress = "Assets/Prefabs/UI/TestPopup.prefab";

  game::test::TestAssets assets;
  UIManager* ui = nullptr;
};

TEST_F(UIManagerTest, AFirstShowLoadsCreatesAndShowsInOrder) {
  int actions = 0;
  ui->ShowUIAsync("TestPopup", UILayer::PopUp, std::string("p"), [&] { ++actions; });
  EXPECT_EQ(Loaded(), nullptr) << "the template loads in a later frame";
  loop.RunFrame();
  TestPanel* panel = Loaded();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->calls, (std::vector<std::string>{"create", "param:p", "action", "show"}));
  EXPECT_EQ(panel->UIName(), "TestPopup");
  EXPECT_EQ(actions, 1);
  EXPECT_EQ(ui->popupCount(), 1u);
  EXPECT_EQ(panel->transform().parent(), ui->PopUpLayer.Get());
  // A loaded panel is shown within the call, so no frame is run before the checks. The last two
  // entries being "param:q" and "show" proves the parameter arrives first and no action is run
  // between them.
  ui->ShowUI("TestPopup", std::string("q"));
  EXPECT_EQ(panel->calls.back(), "show");
  EXPECT_EQ(panel->calls[panel->calls.size() - 2], "param:q");
}

TEST_F(UIManagerTest, ADoublePushClosesTwiceAndEmptiesTheStack) {
  ui->ShowUIAsync("TestPopup", UILayer::PopUp);
  loop.RunFrame();
  // The panel is already loaded, so this push happens at once and the stack holds the same panel
  // twice.
  ui->ShowUIAsync("TestPopup", UILayer::PopUp);
  EXPECT_EQ(ui->popupCount(), 2u);
  ui->CloseAllPopup();
  EXPECT_EQ(ui->popupCount(), 0u);
  int closes = 0;
  for (const std::string& c : Loaded()->calls) closes += c == "close";
  // One close for each stack entry, not one for each panel.
  EXPECT_EQ(closes, 2);
  EXPECT_FALSE(Loaded()->gameObject().activeSelf());
}

TEST_F(UIManagerTest, AWaitingShowOfALoadedPopUpDoesNotPush) {
  ui->ShowUIWait("TestPopup", nullptr, UILayer::PopUp);
  loop.RunFrame();
  EXPECT_EQ(ui->popupCount(), 1u) << "creating a pop-up pushes it";
  // Hiding leaves the stack alone: the entry counted at the end is still the one pushed at
  // creation.
  ui->HideUI("TestPopup");
  UIBase* handed = nullptr;
  ui->ShowUIWait(
      "TestPopup", [&](UIBase* p) { handed = p; }, UILayer::PopUp);
  EXPECT_EQ(handed, Loaded());
  EXPECT_EQ(ui->popupCount(), 1u) << "showing a loaded one by waiting does not";
  EXPECT_TRUE(Loaded()->gameObject().activeSelf());
}

TEST_F(UIManagerTest, ClosingAnInactivePanelDoesNothing) {
  ui->ShowUIAsync("TestPopup", UILayer::Normal);
  loop.RunFrame();
  ui->HideUI("TestPopup");
  // Taken after the hide, so anything hiding records is already in the baseline and a difference
  // can come only from ClosePanel.
  const size_t calls = Loaded()->calls.size();
  ui->ClosePanel("TestPopup");
  EXPECT_EQ(Loaded()->calls.size(), calls);
  ui->ShowUI("TestPopup");
  ui->ClosePanel("TestPopup");
  EXPECT_EQ(Loaded()->calls.back(), "close");
  // An unknown name must be tolerated. These last calls have no expectation and pass by returning.
  ui->ClosePanel("NeverLoaded");
  ui->ClosePopup();  // an empty stack
}

TEST_F(UIManagerTest, DestroyingAPanelShownByWaitingReleasesItsTemplate) {
  ui->ShowUIWait("TestPopup", nullptr, UILayer::Normal);
  loop.RunFrame();
  ASSERT_NE(Loaded(), nullptr);
  EXPECT_EQ(engine::AssetLoader::Instance().ReferenceCount(kAddress), 1);
  // A Ref turns false once its object is destroyed, where a raw pointer would dangle after the
  // next frame.
  engine::Ref<TestPanel> panel(Loaded());
  ui->DestroyUI("TestPopup");
  loop.RunFrame();
  EXPECT_FALSE(panel);
  UIBase* found = nullptr;
  EXPECT_FALSE(ui->GetUI("TestPopup", found));
  // The panel held the one reference, so its destruction brings the count from 1 to 0 and the
  // loader drops the template.
  EXPECT_EQ(engine::AssetLoader::Instance().ReferenceCount(kAddress), 0);
  EXPECT_FALSE(engine::AssetLoader::Instance().IsLoaded(kAddress));
}

TEST_F(UIManagerTest, MissingTemplatesAndPanelsWithoutABaseAreLoggedAndNotRegistered) {
  ui->ShowUIAsync("Nowhere", UILayer::PopUp);
  ui->ShowUIAsync("Plain", UILayer::Normal);
  bool called = false;
  ui->ShowUIWait("Nowhere", [&](UIBase*) { called = true; });
  loop.RunFrame();
  // Only the fixed start of the message is matched, as the error text after it depends on the
  // loader.
  EXPECT_TRUE(log.Contains("UI加载失败: Nowhere, Error: "));
  EXPECT_TRUE(log.Has(LogLevel::Error, "UI预制体缺少UIBase组件: Plain"));
  EXPECT_FALSE(called);
  UIBase* found = nullptr;
  EXPECT_FALSE(ui->GetUI("Nowhere", found));
  EXPECT_FALSE(ui->GetUI("Plain", found));
  EXPECT_EQ(scene.Find("Plain"), nullptr) << "the instance is destroyed";
  // The failed pop-up was not pushed, so closing pop-ups later cannot meet an entry without a
  // panel.
  EXPECT_EQ(ui->popupCount(), 0u);
  EXPECT_EQ(ui->ShowUI("Nowhere"), nullptr);
}

TEST_F(UIManagerTest, LayersSortPopUpsOverSystemAndAdPanelsHangUnderTheManager) {
  ui->ShowUIAsync("TestPopup", UILayer::Ad);
  loop.RunFrame();
  // Ad panels are children of the manager itself, not of the AdCanvas checked below.
  EXPECT_EQ(Loaded()->transform().parent(), &ui->transform());
  ASSERT_NE(ui->uiCamera(), nullptr);
  // With nothing cleared, the UI is drawn over the picture left by cameras of lower depth.
  EXPECT_EQ(ui->uiCamera()->depth(), 10.0f);
  EXPECT_EQ(ui->uiCamera()->clearFlags(), engine::CameraClearFlags::Nothing);
  const char* order[] = {"BackgroundLayer", "NormalLayer", "SystemLayer", "PopUpLayer", "AdCanvas", "LoadingLayer"};
  // Starting at -1 lets the first layer have order 0. The strict comparison then rejects ties,
  // which would leave the drawing order of two layers open.
  int last = -1;
  for (const char* name : order) {
    engine::Transform* t = ui->transform().Find(name);
    ASSERT_NE(t, nullptr) << name;
    const int sorting = t->gameObject().GetComponent<engine::Canvas>()->sortingOrder();
    EXPECT_GT(sorting, last) << name;
    last = sorting;
  }
}

}  // namespace
