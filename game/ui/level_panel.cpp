/*
 * Runs the in-level screen: title, pass rate, countdown, hint button and the failure mark. Showing
 * the panel takes the energy and then goes through ReGame, which resets the game and afterwards
 * the display; retries enter at ReGame and so cost nothing. Death events start the failure mark,
 * which ends in ReGame as well. Update drives two timers, one hiding the pass rate and one making
 * the hint button pulse when the player hesitates.
 */
#include "game/ui/level_panel.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/scene.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/energy/energy_manager.h"
#include "game/manager/ad_manager.h"
#include "game/manager/audio_manager.h"
#include "game/manager/event_center.h"
#include "game/manager/game_manager.h"
#include "game/manager/localization_manager.h"
#include "game/manager/ui_manager.h"
#include "game/ui/ui_find.h"

namespace {
constexpr int kPlayCost = 5;
}

void LevelPanel::OnCreate() {
  UIBase::OnCreate();
  if (GameManager* gm = GameManager::Instance()) _currentLevel = gm->MapId();
  const engine::Transform& root = transform();
  _return = ui_find::Get<engine::Button>(root, "Return");
  _reGame = ui_find::Get<engine::Button>(root, "Re_cn");
  _levelIDTMP = ui_find::Get<engine::Text>(root, "Title_cn/Text");
  _countDownTMP = ui_find::Get<engine::Text>(root, "CountDown/CountDownTMP");
  _countDownRoot = ui_find::Object(root, "CountDown");
  _levelFailed = ui_find::Object(root, "FailMark");
  _passRateTMP = ui_find::Get<engine::Text>(root, "PassRoot/Text_cn");
  if (_passRateTMP) _passRoot = _passRateTMP->transform().parent();
  // The mark is hidden by a zero scale rather than by deactivation; ShowFallMark grows it from
  // there.
  if (_levelFailed) _levelFailed->transform().SetLocalScale({0.0f, 0.0f, 1.0f});

  isRestarted = false;
  _isTipsShowed = false;
  _isAdWatched = false;
  if (engine::GameObject* tips = ui_find::Object(root, "TipsRoot")) {
    _tipsRoot = &tips->transform();
    _hintBtn = tips->GetComponentInChildren<engine::Button>(true);
  }

  engine::Ref<LevelPanel> self(this);
  if (_return)
    _return->onClick.AddListener([self] {
      if (self) self->OnPuase();
    });
  if (_reGame)
    _reGame->onClick.AddListener([self] {
      if (self) self->OnReGame();
    });
  if (_hintBtn)
    _hintBtn->onClick.AddListener([self] {
      if (self) self->OnTips();
    });

  if (EventCenter* ec = EventCenter::Instance()) {
    ec->Subscribe(CustomEventType::Die, this, &LevelPanel::DieHandel);
    ec->Subscribe(CustomEventType::CurveBarrierGenerated, this, &LevelPanel::HandleBreathinAnimation);
    _subscribed = true;
  }
}

void LevelPanel::OnShow() {
  UIBase::OnShow();
  HandleRegame();
}

void LevelPanel::HandleRegame() {
  // Energy is taken only when there is enough, and the level starts either way. That is how a tier
  // 3 player, whom the directory lets in without energy, can play.
  if (EnergyManager* energy = EnergyManager::Instance(); energy && energy->isEnergyEnough(kPlayCost)) {
    energy->UseStamina(kPlayCost);
  }
  ReGame();
}

void LevelPanel::ReGame() {
  if (GameManager* gm = GameManager::Instance()) gm->OnReGame(gm->MapId());
  OnRefresh();
}

// Fills a localized pattern with one value: "Level {}" and "7" give "Level 7". The pattern is only
// known at run time, so a malformed one throws while formatting; it is then logged and the
// fallback, which already contains the value, is used. The value is a string, so a numeric
// specifier such as {:d} also ends in the fallback.
std::string LevelPanel::Format(const char* key, const std::string& fallback, const std::string& value) const {
  std::string pattern;
  if (LocalizationManager* lm = LocalizationManager::Instance()) pattern = lm->GetText(key);
  if (pattern.empty()) return fallback;
  try {
    return fmt::format(fmt::runtime(pattern), value);
  } catch (const fmt::format_error&) {
    engine::Log::Warning("{}: unusable text '{}'", key, pattern);
    return fallback;
  }
}

