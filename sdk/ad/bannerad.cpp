/*
 * Passes enabling and disabling on to the ad manager, if one exists.
 */
#include "sdk/ad/bannerad.h"

#include "sdk/platform/zorv_utils.h"

void bannerad::OnEnable() {
  if (ZorvUtils::adManager) ZorvUtils::adManager->showBannerAd(pos);
}

void bannerad::OnDisable() {
  if (ZorvUtils::adManager) ZorvUtils::adManager->hideBannerAd();
}
