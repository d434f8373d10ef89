// The layer's built-in widget "templates": code that builds each widget's object tree
// with the child names the widgets look for. The simulated native ads are drawn plain
// and labelled as simulated, so nobody takes them for real ads.
#pragma once

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

class ZorvUtils;

class ZorvWidgetPrefabs {
 public:
  /// Sets every template of the component to its built-in builder.
  static void InstallDefaults(ZorvUtils& utils);

  static engine::GameObject* NativeBanner(engine::Scene& scene);
  static engine::GameObject* NativeIntersitial(engine::Scene& scene);
  static engine::GameObject* NativeIcon(engine::Scene& scene);
  static engine::GameObject* PrivacyPanelTree(engine::Scene& scene);
  static engine::GameObject* PrivacyWidgetTree(engine::Scene& scene);
  static engine::GameObject* MoreGamesWidgetTree(engine::Scene& scene);
  static engine::GameObject* ShortcutWidgetTree(engine::Scene& scene);
  static engine::GameObject* SidebarWidgetTree(engine::Scene& scene);
  static engine::GameObject* SidebarPanelTree(engine::Scene& scene);
  static engine::GameObject* LogViewTree(engine::Scene& scene);
};
