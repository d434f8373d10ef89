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
  Object() = default;
  virtual ~Object() { MarkDead(); }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// False once the object is destroyed (or its destruction has run).
  bool IsAlive() const { return alive_; }
  /// The token is made on first use: most objects are never watched, and keeping
  /// them free of an extra allocation keeps per-frame passes dense in memory.
  const std::shared_ptr<LifeToken>& LifeTokenPtr() const {
    if (!token_) {
      token_ = std::make_shared<LifeToken>();
      token_->alive = alive_;
    }
    return token_;
  }

 protected:
  friend class Scene;
  /// Marks the object dead before its memory goes, so that Refs read empty even
  /// from callbacks that run during its destruction.
  void MarkDead() {
    alive_ = false;
    if (token_) token_->alive = false;
  }

 private:
  mutable std::shared_ptr<LifeToken> token_;
  bool alive_ = true;
};

}  // namespace engine
