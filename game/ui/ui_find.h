// Small lookups the panels share: a component on the object at a name path below a
// panel's root (inactive objects too). A missing path is logged once per lookup, so a
// template that lost a child names it instead of failing silently.
#pragma once

#include <string_view>

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace ui_find {

inline engine::GameObject* Object(const engine::Transform& root, std::string_view path) {
  engine::Transform* t = root.Find(path);
  if (!t) {
    engine::Log::Error("{}: no child '{}'", root.gameObject().name(), path);
    return nullptr;
  }
  return &t->gameObject();
}

template <typename T>
T* Get(const engine::Transform& root, std::string_view path) {
  engine::GameObject* go = Object(root, path);
  if (!go) return nullptr;
  T* c = go->GetComponent<T>();
  if (!c) engine::Log::Error("{}: '{}' lacks the expected widget", root.gameObject().name(), path);
  return c;
}

}  // namespace ui_find
