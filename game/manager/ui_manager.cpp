/*
 * Loads panel templates by name, places each panel under the root of its layer and drives its
 * show, hide and close steps. A first show loads the template asynchronously and builds the panel
 * in CreateUIInstance; later shows find it in _loadedUIs and go straight to ShowUI. Panels are
 * held by references that read as empty once the object is destroyed, so lookups test the
 * reference as well as the entry. _popupStack records the order in which pop-ups were shown, and
 * _assetHandles keeps loaded templates until DestroyUI or OnDestroy releases them.
 */
#include "game/manager/ui_manager.h"

#include "engine/assets/asset_loader.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "engine/templates/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/rect_transform.h"
#include "game/manager/localization_manager.h"

namespace {

// One row per root canvas. InitUIRoot matches rows to created objects by index, so both must keep
// the same order.
struct LayerRoot {
  const char* name;
  UILayer layer;
  int sortingOrder;
};

// Created in this order; System sorts below PopUp so pop-ups draw over system panels.
constexpr LayerRoot kLayerRoots[] = {
    {"BackgroundLayer", UILayer::Background, 0},
    {"NormalLayer", UILayer::Normal, 10},
    {"SystemLayer", UILayer::System, 20},
    {"PopUpLayer", UILayer::PopUp, 30},
    {"AdCanvas", UILayer::Ad, 35},
    {"LoadingLayer", UILayer::Loading, 40},
};

}  // namespace

std::string UIManager::Address(const std::string& uiName) { return kTemplatePrefix + uiName + kTemplateSuffix; }

void UIManager::Init() {
  Singleton<UIManager>::Init();
  // The camera comes before the roots, because InitUIRoot hands it to each canvas.
  CreateUICamera();
  InitUIRoot();
  // A language switch re-shows every active panel, which re-texts it.
  if (LocalizationManager* lm = LocalizationManager::Instance()) {
    // The localization manager keeps this hook and may outlive the UI manager, so the hook holds a
    // checked reference instead of a bare pointer.
    engine::Ref<UIManager> self(this);
    lm->SetRefreshHook([self] {
      if (self) self->RefreshAllUI();
    });
  }
}

void UIManager::CreateUICamera() {
  if (_uiCamera) return;
  engine::GameObject* go = scene().CreateGameObject("UICamera", &transform());
  go->transform().SetLocalPosition({0.0f, 0.0f, -10.0f});
  auto* cam = go->AddComponent<engine::Camera>();
  // Draws over the game camera's picture: depth only, the "UI" layer only.
  cam->SetClearFlags(engine::CameraClearFlags::Nothing);
  cam->SetCullingMask(engine::Layers::GetMask({"UI"}));
  cam->SetDepth(10.0f);
  cam->SetOrthographicSize(5.0f);
  _uiCamera = cam;
}

void UIManager::InitUIRoot() {
  // The roots are created together, so a live NormalLayer stands for the whole set and a second
  // call adds nothing.
  if (NormalLayer) return;
  const int uiLayer = engine::Layers::NameToLayer("UI");
  std::vector<engine::GameObject*> roots;
  for (const LayerRoot& def : kLayerRoots) {
    engine::GameObject* go = scene().CreateGameObject(def.name, &transform());
    go->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    engine::RectTransform::GetOrAdd(*go);
    go->AddComponent<engine::Canvas>();
    if (uiLayer >= 0) go->SetLayer(uiLayer);
    roots.push_back(go);
    engine::Ref<engine::Transform> ref(&go->transform());
    switch (def.layer) {
      case UILayer::Background:
        BackgroundLayer = ref;
        break;
      case UILayer::Normal:
        NormalLayer = ref;
        break;
      case UILayer::PopUp:
        PopUpLayer = ref;
        break;
      case UILayer::System:
        SystemLayer = ref;
        break;
      case UILayer::Ad:
        AdCompomentLayer = ref;
        break;
      case UILayer::Loading:
        LoadingLayer = ref;
        break;
    }
  }
  // roots was filled in table order, so index i also picks the sorting order of the same row.
  for (size_t i = 0; i < roots.size(); ++i) {
    auto* canvas = roots[i]->GetComponent<engine::Canvas>();
    if (!canvas) continue;
    canvas->renderMode = engine::Canvas::RenderMode::ScreenSpaceCamera;
    canvas->SetWorldCamera(_uiCamera.Get());
    canvas->SetSortingLayerName("UI");
    canvas->SetSortingOrder(kLayerRoots[i].sortingOrder);
    roots[i]->AddComponent<engine::GraphicRaycaster>();
    auto* scaler = roots[i]->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080.0f, 1920.0f};
    // The whole 1080 x 1920 design stays visible in portrait and landscape windows.
    scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
  }
}

