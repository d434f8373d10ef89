// Base of every engine object that others may hold across frames (game objects,
// components, transforms). Each carries a liveness token that Ref<T> watches, so a
// destroyed target reads as empty instead of dangling.
#pragma once

#include <memory>

namespace engine {

struct LifeToken {
  bool alive = true;
};

class Object {
 public:
  Object() : token_(std::make_shared<LifeToken>()) {}
  virtual ~Object() { token_->alive = false; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// False once the object is destroyed (or its destruction has run).
  bool IsAlive() const { return token_->alive; }
  const std::shared_ptr<LifeToken>& LifeTokenPtr() const { return token_; }

 protected:
  friend class Scene;
  /// Marks the object dead before its memory goes, so that Refs read empty even
  /// from callbacks that run during its destruction.
  void MarkDead() { token_->alive = false; }

 private:
  std::shared_ptr<LifeToken> token_;
};

}  // namespace engine
