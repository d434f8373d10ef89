// LayoutRebuilder: one top-down layout pass over an interface subtree: each rect
// transform is placed from its anchors, a ContentSizeFitter sizes its object from
// the object's layout element, then layout controllers (GridLayoutGroup) place the
// children, which are laid out in turn. Canvas::UpdateLayout runs it for the whole
// canvas; code that needs sizes at once (after adding items) calls it directly.
#pragma once

namespace engine {

class RectTransform;

class LayoutRebuilder {
 public:
  static void Rebuild(RectTransform& root);
};

}  // namespace engine
