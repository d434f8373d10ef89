/*
 * Turns pointer events into callbacks on the widgets of one scene. Each frame it lays out the root
 * canvases first, so the hit tests that follow use current rectangles, then passes the events in
 * order to the down, move, up and scroll handlers. These share data_, pressed_ and hovered_, which
 * carry a press from its down to its up. Callbacks may destroy widgets, so objects needed across
 * them are held as Ref and looked up again.
 */
#include "engine/ui/ui_event_system.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_walker.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/pointer_event_handlers.h"

namespace engine {

namespace {

// The first object from go upwards with an active, enabled component implementing H.
template <typename H>
GameObject* FindHandler(GameObject* go) {
  for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent()) {
    for (const auto& c : t->gameObject().components()) {
      if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) return &t->gameObject();
    }
  }
  return nullptr;
}

// Calls f on every active, enabled H of go; true when there was one.
template <typename H, typename F>
bool Execute(GameObject* go, F&& f) {
  if (!go) return false;
  Ref<GameObject> alive = go;
  // Targets are collected before any call, because a callback may change the component list being
  // walked.
  std::vector<Ref<Component>> targets;
  for (const auto& c : go->components()) {
    if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) targets.emplace_back(c.get());
  }
  for (auto& ref : targets) {
    Component* c = ref.Get();
    if (!c || !alive.Get() || !c->isActiveAndEnabled()) continue;
    f(*dynamic_cast<H*>(c));
  }
  // True if there was a handler at the start, even if an earlier callback disabled or destroyed it
  // before its turn.
  return !targets.empty();
}

// Execute on the first handler up the hierarchy; returns the object that took it.
template <typename H, typename F>
GameObject* ExecuteHierarchy(GameObject* go, F&& f) {
  GameObject* target = FindHandler<H>(go);
  if (target) Execute<H>(target, f);
  return target;
}

}  // namespace

UIEventSystem& UIEventSystem::Of(Scene& scene) {
  // Creates the system on first use; Current only looks it up and may return null.
  if (auto* es = scene.GetSystem<UIEventSystem>()) return *es;
  return *scene.AddSystem(std::make_unique<UIEventSystem>(scene));
}

UIEventSystem* UIEventSystem::Current() {
  Scene* scene = Scene::Active();
  return scene ? scene->GetSystem<UIEventSystem>() : nullptr;
}

void UIEventSystem::Register(Canvas* canvas) {
  // A repeated registration keeps the canvas's first number. Unregistering and registering again
  // gives a higher one, which puts it ahead of its equals in RaycastAll.
  if (std::find(canvases_.begin(), canvases_.end(), canvas) != canvases_.end()) return;
  canvas->registrationOrder_ = ++nextRegistration_;
  canvases_.push_back(canvas);
}

void UIEventSystem::Unregister(Canvas* canvas) { std::erase(canvases_, canvas); }

void UIEventSystem::OnFrameBegin() {
  UpdateLayouts();
  if (scene_->GetSystem<InputSystem>()) Process(Input::pointerEvents());
}

// Drops a press in progress without sending up, exit or end-drag callbacks.
void UIEventSystem::OnSceneClear() {
  canvases_.clear();
  hovered_.clear();
  data_ = {};
  pressed_ = false;
}

void UIEventSystem::UpdateLayouts() {
  std::vector<Canvas*> roots;
  for (Canvas* c : canvases_) {
    if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
  }
  for (Canvas* c : roots) c->UpdateLayout();
}