// Resets what belongs to a single attempt. isRestarted and _isAdWatched are deliberately
// untouched: they carry over to the next attempt, and only OnRefreshAll clears them.
void LevelPanel::OnRefresh() {
  if (_levelFailed) _levelFailed->transform().SetLocalScale({0.0f, 0.0f, 1.0f});
  GameManager* gm = GameManager::Instance();
  if (gm && gm->MapId() != _currentLevel) _currentLevel = gm->MapId();
  const std::string number = std::to_string(_currentLevel);
  if (_levelIDTMP) _levelIDTMP->SetText(Format("LevelPanel.TitleFormat", "第 " + number + " 关", number));
  if (_countDownRoot) _countDownRoot->SetActive(false);

  _isAnimating = false;
  _isTipsShowed = false;
  isBreathAnimating = false;
  breathWaitTime = 0.0f;
  _passRateTMPTimer = 0.0f;

  if (_passRoot) {
    // A shrink started by Update may still be running; it is ended first so that it does not work
    // against the growth back to full size.
    engine::Tweens::Kill(_passRoot.Get());
    engine::Tweens::Scale(*_passRoot, 1.0f, 0.3f);
  }
  StopBreathing();
  isBreathAnimating = false;
  isStarted = false;

  if (AudioManager* audio = AudioManager::Instance()) audio->PlayBGMForce("bgBGM1", 1.0f);
  // Stops a failure mark in progress, so a manual retry is not followed by a second restart when
  // the mark would have ended.
  if (_fallMarkRunning) StopRoutine(fallMark);
  _fallMarkRunning = false;

  const std::string rate = fmt::format("{}", GetPassRate(_currentLevel));
  if (_passRateTMP) {
    _passRateTMP->SetText(
        Format("LevelPanel.PassRateFormat", "当前<color=#FF0101>" + rate + "%</color>玩家已通关", rate));
  }
}

void LevelPanel::OnRefreshAll() {
  isRestarted = false;
  _isAdWatched = false;
  OnRefresh();
}

// Level 1 gives 97, and each further level changes that by PassRateChangeRate * 100 points. The
// rounding works in hundredths: 96.456 becomes 96.46.
float LevelPanel::GetPassRate(int32_t index) const {
  const float rate = (0.97f - static_cast<float>(index - 1) * PassRateChangeRate) * 100.0f;
  // Two decimals, half to even (the current rounding mode), as a float.
  return static_cast<float>(std::nearbyint(static_cast<double>(rate) * 100.0) / 100.0);
}

void LevelPanel::updateCountDownTMP(float _countDown) {
  if (_countDownTMP) _countDownTMP->SetText(fmt::format("{}", _countDown));
}

void LevelPanel::showAndDisshow(bool _isShow) {
  if (_countDownRoot) _countDownRoot->SetActive(_isShow);
}

// The pass rate stays for three seconds and then shrinks away. The hint button pulses at once
// after a manual restart, otherwise when the waiting time exceeds remindTime; that time stops
// growing once isStarted is set.
void LevelPanel::Update() {
  if (_passRateTMPTimer > 3.0f) {
    // Asked again each frame until the next refresh; a running shrink is left alone.
    if (_passRoot && !engine::Tweens::IsTweening(_passRoot.Get()) && _passRoot->localScale().x > 0.0f) {
      engine::Tweens::Scale(*_passRoot, 0.0f, 0.3f);
    }
  } else {
    _passRateTMPTimer += engine::Time::deltaTime();
  }
  // StopBreathing leaves this flag set, so a pulse ended by opening the hint does not come back
  // until the next refresh.
  if (isBreathAnimating) return;
  if (isRestarted) StartBreathing();
  if (!isStarted) breathWaitTime += engine::Time::deltaTime();
  if (breathWaitTime > remindTime) StartBreathing();
}

void LevelPanel::StartBreathing() {
  // Update can call this twice in one frame; the IsActive test keeps a second endless tween from
  // being started on the same node.
  if (_tipsRoot && !_breath.IsActive()) {
    _tipsRoot->SetLocalScale({1.0f, 1.0f, 1.0f});
    _breath = engine::Tweens::Scale(*_tipsRoot, 1.08f, 0.6f)
                  .SetEase(engine::Ease::InOutSine)
                  .SetLoops(-1, engine::LoopType::Yoyo);
  }
  isBreathAnimating = true;
  isStarted = true;
}

