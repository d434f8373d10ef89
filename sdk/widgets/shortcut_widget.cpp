/*
 * Keeps the badge's red point in step with the claim state and forwards taps to createShortcut. A
 * redPoint already assigned takes precedence over the child lookup. RefreshBadge skips a missing
 * point, and Start calls it again after the lookup.
 */
#include "sdk/widgets/shortcut_widget.h"

#include "engine/scene/game_object.h"
#include "sdk/platform/zorv_utils.h"
#include "sdk/widgets/widget_buttons.h"

void ShortCutWidget::Start() {
  if (!redPoint)
    if (engine::Transform* t = transform().Find("redPoint")) redPoint = &t->gameObject();
  WidgetButtons::Wire(gameObject(), [](const std::string&) { ZorvUtils::createShortcut(); });
  RefreshBadge();
}

void ShortCutWidget::OnEnable() { RefreshBadge(); }

void ShortCutWidget::RefreshBadge() {
  if (redPoint) redPoint->SetActive(!ZorvUtils::checkShortcutClaimed());
}