std::vector<UIRaycastResult> UIEventSystem::RaycastAll(Vector2 screenPos) {
  struct Sorted {
    Canvas* canvas;
    int layer, order, registration;
  };
  std::vector<Sorted> sorted;
  for (Canvas* c : canvases_) {
    if (!c->isActiveAndEnabled()) continue;
    // A nested canvas gets an entry of its own only when it overrides sorting.
    if (!c->overrideSorting && !c->isRootCanvas()) continue;
    auto* raycaster = c->GetComponent<GraphicRaycaster>();
    if (!raycaster || !raycaster->isActiveAndEnabled()) continue;
    sorted.push_back({c, c->sortingLayerValue(), c->sortingOrder(), c->registrationOrder_});
  }
  // Front to back: layer decides, then order, then the later registration. Layer 2 with order 0
  // comes before layer 1 with order 50.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Sorted& a, const Sorted& b) {
    if (a.layer != b.layer) return a.layer > b.layer;
    if (a.order != b.order) return a.order > b.order;
    return a.registration > b.registration;
  });

  std::vector<UIRaycastResult> out;
  for (const Sorted& s : sorted) {
    const bool ignoreReversed = s.canvas->GetComponent<GraphicRaycaster>()->ignoreReversedGraphics;
    std::vector<UIRaycastResult> hits;
    int depth = 0;
    CanvasWalker::Walk(*s.canvas, false, [&](const Graphic& g, const CanvasWalker::Node& node) {
      // Counted before the tests below, so depth is the graphic's place in the walk and not among
      // the hits.
      ++depth;
      if (!g.raycastTarget || node.groupAlpha <= 0.0f || !node.blocksRaycasts) return;
      if (node.ctx.clipped && !node.ctx.clip.Contains(screenPos)) return;
      const float det = node.ctx.localToScreen.Determinant();
      // A zero determinant means the graphic is squashed flat and has no inverse transform; a
      // negative one means it is mirrored.
      if (det == 0.0f || (ignoreReversed && det < 0.0f)) return;
      Vector2 local = node.ctx.localToScreen.Inverse().MultiplyPoint(screenPos);
      if (!g.HitTest(local)) return;
      hits.push_back({&g.gameObject(), &g, s.canvas, s.order, depth});
    });
    // Reversed, so the graphic visited last comes first and TopHit can take the front.
    out.insert(out.end(), hits.rbegin(), hits.rend());
  }
  return out;
}

namespace {
constexpr int kDefaultLayer = 0;  // the layer of an object that names none
}  // namespace

int UIEventSystem::HitLayer(const GameObject& widget) {
  for (const Transform* t = &widget.transform(); t; t = t->parent()) {
    const GameObject& go = t->gameObject();
    // A canvas ends the search even when its own layer is the default one.
    if (go.layer() != kDefaultLayer || go.GetComponent<Canvas>()) return go.layer();
  }
  return kDefaultLayer;
}

bool UIEventSystem::IsPointerOverUI(Vector2 screenPos) {
  const int uiLayer = Layers::NameToLayer("UI");
  // Looks at all hits, so a UI widget counts even beneath one of another layer.
  for (const UIRaycastResult& r : RaycastAll(screenPos)) {
    if (HitLayer(*r.gameObject) == uiLayer) return true;
  }
  return false;
}

GameObject* UIEventSystem::TopHit(Vector2 screenPos) {
  std::vector<UIRaycastResult> hits = RaycastAll(screenPos);
  return hits.empty() ? nullptr : hits.front().gameObject;
}

void UIEventSystem::Process(const std::vector<PointerEvent>& events) {
  for (size_t i = 0; i < events.size(); ++i) {
    const PointerEvent& e = events[i];
    if (e.world) continue;
    switch (e.type) {
      case PointerEvent::Type::Down:
        HandleDown(e.position);
        break;
      case PointerEvent::Type::Move:
        // Only the last of a run of moves is hit-tested: the ones before it change
        // nothing that the last does not.
        if (i + 1 < events.size() && events[i + 1].type == PointerEvent::Type::Move) continue;
        HandleMove(e.position, TopHit(e.position));
        break;
      case PointerEvent::Type::Up:
        HandleUp(e.position);
        break;
      case PointerEvent::Type::Scroll:
        HandleScroll(e.position, e.scrollDelta);
        break;
    }
  }
}

// Compares the old and new chains from the hit object up to its root. Moving between two children
// of one panel sends exit to the first and enter to the second; the panel is in both chains and
// hears nothing. Exits run from the innermost object outwards, enters from the outermost inwards.
void UIEventSystem::UpdateHover(GameObject* hit) {
  std::vector<Ref<GameObject>> chain;
  for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) chain.emplace_back(&t->gameObject());
  auto contains = [](const std::vector<Ref<GameObject>>& list, GameObject* go) {
    return std::any_of(list.begin(), list.end(), [&](const Ref<GameObject>& r) { return r.Get() == go; });
  };
  std::vector<Ref<GameObject>> old = std::move(hovered_);
  hovered_ = chain;
  data_.pointerEnter = hit;
  for (auto& r : old) {
    GameObject* go = r.Get();
    if (go && !contains(chain, go))
      Execute<IPointerExitHandler>(go, [&](IPointerExitHandler& h) { h.OnPointerExit(data_); });
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    GameObject* go = it->Get();
    if (go && !contains(old, go))
      Execute<IPointerEnterHandler>(go, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data_); });
  }
}

