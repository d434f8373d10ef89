/*
 * Animates a promotion icon and handles its taps. Update steps dir.z once a frame, with dirZ as
 * the direction and count as the number of low turns; after a burst it clears isRotate and starts
 * a timer whose callback sets it again. Closing hides the body alone, so the component goes on
 * running.
 */
#include "sdk/widgets/recomment_icon.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "sdk/analytics/zorv_game_analytics.h"
#include "sdk/platform/zorv_timer.h"
#include "sdk/platform/zorv_utils.h"
#include "sdk/widgets/widget_buttons.h"

void RecommentIcon::Awake() {
  if (txtTitle)
    if (auto* t = txtTitle->GetComponent<engine::Text>()) t->SetText(gameTitle);
  WidgetButtons::Wire(gameObject(), [this](const std::string& n) { OnBtnClick(n); });
}

void RecommentIcon::OnEnable() {
  // Undoes an earlier BtnClose, which deactivated the body but not this object.
  if (backGround && !backGround->activeSelf()) backGround->SetActive(true);
}

void RecommentIcon::Update() {
  if (isRotate) {
    if (dirZ == 1) {
      dir.z += ra_speed;
      // The limit is tested after the step, so the swing can pass it: with speed 2 and maximum 3
      // the angle runs 0, -2, -4, then up to 4.
      if (dir.z > static_cast<float>(maxRotate)) dirZ = 0;
    } else {
      dir.z -= ra_speed;
      if (dir.z < -static_cast<float>(maxRotate)) {
        dirZ = 1;
        // count is 0 at the first low turn and 5 at the sixth, which ends the burst.
        if (count >= 5) {
          isRotate = false;
          engine::Ref<RecommentIcon> self(this);
          restTimer_ = ZorvTimer::SetTimeout(5.0f, [self] {
            if (RecommentIcon* icon = self.Get()) {
              // Back to -1, meaning no timer is pending, so OnDestroy does not clear one that has
              // already fired.
              icon->restTimer_ = -1;
              icon->count = 0;
              icon->isRotate = true;
            }
          });
        }
        count += 1;
      }
    }
  } else if (dir.z <= 0.0f) {
    // A burst ends at a low turn, so the angle climbs from below: -4, -2, 0, where min holds it.
    dir.z = std::min(0.0f, dir.z + ra_speed);
  }
  if (backGround) backGround->transform().SetLocalRotation(dir.z);
}

void RecommentIcon::OnDestroy() {
  if (restTimer_ != -1) ZorvTimer::ClearTimer(restTimer_);
}

void RecommentIcon::OnBtnClick(const std::string& name) {
  if (name == "BtnClose") {
    if (backGround) backGround->SetActive(false);
  } else if (name == "BtnDownLoad" || name == "BtnHideDownLoad") {
    engine::Log::Info("点击了互推");
    // Checked before the event is sent, so a tap without a target is not counted in the analytics.
    if (gameId.empty()) {
      engine::Log::Error("未设置跳转小游戏的appID");
      return;
    }
    ZorvGameAnalytics::EventWithName("点击了互推");
    ZorvUtils::goMiniGame(gameId);
  }
}
