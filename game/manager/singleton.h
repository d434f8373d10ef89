// Singleton<T>: the base of the game's long-lived managers (GameManager, EventCenter,
// TimerManager, StoreManager, EnergyManager, ...). A manager is a component on a
// persistent scene object: one live component per manager type, reached through the
// static accessor Instance(), created on first use when the active scene holds none,
// and kept alive across scene changes (DontDestroyOnLoad).
//
// Lifetime: the accessor keeps a Ref<T>, so a manager whose object was destroyed (or
// whose scene went away, as between tests) reads as absent and the next Instance()
// finds or creates a fresh one. When the application quits, each manager marks its
// type as quitting; from then on Instance() answers nullptr with a warning, so code
// running during shutdown must check the answer.
//
// Threading: everything runs on the main loop; the per-type lock only serialises the
// check-and-create step of the accessor.
#pragma once

#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene.h"
#include "engine/templates/component_registry.h"

/// State shared by every Singleton<T>: the quitting marks belong to one run of the
/// game, and a new run in the same process (tests start many) clears them all.
class SingletonRun {
 public:
  /// Forgets every quitting mark: the next Instance() of any manager answers again.
  static void BeginNewRun() { ++run_; }
  static int Current() { return run_; }

  /// The name a manager type is logged and created by ("TimerManager"): its
  /// registered component name when it has one, else its C++ name without a namespace.
  static std::string TypeName(const std::type_info& type);

 private:
  static inline int run_ = 0;
};

template <typename T>
class Singleton : public engine::Component {
 public:
  /// The live T, created when the active scene holds none; nullptr while the
  /// application quits (with a warning) or when there is no active scene (an error).
  static T* Instance();

  /// Start hook, called by the start-up sequence in its fixed order; empty here.
  virtual void Init() {}

  /// True when this component or its scene object no longer exists.
  bool IsDestroyed() const { return !IsAlive() || destroyRequested() || gameObject().destroyRequested(); }

  /// Whether the type is marked as quitting in this run.
  static bool IsQuitting() { return _quitRun == SingletonRun::Current(); }

  /// Creation step: the first component of the type becomes the instance and its
  /// object survives scene changes; a later duplicate destroys its own scene object.
  void Awake() override;
  /// Quit step: marks the type as quitting and, if this is the instance, destroys it.
  void OnApplicationQuit() override;

 protected:
  Singleton() = default;

 private:
  bool destroyRequested() const;

  static inline engine::Ref<T> _instance;
  // Recursive: a manager's creation step may reach its own accessor (through Init).
  static inline std::recursive_mutex _lock;
  // The run in which the type was marked quitting; -1 when never (see SingletonRun).
  static inline int _quitRun = -1;
};

template <typename T>
T* Singleton<T>::Instance() {
  if (IsQuitting()) {
    engine::Log::Warning("[Singleton] 应用退出中，已拒绝访问 {}", SingletonRun::TypeName(typeid(T)));
    return nullptr;
  }
  std::lock_guard<std::recursive_mutex> guard(_lock);
  T* live = _instance.Get();
  if (live && static_cast<Singleton<T>*>(live)->IsDestroyed()) live = nullptr;
  if (live) return live;
  _instance.Reset();

  const std::string name = SingletonRun::TypeName(typeid(T));
  engine::Scene* scene = engine::Scene::Active();
  if (!scene) {
    engine::Log::Error("[Singleton] no active scene to hold {}", name);
    return nullptr;
  }
  std::vector<T*> found;
  for (T* candidate : scene->FindObjectsOfType<T>()) {
    if (!static_cast<Singleton<T>*>(candidate)->IsDestroyed()) found.push_back(candidate);
  }
  if (!found.empty()) {
    if (found.size() > 1) engine::Log::Error("[Singleton] 检测到多个{}实例！", name);
    _instance = found.front();
    return found.front();
  }
  engine::GameObject* go = scene->CreateGameObject("_" + name);
  // Awake (the creation step) runs inside AddComponent and stores the instance.
  T* created = go->AddComponent<T>();
  _instance = created;
  scene->DontDestroyOnLoad(go);
  engine::Log::Info("[Singleton] 已动态创建{}实例", name);
  return created;
}

template <typename T>
void Singleton<T>::Awake() {
  T* self = static_cast<T*>(this);
  T* live = _instance.Get();
  if (live && static_cast<Singleton<T>*>(live)->IsDestroyed()) live = nullptr;
  if (!live) {
    _instance = self;
    scene().DontDestroyOnLoad(&gameObject());
  } else if (live != self) {
    engine::Log::Warning("[Singleton] 销毁重复实例: {}", gameObject().name());
    scene().Destroy(&gameObject());
  }
}

template <typename T>
void Singleton<T>::OnApplicationQuit() {
  _quitRun = SingletonRun::Current();
  if (_instance.Get() == static_cast<T*>(this)) {
    _instance.Reset();
    scene().Destroy(&gameObject());
  }
}

template <typename T>
bool Singleton<T>::destroyRequested() const {
  // A component queued for destruction still reads as alive until the end of the frame;
  // the object's component list already leaves it out.
  for (T* c : gameObject().template GetComponents<T>()) {
    if (static_cast<const Singleton<T>*>(c) == this) return false;
  }
  return true;
}