void UIEventSystem::HandleDown(Vector2 pos) {
  // A second down without an up first ends the earlier press at its last known position.
  if (pressed_) HandleUp(data_.position);
  data_.delta = {};
  data_.position = pos;
  data_.pressPosition = pos;
  data_.scrollDelta = {};
  data_.eligibleForClick = true;
  data_.dragging = false;
  data_.used = false;
  pressed_ = true;
  GameObject* hit = TopHit(pos);
  UpdateHover(hit);
  data_.pressRaycastHit = hit;
  GameObject* press =
      ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(data_); });
  // An object that handles only clicks is still remembered as pressed, so HandleUp can click it.
  if (!press) press = FindHandler<IPointerClickHandler>(hit);
  data_.pointerPress = press;
  // Looked up separately from the press, so a button inside a scrolling list can be the press
  // while the list is the drag.
  GameObject* drag = FindHandler<IDragHandler>(hit);
  data_.pointerDrag = drag;
  if (drag) {
    Execute<IInitializePotentialDragHandler>(
        drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data_); });
  }
}

void UIEventSystem::HandleMove(Vector2 pos, GameObject* hit) {
  // Must come before position is overwritten, or the delta would be zero.
  data_.delta = pos - data_.position;
  data_.position = pos;
  UpdateHover(hit);
  if (!pressed_) return;
  GameObject* drag = data_.pointerDrag.Get();
  // Measured from where the press began, so many small moves add up to a drag.
  if (!data_.dragging && drag && Vector2::Distance(pos, data_.pressPosition) >= dragThreshold) {
    Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data_); });
    data_.dragging = true;
    GameObject* press = data_.pointerPress.Get();
    // Once another object takes the drag, the pressed one gets its up now and loses the click. An
    // object that is both stays eligible for a click.
    if (press && press != drag) {
      Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
      data_.eligibleForClick = false;
      data_.pointerPress = nullptr;
    }
  }
  // Fetched again, since the callbacks above may have destroyed the object.
  if (data_.dragging && (drag = data_.pointerDrag.Get())) {
    Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data_); });
  }
}

void UIEventSystem::HandleUp(Vector2 pos) {
  if (!pressed_) return;
  GameObject* hit = TopHit(pos);  // the one hit test of this release
  // A release at a new position is handled as a move first, so hover and drag are up to date
  // before the up.
  if (pos.x != data_.position.x || pos.y != data_.position.y) {
    Ref<GameObject> alive(hit);  // the move's handlers may destroy it
    HandleMove(pos, hit);
    hit = alive.Get();
  }
  data_.delta = {};
  if (GameObject* press = data_.pointerPress.Get()) {
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
    GameObject* clickHandler = FindHandler<IPointerClickHandler>(hit);
    // The release may be over a different child, as long as the nearest click handler is the
    // pressed object.
    if (data_.eligibleForClick && clickHandler == press) {
      Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data_); });
    }
  }
  if (data_.dragging) {
    if (GameObject* drag = data_.pointerDrag.Get()) {
      Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data_); });
    }
  }
  // Cleared after the callbacks, which still see the press and drag in data_.
  pressed_ = false;
  data_.dragging = false;
  data_.eligibleForClick = false;
  data_.pointerPress = nullptr;
  data_.pointerDrag = nullptr;
  UpdateHover(nullptr);  // a lifted finger hovers nothing
}

void UIEventSystem::HandleScroll(Vector2 pos, Vector2 steps) {
  data_.position = pos;
  data_.scrollDelta = steps;
  GameObject* hit = TopHit(pos);
  ExecuteHierarchy<IScrollHandler>(hit, [&](IScrollHandler& h) { h.OnScroll(data_); });
  // Reset so later callbacks do not see an old scroll step.
  data_.scrollDelta = {};
}

}  // namespace engine
