// WaterDropPool: the drop pool of a water source or an outlet. Creating a drop
// instantiates the drop template under the pool's parent; taking one activates it;
// returning one deactivates it (up to the pool's maximum; beyond it, and when the
// pool is disposed, returned drops are destroyed). The game destroys drops rather
// than returning them, so most takes create.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/scene/ref.h"
#include "engine/templates/template_ref.h"

namespace engine {
class GameObject;
class Scene;
class Transform;
}  // namespace engine

class WaterDropPool {
 public:
  /// onCreate runs once on every drop the pool makes (the source sets itself on it).
  WaterDropPool(engine::Scene& scene, engine::TemplateRef dropTemplate, engine::Transform* parent,
                size_t initialCapacity, size_t maxSize, std::function<void(engine::GameObject&)> onCreate = {});
  ~WaterDropPool();
  WaterDropPool(const WaterDropPool&) = delete;
  WaterDropPool& operator=(const WaterDropPool&) = delete;

  /// An active drop, or null (logged) when the template cannot be made.
  engine::GameObject* Get();
  void Release(engine::GameObject* drop);
  /// Destroys the drops waiting in the pool.
  void Dispose();
  size_t countInactive() const { return free_.size(); }
  size_t countCreated() const { return created_; }

 private:
  engine::Scene* scene_;
  engine::TemplateRef template_;
  engine::Ref<engine::Transform> parent_;
  size_t maxSize_;
  std::function<void(engine::GameObject&)> onCreate_;
  std::vector<engine::Ref<engine::GameObject>> free_;
  size_t created_ = 0;
};
