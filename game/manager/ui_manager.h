// UIManager: owns the interface camera and the six layer canvases, loads panel
// templates by name ("Assets/Prefabs/UI/" + name + ".prefab"), creates each panel
// once, remembers it by name, keeps the stack of open pop-ups and routes the panel
// lifecycle (UIBase). Panels never create each other; they ask here by name.
//
// Loads complete on the main loop in a later frame, so the panel of a first show
// exists only some frames later: callers that need it use ShowUIWait or the callback
// of ShowUIAsync. Two early requests for a name still loading start two loads; the
// later one replaces the earlier registration.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/asset_handle.h"
#include "engine/scene/ref.h"
#include "game/manager/singleton.h"
#include "game/manager/ui_base.h"
#include "game/manager/ui_layer.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

class UIManager : public Singleton<UIManager> {
 public:
  static constexpr const char* kTemplatePrefix = "Assets/Prefabs/UI/";
  static constexpr const char* kTemplateSuffix = ".prefab";

  // Layer roots (NormalLayer is read by the level session to find its panel).
  engine::Ref<engine::Transform> BackgroundLayer, NormalLayer, PopUpLayer, SystemLayer, LoadingLayer, AdCompomentLayer;

  /// Base initialisation, then the interface camera, then the layer roots.
  void Init() override;

  /// Shows a panel, loading its template first when needed; on the PopUp layer a
  /// loaded panel is pushed on the pop-up stack again, even when it is already on it.
  void ShowUIAsync(const std::string& uiName, UILayer layer = UILayer::Normal, std::any param = {},
                   std::function<void()> action = {});
  /// Shows a panel and hands it to action once it exists (never pushes a loaded one).
  void ShowUIWait(const std::string& uiName, std::function<void(UIBase*)> action, UILayer layer = UILayer::Normal);
  /// Shows an already created panel; nullptr when the name is unknown.
  UIBase* ShowUI(const std::string& uiName, const std::any& uiData = {}, std::function<void()> action = {});
  void ShowTips(std::any param = {});

  void HideUI(const std::string& uiName);
  void HideAllUI();
  /// Closes a loaded panel only while it is active.
  void ClosePanel(const std::string& uiName);
  void ClosePopup();
  void CloseAllPopup();
  /// Unregisters the panel, releases its template and destroys its objects.
  void DestroyUI(const std::string& uiName);
  /// OnShow again on every active panel (after a language switch).
  void RefreshAllUI();
  void RefreshUI(const std::string& uiName);

  bool GetUI(const std::string& uiName, UIBase*& ui) const;
  /// The loaded panel of the given component type, or nullptr.
  template <typename P>
  P* Get(const std::string& uiName) const {
    UIBase* ui = nullptr;
    return GetUI(uiName, ui) ? dynamic_cast<P*>(ui) : nullptr;
  }

  engine::Camera* uiCamera() const { return _uiCamera.Get(); }
  size_t popupCount() const { return _popupStack.size(); }
  /// The handle recorded for a template name (tests: whether DestroyUI released it).
  engine::AssetHandle assetHandle(const std::string& uiName) const;
  /// The transform panels of a layer are parented to.
  engine::Transform* LayerParent(UILayer layer);

  void OnDestroy() override;

 private:
  void CreateUICamera();
  void InitUIRoot();
  void CreateUIInstance(const std::string& uiName, const engine::AssetHandle& handle, UILayer layer,
                        const std::any& param, std::function<void()> action, UIBase** created = nullptr);
  static std::string Address(const std::string& uiName);

  std::map<std::string, engine::Ref<UIBase>> _loadedUIs;
  std::map<std::string, engine::AssetHandle> _assetHandles;
  std::vector<engine::Ref<UIBase>> _popupStack;
  engine::Ref<engine::Camera> _uiCamera;
};
