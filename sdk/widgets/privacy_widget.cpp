/*
 * Chooses the privacy view by platform when the link is tapped, ignoring the button's name. On
 * Android a tap does nothing while zorvTool is unset.
 */
#include "sdk/widgets/privacy_widget.h"

#include "sdk/platform/plat_utils.h"
#include "sdk/platform/zorv_tool.h"
#include "sdk/platform/zorv_utils.h"
#include "sdk/widgets/widget_buttons.h"

void PrivacyWidget::Start() {
  WidgetButtons::Wire(gameObject(), [this](const std::string&) { OnClick(); });
}

void PrivacyWidget::OnClick() {
  if (PlatUtils::isAndroid()) {
    if (ZorvUtils::zorvTool) ZorvUtils::zorvTool->jumpPravicy();
  } else {
    ZorvUtils::showPrivacyPanel(true);
  }
}