void LevelPanel::StopBreathing() {
  if (_breath.IsActive()) _breath.Kill();
  _breath = {};
  // The tween can be stopped at any point of its swing, so the scale is put back by hand.
  if (_tipsRoot) _tipsRoot->SetLocalScale({1.0f, 1.0f, 1.0f});
}

void LevelPanel::OnReGame() {
  // Set even in the GAME_OVER state, where no restart happens here; from then on the hint button
  // pulses without waiting.
  isRestarted = true;
  GameManager* gm = GameManager::Instance();
  if (gm && gm->CurrentState() != GameState::GAME_OVER) ReGame();
}

void LevelPanel::OnPuase() {
  if (GameManager* gm = GameManager::Instance()) gm->UpdateState(GameState::PAUSED);
  if (UIManager* ui = UIManager::Instance()) ui->ShowUIAsync("PausePanel", UILayer::PopUp);
}

void LevelPanel::ShowTips() {
  if (UIManager* ui = UIManager::Instance()) ui->ShowTips(std::string("TipsPanel"));
  _isTipsShowed = true;
  StopBreathing();
}

// The first hint costs a video. A retry clears _isTipsShowed but keeps _isAdWatched, so the next
// tap shows the hint without another one. A failed video changes neither flag, and the player can
// try again.
void LevelPanel::OnTips() {
  if (_isTipsShowed) return;
  if (_isAdWatched) {
    if (UIManager* ui = UIManager::Instance()) ui->ShowTips(std::string("TipsPanel"));
    StopBreathing();
    return;
  }
  engine::Ref<LevelPanel> self(this);
  AdManager::ShowRewardVideo(
      [self] {
        if (!self) return;
        if (UIManager* ui = UIManager::Instance()) ui->ShowTips(std::string("TipsPanel"));
        self->_isTipsShowed = true;
        self->_isAdWatched = true;
        self->StopBreathing();
      },
      [](const std::string& message) { engine::Log::Error("{}", message); });
}

// Play has begun, so the waiting time stops growing and the hesitation reminder stays away for
// this attempt.
void LevelPanel::HandleBreathinAnimation(float) { isStarted = true; }

void LevelPanel::DieHandel(float) {
  // Further deaths while the mark is showing are ignored; otherwise each would restart the
  // animation and put off the retry.
  if (_isAnimating) {
    engine::Log::Info("--------------isAnimating----------------");
    return;
  }
  _isAnimating = true;
  if (_fallMarkRunning) StopRoutine(fallMark);
  _fallMarkRunning = true;
  fallMark = StartRoutine(ShowFallMark());
}

engine::Routine LevelPanel::ShowFallMark() {
  engine::GameObject* mark = _levelFailed.Get();
  if (mark) {
    mark->transform().SetLocalScale({0.0f, 0.0f, 1.0f});
    mark->SetActive(true);
  }
  const float duration = 0.5f;
  float elapsed = 0.0f;
  while (elapsed < duration) {
    elapsed += engine::Time::deltaTime();
    const float t = std::clamp(elapsed / duration, 0.0f, 1.0f);
    // Cubic ease-out: halfway through, s is 1 - 0.5 * 0.5 * 0.5 = 0.875, so the mark appears
    // quickly and settles slowly.
    const float s = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
    if (_levelFailed) _levelFailed->transform().SetLocalScale({s, s, 1.0f});
    co_await engine::NextFrame();
  }
  if (_levelFailed) _levelFailed->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
  co_await engine::WaitForSeconds(1.5f);
  _isAnimating = false;
  // Cleared before ReGame, because OnRefresh stops the mark's routine while this flag is set, and
  // that would be the routine now running.
  _fallMarkRunning = false;
  ReGame();
}

void LevelPanel::OnDisable() {
  if (!AudioManager::IsQuitting()) {
    if (AudioManager* audio = AudioManager::Instance()) audio->StopBGM();
  }
}

void LevelPanel::OnDestroy() {
  // The pulse loops without end, so it has to be killed here. This comes before the early return
  // so that it happens without a subscription and during quitting too.
  StopBreathing();
  if (!_subscribed || EventCenter::IsQuitting()) return;
  if (EventCenter* ec = EventCenter::Instance()) {
    ec->Unsubscribe(CustomEventType::Die, this, &LevelPanel::DieHandel);
    ec->Unsubscribe(CustomEventType::CurveBarrierGenerated, this, &LevelPanel::HandleBreathinAnimation);
  }
}