engine::Transform* UIManager::LayerParent(UILayer layer) {
  switch (layer) {
    case UILayer::Background:
      return BackgroundLayer.Get();
    case UILayer::Normal:
      return NormalLayer.Get();
    case UILayer::PopUp:
      return PopUpLayer.Get();
    case UILayer::System:
      return SystemLayer.Get();
    case UILayer::Loading:
      return LoadingLayer.Get();
    case UILayer::Ad:
      break;  // no canvas takes Ad panels: they hang under the manager itself
  }
  return &transform();
}

void UIManager::ShowUIAsync(const std::string& uiName, UILayer layer, std::any param, std::function<void()> action) {
  if (auto it = _loadedUIs.find(uiName); it != _loadedUIs.end() && it->second) {
    // Pushed before the show step, so the panel is already on top of the stack when its OnShow
    // runs.
    if (layer == UILayer::PopUp) _popupStack.push_back(it->second);
    ShowUI(uiName, param, std::move(action));
    return;
  }
  engine::AssetHandle handle = engine::AssetLoader::Instance().LoadAsync(Address(uiName));
  // Recorded before the load completes, so assetHandle can answer for a template still loading and
  // OnDestroy can release it.
  _assetHandles[uiName] = handle;
  engine::Ref<UIManager> self(this);
  // The load may finish after the manager is gone, hence the check of self. The lambda is mutable
  // so that the action can be moved out of it and handed to the panel.
  handle.Completed([self, uiName, layer, param = std::move(param),
                    action = std::move(action)](const engine::AssetHandle& h) mutable {
    if (!self) return;
    if (!h.Succeeded()) {
      engine::Log::Error("UI加载失败: {}, Error: {}", uiName, h.error());
      return;
    }
    self->CreateUIInstance(uiName, h, layer, param, std::move(action));
  });
}

void UIManager::ShowUIWait(const std::string& uiName, std::function<void(UIBase*)> action, UILayer layer) {
  // An already loaded panel is shown and passed to the action before this call returns; otherwise
  // the action waits for the load.
  if (auto it = _loadedUIs.find(uiName); it != _loadedUIs.end() && it->second) {
    UIBase* ui = ShowUI(uiName);
    if (action && ui) action(ui);
    return;
  }
  engine::AssetHandle handle = engine::AssetLoader::Instance().LoadAsync(Address(uiName));
  engine::Ref<UIManager> self(this);
  handle.Completed([self, uiName, layer, action = std::move(action)](const engine::AssetHandle& h) {
    if (!self) return;
    if (!h.Succeeded()) {
      engine::Log::Error("UI加载失败: {}, Error: {}", uiName, h.error());
      return;
    }
    // Stays null when the panel could not be built, and the action is then not called.
    UIBase* created = nullptr;
    self->CreateUIInstance(uiName, h, layer, {}, {}, &created);
    // Recorded after the panel exists, so that DestroyUI releases this template too.
    self->_assetHandles[uiName] = h;
    if (action && created) action(created);
  });
}

void UIManager::CreateUIInstance(const std::string& uiName, const engine::AssetHandle& handle, UILayer layer,
                                 const std::any& param, std::function<void()> action, UIBase** created) {
  engine::GameObject* go = engine::Templates::Instantiate(scene(), handle, LayerParent(layer));
  if (!go) {
    engine::Log::Error("UI加载失败: {}, Error: {}", uiName, engine::Templates::LastError());
    return;
  }
  UIBase* ui = go->GetComponent<UIBase>();
  // A template without a UIBase cannot be driven, so its fresh object is removed at once and
  // nothing is registered.
  if (!ui) {
    engine::Log::Error("UI预制体缺少UIBase组件: {}", uiName);
    scene().DestroyImmediate(go);
    return;
  }
  engine::Ref<UIBase> ref(ui);
  ui->OnCreate();
  // OnCreate is panel code and may destroy its own object; the reference reveals that before the
  // pointer is used again.
  if (!ref) return;
  ui->SetUIName(uiName);
  if (param.has_value()) ui->OnInitParam(param);
  if (action) ui->OnInitAction(std::move(action));
  // Registered before OnShow, so code run by the show step can already find this panel by name.
  _loadedUIs[uiName] = ref;
  if (layer == UILayer::PopUp) _popupStack.push_back(ref);
  ui->OnShow();
  if (created) *created = ref.Get();
}

