/*
 * Lays out a subtree of rect transforms by recursive descent, finishing each parent before its
 * children.
 */
#include "engine/ui/layout_rebuilder.h"

#include "engine/scene/game_object.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

void LayoutNode(RectTransform& rt) {
  rt.Apply();
  GameObject& go = rt.gameObject();
  ContentSizeFitter* fitter = nullptr;
  ILayoutController* controller = nullptr;
  for (const auto& c : go.components()) {
    if (!c->enabled()) continue;
    if (!fitter) fitter = dynamic_cast<ContentSizeFitter*>(c.get());
    if (!controller) controller = dynamic_cast<ILayoutController*>(c.get());
  }
  // The fitter goes first because a grid wraps and aligns its cells within the size the fitter may
  // change.
  if (fitter) fitter->SetLayout();
  if (controller) controller->SetLayout();
  for (Transform* child : go.transform().children()) {
    if (!child->gameObject().activeSelf()) continue;
    // A child without a RectTransform ends the descent, so nothing beneath it is laid out.
    if (auto* crt = child->gameObject().GetComponent<RectTransform>()) LayoutNode(*crt);
  }
}

}  // namespace

void LayoutRebuilder::Rebuild(RectTransform& root) { LayoutNode(root); }

}  // namespace engine
