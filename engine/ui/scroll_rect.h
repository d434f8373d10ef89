// ScrollRect: a scroll view. Its content rectangle moves inside the viewport when
// dragged; released, it keeps gliding (inertia, velocity decaying by
// decelerationRate per second) and, past an end, springs back (Elastic, over about
// `elasticity` seconds) or stops there (Clamped). While dragged past an end the
// content follows the finger with growing resistance (rubber band). Runs on unscaled
// time in LateUpdate, so a paused game still scrolls. Vertical only by default, as
// the level directory uses it. Positions are canvas units of the viewport.
#pragma once

#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/pointer_event_handlers.h"
#include "engine/ui/ui_event.h"

namespace engine {

void RegisterUiComponents();

class RectTransform;

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

  RectTransform* content() const { return content_.Get(); }
  void SetContent(RectTransform* rt) { content_ = rt; }
  /// The visible area; this object's rectangle when unset.
  RectTransform* viewport() const;
  void SetViewport(RectTransform* rt) { viewport_ = rt; }

  bool horizontal = false;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  /// Seconds the spring takes to bring an over-scrolled content back (about).
  float elasticity = 0.1f;
  bool inertia = true;
  /// Fraction of the velocity left after one second of gliding.
  float decelerationRate = 0.135f;
  /// Canvas units per wheel step.
  float scrollSensitivity = 40.0f;

  /// Canvas units per second.
  Vector2 velocity() const { return velocity_; }
  void SetVelocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }
  bool isDragging() const { return dragging_; }

  /// 0 at the bottom (left), 1 at the top (right) of the scrollable range.
  Vector2 normalizedPosition();
  void SetNormalizedPosition(Vector2 value);
  float verticalNormalizedPosition() { return normalizedPosition().y; }
  void SetVerticalNormalizedPosition(float value);

  /// Runs with the normalized position whenever the content moved.
  UIEvent<Vector2> onValueChanged;

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;
  void LateUpdate() override;
  void OnDisable() override;

  /// Content bounds and view bounds in viewport space (as of the last update).
  Rect contentBounds() {
    UpdateBounds();
    return contentBounds_;
  }
  Rect viewBounds() {
    UpdateBounds();
    return viewBounds_;
  }

 private:
  bool PointerToViewport(Vector2 screen, Vector2& local) const;
  void UpdateBounds();
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentAnchoredPosition(Vector2 position);
  static float RubberDelta(float overStretching, float viewSize);

  friend void RegisterUiComponents();
  Ref<RectTransform> content_;
  Ref<RectTransform> viewport_;
  Vector2 velocity_{};
  bool dragging_ = false;
  Vector2 pointerStartLocal_{};
  Vector2 contentStartPosition_{};
  Vector2 prevPosition_{};
  Rect contentBounds_{};
  Rect viewBounds_{};
  bool hasPrev_ = false;
};

}  // namespace engine
