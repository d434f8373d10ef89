/*
 * Ignores the button's name, so whichever wired button is tapped asks the shared tool for the
 * jump; while zorvTool is unset a tap does nothing.
 */
#include "sdk/widgets/more_game_widget.h"

#include "sdk/platform/zorv_tool.h"
#include "sdk/platform/zorv_utils.h"
#include "sdk/widgets/widget_buttons.h"

void MoreGameWidget::Start() {
  WidgetButtons::Wire(gameObject(), [](const std::string&) {
    if (ZorvUtils::zorvTool) ZorvUtils::zorvTool->jumpMoreGame();
  });
}
