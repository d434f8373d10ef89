/*
 * Start routes taps to one listener, which logs the name through showLog before comparing it, so
 * an unknown button still leaves a trace although nothing else happens.
 */
#include "sdk/widgets/native_intersititial_ad.h"

#include "engine/scene/scene.h"
#include "sdk/platform/zorv_utils.h"
#include "sdk/widgets/widget_buttons.h"

void NativeIntersititialAd::Start() {
  WidgetButtons::Wire(gameObject(), [this](const std::string& n) { OnBtnClickListener(n); });
}

void NativeIntersititialAd::OnBtnClickListener(const std::string& name) {
  ZorvUtils::showLog("NativeIntersititialAd btnName >>>" + name);
  if (name == "BtnClose") {
    scene().Destroy(&gameObject());
  } else if (name == "BtnDownLoad" || name == "BtnHideDownLoad") {
    ZorvUtils::showLog("点击了原生插屏广告");
  }
}
