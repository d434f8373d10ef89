/*
 * Enabling asks the ad manager, whose time gates may refuse.
 */
#include "sdk/ad/insterad.h"

#include "sdk/platform/zorv_utils.h"

void insterad::OnEnable() {
  if (ZorvUtils::adManager) ZorvUtils::adManager->showIntersititialAd(pos);
}
