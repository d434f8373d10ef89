#include "engine/ui/canvas_walker.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine {

namespace {

struct State {
  Color tint = Color::White();
  float alpha = 1.0f;
  bool blocks = true;
  bool clipped = false;
  Rect clip{};
  float pressShift = 0.0f;  // canvas units
};

Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Rect ScreenBounds(const Matrix2D& m, const Rect& r) {
  Vector2 p0 = m.MultiplyPoint({r.x, r.y});
  Rect out{p0.x, p0.y, 0.0f, 0.0f};
  out.Encapsulate(m.MultiplyPoint({r.x + r.width, r.y}));
  out.Encapsulate(m.MultiplyPoint({r.x, r.y + r.height}));
  out.Encapsulate(m.MultiplyPoint({r.x + r.width, r.y + r.height}));
  return out;
}

struct Walker {
  Canvas* canvas;
  bool forDrawing;
  const CanvasWalker::Visitor* visit;
  Matrix2D canvasToScreen;  // canvas root local -> screen
  float scale;

  void Visit(const Transform& t, State s, bool isStart) {
    const GameObject& go = t.gameObject();
    if (!go.activeSelf()) return;
    const Selectable* selectable = nullptr;
    const RectMask2D* mask = nullptr;
    // The graphics in component order, gathered in the same pass (a widget has one
    // or two; more go on the heap).
    const Graphic* inlineGraphics[4];
    std::vector<const Graphic*> moreGraphics;
    size_t graphicCount = 0;
    for (const auto& c : go.components()) {
      Component* comp = c.get();
      if (!comp->enabled()) continue;
      // The kinds are told apart cheapest first: the final ones by one comparison
      // each, a graphic or a selectable by a cast (a failed one compares type names),
      // and a component is at most one of them.
      if (ComponentCast<RectTransform>(comp)) continue;
      if (auto* group = ComponentCast<CanvasGroup>(comp)) {
        if (group->ignoreParentGroups) {
          s.alpha = group->alpha();
          s.blocks = group->blocksRaycasts;
        } else {
          s.alpha *= group->alpha();
          s.blocks = s.blocks && group->blocksRaycasts;
        }
        continue;
      }
      if (auto* m = ComponentCast<RectMask2D>(comp)) {
        mask = m;
        continue;
      }
      if (auto* nested = ComponentCast<Canvas>(comp)) {
        if (!isStart && nested->overrideSorting) return;
        continue;
      }
      if (auto* g = dynamic_cast<const Graphic*>(comp)) {
        if (graphicCount < 4) {
          inlineGraphics[graphicCount] = g;
        } else {
          if (moreGraphics.empty()) moreGraphics.assign(inlineGraphics, inlineGraphics + 4);
          moreGraphics.push_back(g);
        }
        ++graphicCount;
        continue;
      }
      if (auto* sel = dynamic_cast<Selectable*>(comp); sel && !selectable) selectable = sel;
    }
    float ownPress = 0.0f;
    if (forDrawing && selectable) {
      s.tint = s.tint * selectable->currentTint();
      ownPress = selectable->currentPressOffset();
      s.pressShift += ownPress;
    }
    Matrix2D local = canvasToScreen * t.localToWorldMatrix();
    if (s.pressShift != 0.0f) local.ty -= s.pressShift * scale;
    if (mask) {
      if (auto* rt = go.GetComponent<RectTransform>()) {
        Rect box = ScreenBounds(local, rt->rect());
        s.clip = s.clipped ? Intersect(s.clip, box) : box;
        s.clipped = true;
      }
    }
    // An invisible group still walks its children: one below may ignore its parents.
    if (s.alpha > 0.0f || !forDrawing) {
      CanvasWalker::Node node;
      node.ctx.localToScreen = local;
      node.ctx.tint = s.tint * Color{1.0f, 1.0f, 1.0f, s.alpha};
      node.ctx.clipped = s.clipped;
      node.ctx.clip = s.clip;
      node.ctx.pixelsPerUnit = std::sqrt(std::fabs(local.Determinant()));
      node.ctx.pressOffset = ownPress;
      node.groupAlpha = s.alpha;
      node.blocksRaycasts = s.blocks;
      const Graphic* const* graphics = graphicCount <= 4 ? inlineGraphics : moreGraphics.data();
      for (size_t i = 0; i < graphicCount; ++i) (*visit)(*graphics[i], node);
    }
    for (const Transform* child : t.children()) Visit(*child, s, false);
  }
};

}  // namespace

void CanvasWalker::Walk(Canvas& canvas, bool forDrawing, const Visitor& visit) {
  Canvas* root = canvas.rootCanvas();
  Walker w{&canvas, forDrawing, &visit, {}, root->scaleFactor()};
  // The root's own transform maps canvas units into the world; screen space is
  // taken relative to it, so widgets below may be moved, scaled and rotated freely.
  w.canvasToScreen = root->LocalToScreen(root->transform()) * root->transform().worldToLocalMatrix();
  State start;
  if (&canvas != root) {
    if (const Transform* parent = canvas.transform().parent()) {
      CanvasGroup::Effect e = CanvasGroup::EffectOn(parent->gameObject());
      start.alpha = e.alpha;
      start.blocks = e.blocksRaycasts;
    }
  }
  for (const Transform* t = canvas.transform().parent(); t; t = t->parent()) {
    if (!t->gameObject().activeSelf()) return;
  }
  w.Visit(canvas.transform(), start, true);
}

}  // namespace engine
