/*
 * Start routes taps to one listener, which logs the button's name and then acts on it: the close
 * button destroys the whole object, the two download names share one log message, and other names
 * do nothing more.
 */
#include "sdk/widgets/native_banner_ad.h"

#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "sdk/platform/zorv_utils.h"
#include "sdk/widgets/widget_buttons.h"

void NativeBannerAd::Start() {
  WidgetButtons::Wire(gameObject(), [this](const std::string& n) { OnBtnClickListener(n); });
}

void NativeBannerAd::OnBtnClickListener(const std::string& name) {
  engine::Log::Info("NativeBanner btnName >>>" + name);
  if (name == "BtnClose") {
    scene().Destroy(&gameObject());
  } else if (name == "BtnDownLoad" || name == "BtnHideDownLoad") {
    ZorvUtils::showLog("点击了原生Banner广告");
  }
}