UIBase* UIManager::ShowUI(const std::string& uiName, const std::any& uiData, std::function<void()> action) {
  auto it = _loadedUIs.find(uiName);
  if (it == _loadedUIs.end() || !it->second) return nullptr;
  // Copied out of the map, because the panel's own steps may change _loadedUIs and invalidate the
  // iterator. The reference is tested again between steps in case one of them destroyed the panel.
  engine::Ref<UIBase> ui = it->second;
  if (uiData.has_value()) ui->OnInitParam(uiData);
  if (action && ui) ui->OnInitAction(std::move(action));
  if (ui) ui->OnShow();
  return ui.Get();
}

void UIManager::ShowTips(std::any param) { ShowUIAsync("TipsPanel", UILayer::PopUp, std::move(param)); }

void UIManager::HideUI(const std::string& uiName) {
  if (auto it = _loadedUIs.find(uiName); it != _loadedUIs.end() && it->second) it->second->OnHide();
}

void UIManager::HideAllUI() {
  // Copied: a panel's hide may show or destroy another.
  auto panels = _loadedUIs;
  for (auto& [name, ui] : panels) {
    if (ui) ui->OnHide();
  }
}

void UIManager::ClosePanel(const std::string& uiName) {
  auto it = _loadedUIs.find(uiName);
  if (it == _loadedUIs.end() || !it->second) return;
  // A panel that is already inactive is skipped, so its close step does not run again after a
  // hide.
  if (it->second->gameObject().activeSelf()) it->second->OnClose();
}

void UIManager::ClosePopup() {
  if (_popupStack.empty()) return;
  engine::Ref<UIBase> top = _popupStack.back();
  // Popped before OnClose, so a close step that itself closes a pop-up reaches the next one down.
  // An entry whose panel was destroyed meanwhile is dropped without effect.
  _popupStack.pop_back();
  if (top) top->OnClose();
}

void UIManager::CloseAllPopup() {
  while (!_popupStack.empty()) ClosePopup();
}

void UIManager::DestroyUI(const std::string& uiName) {
  auto it = _loadedUIs.find(uiName);
  if (it == _loadedUIs.end()) return;
  // The reference is copied first, since erasing the entry ends the iterator's use. With the entry
  // and the handle gone, the next show of this name loads the template again.
  engine::Ref<UIBase> ui = it->second;
  _loadedUIs.erase(it);
  if (auto h = _assetHandles.find(uiName); h != _assetHandles.end()) {
    if (h->second.IsValid()) h->second.Release();
    _assetHandles.erase(h);
  }
  if (ui) scene().Destroy(&ui->gameObject());
}

void UIManager::RefreshAllUI() {
  auto panels = _loadedUIs;
  for (auto& [name, ui] : panels) {
    // OnShow activates its panel, so refreshing hidden ones would make them appear. They pick up
    // the new language at their next show.
    if (ui && ui->gameObject().activeInHierarchy()) ui->OnShow();
  }
}

void UIManager::RefreshUI(const std::string& uiName) {
  if (auto it = _loadedUIs.find(uiName); it != _loadedUIs.end() && it->second) it->second->OnShow();
}

bool UIManager::GetUI(const std::string& uiName, UIBase*& ui) const {
  auto it = _loadedUIs.find(uiName);
  // On false the caller's ui is left untouched.
  if (it == _loadedUIs.end() || !it->second) return false;
  ui = it->second.Get();
  return true;
}

// An unknown name gives a default-constructed handle.
engine::AssetHandle UIManager::assetHandle(const std::string& uiName) const {
  auto it = _assetHandles.find(uiName);
  return it == _assetHandles.end() ? engine::AssetHandle{} : it->second;
}

// Releases the handles of templates that were not given up through DestroyUI.
void UIManager::OnDestroy() {
  for (auto& [name, h] : _assetHandles) {
    if (h.IsValid()) h.Release();
  }
  _assetHandles.clear();
}
