// The frame benchmark's scenes: many live objects whose Update does nothing, and the
// plain baseline it is compared with, one virtual call per heap object. The
// baseline's class is defined in this library's own source, so a caller sees only
// the abstract base and really makes the virtual call (with both classes in view the
// compiler devirtualises and inlines it into nothing).
#pragma once

#include <memory>

namespace engine {

class Scene;

class IdleObjectsScene {
 public:
  /// One heap object with one virtual function, the cheapest per-object update loop.
  class PlainThing {
   public:
    virtual ~PlainThing() = default;
    virtual void Update() = 0;
  };

  /// Adds count objects to scene, each with one component whose Update only tells
  /// the compiler that memory may have changed.
  static void Build(Scene& scene, int count);
  static std::unique_ptr<PlainThing> MakePlainThing();
};

}  // namespace engine
