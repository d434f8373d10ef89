/*
 * Ties a component to its object and scene: lifetime, enabling and routines are handled by passing
 * the component on to the slab allocator, the scene or its routine scheduler. The scene is reached
 * through gameObject_, so most calls here need a component already attached to an object.
 */
#include "engine/scene/component.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/slab_allocator.h"

namespace engine {

Component::~Component() { MarkDead(); }

void* Component::operator new(std::size_t size) { return SlabAllocator::Allocate(size); }

void Component::operator delete(void* p, std::size_t size) noexcept { SlabAllocator::Free(p, size); }

// Keyed by name and steps address, so one name used by two concrete types gives two kinds. The map
// owns each kind through a pointer, so returned addresses stay valid as it grows; the mutex covers
// both lookup and insertion.
const ComponentKind* ComponentKind::Intern(std::string_view name, const ComponentSteps& steps) {
  static std::mutex mutex;
  static std::map<std::pair<std::string, const ComponentSteps*>, std::unique_ptr<ComponentKind>, std::less<>> kinds;
  std::lock_guard lock(mutex);
  auto key = std::make_pair(std::string(name), &steps);
  auto it = kinds.find(key);
  if (it == kinds.end()) {
    it = kinds.emplace(key, std::make_unique<ComponentKind>(ComponentKind{std::string(name), &steps})).first;
  }
  return it->second.get();
}

Transform& Component::transform() const { return gameObject_->transform(); }

Scene& Component::scene() const { return gameObject_->scene(); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyRequested_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // On an inactive object, or while a batch is open, only the flag changes and no activation step
  // runs from here.
  if (!gameObject_->activeInHierarchy() || gameObject_->scene_->batchDepth_ > 0) return;
  if (value) {
    scene().ActivateComponent(this);
  } else {
    scene().DeactivateComponent(this);
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  // enabled_ is not tested, so a disabled component on an active object can still start routines
  // once awoken.
  if (!gameObject_->activeInHierarchy() || destroyRequested_ || !awoken_) {
    Log::Warning("Routine not started: {} on '{}' is not active", kind_->name, gameObject_->name());
    return {};
  }
  return scene().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { scene().routines().Stop(handle); }

void Component::StopAllRoutines() { scene().routines().StopAllOf(this); }

}  // namespace engine
