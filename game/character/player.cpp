/*
 * Drives the bathing character from physics callbacks, a per-frame Update and routines, which all
 * feed one animation state machine. The callbacks count drops and bites and start deaths, Update
 * handles fear, the finished bath, leaving the screen, movement and impatience, and CheckRoutine
 * fills idle seconds with variations. They request states through PlayAnimation, which refuses a
 * priority below the current one, so stepping down to a calmer state needs ReturnToIdleState
 * first. _isDie and isGameVictory are the shared stop flags: the enter callbacks and Update return
 * early on either.
 */
#include "game/character/player.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/collision_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/transform.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/tween/tweens.h"
#include "game/character/bubbles_show.h"
#include "game/level/level.h"
#include "game/manager/audio_manager.h"
#include "game/manager/custom_event_type.h"
#include "game/manager/event_center.h"
#include "game/manager/game_manager.h"

using engine::Vector2;
using engine::Vector3;

namespace {

using S = PlayerAnimationState;

float Now() { return static_cast<float>(engine::Time::time()); }

std::string VectorText(Vector3 v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); }

// The signed angle (degrees) between a surface normal and straight up, 0 for a
// degenerate normal; the sign does not matter for slopes.
float AngleToUp(Vector2 normal) {
  const float sq = normal.SqrMagnitude();  // up has length 1
  if (sq < 1e-15f) return 0.0f;
  // Rounding can push the ratio slightly outside [-1, 1], where acos gives NaN, hence the clamp. A
  // normal of (0.6, 0.8) gives acos(0.8), about 36.9 degrees.
  const float cosine = engine::Mathf::Clamp(normal.y / std::sqrt(sq), -1.0f, 1.0f);
  return std::acos(cosine) * 57.29578f;
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

void Player::Start() {
  _isDie = false;
  isBathFinished = false;
  enemyNum = 0;
  waterNum = 0;
  _skeletonAnimation = gameObject().GetComponentInChildren<engine::SkeletonAnimation>();
  _rb = GetComponent<engine::RigidBody2D>();
  if (BubblesShow* bubbles = gameObject().GetComponentInChildren<BubblesShow>(true)) {
    _bubblesShow = bubbles;
    bubbles->InitData();
    _bubblesRoot = &bubbles->transform();
    // Zero scale hides the bubbles until showBubbles tweens the same transform up to 1 and back.
    bubbles->transform().SetLocalScale({0.0f, 0.0f, 0.0f});
  }
  _currentBathStatue = S::None;
  PlayAnimation(S::Idle);
  _animationStartTime = 0.0f;
  _currentAnimationDuration = 0.0f;
  _isAnimationInterrupted = false;
  _checkRoutine = StartRoutine(CheckRoutine());
}

// The listeners are registered on the skeleton's animation state, not on this component, so they
// must be taken off when the component goes.
void Player::OnDestroy() { RemoveAnimationHandlers(); }

// ---------------------------------------------------------------- water intake

void Player::OnTriggerEnter2D(engine::Collider2D& other) {
  if (_isDie || isGameVictory) return;
  const engine::GameObject& go = other.gameObject();
  if (go.CompareTag("Lava")) {
    engine::Log::Info("LavaFall");
    LavaDie();
    return;
  }
  if (go.CompareTag("DirtyWater")) {
    DirtyWaterDie();
    return;
  }
  if (!go.CompareTag("Water")) return;

  AudioManager* audio = AudioManager::Instance();
  // Goes up on every accepted entry, repeated or not, and OnTriggerExit2D takes it down again.
  // waterNum, in contrast, grows once per drop id and does not shrink.
  ++_currenWaterNum;
  const uint64_t id = other.id();
  S candidate;
  // A drop seen before adds nothing to the bath; it proposes the stage already reached, so that
  // the bath loop can resume if the character has dropped back to Idle.
  if (_waterCollected.contains(id)) {
    candidate = _currenWaterNum <= 0 ? S::None : _currentBathStatue;
  } else {
    if (reachWaterAudioCurrentDuration > reachWaterAudioDuration) {
      if (audio) audio->PlaySFXUnic("ReachWater", 1.0f, false);
      reachWaterAudioCurrentDuration = 0.0f;
    }
    ++waterNum;
    _waterCollected.insert(id);
    // A new drop restarts the patience clock and re-arms the one-time warning in
    // MonitorWaterIncrease.
    _lastWaterIncreaseTime = Now();
    _waterIncreaseWarningTriggered = false;
    // Just a flag here; the next Update acts on it and ends the level.
    if (WaterNeedTotal <= static_cast<float>(waterNum)) isBathFinished = true;
    const double need = WaterNeedTotal;
    // The stages are fractions of the need: with 80 drops, Bathing1 starts at drop 1, Bathing2 at
    // 16 and Bathing3 at 48.
    if (waterNum >= need * 0.6)
      candidate = S::Bathing3;
    else if (waterNum >= need * 0.2)
      candidate = S::Bathing2;
    else if (waterNum > 0)
      candidate = S::Bathing1;
    else
      candidate = S::None;
  }
  // Nothing to do when the stage is unchanged and something stronger is showing, such as Walk (60)
  // over Bathing1 (51). From Idle (10) the same stage passes and is played again.
  if (candidate == _currentBathStatue && AnimationPriorityOf(candidate) < AnimationPriorityOf(currentState)) return;
  // Stored even if the animation below is held back or refused, because UpdateMovement reads it to
  // choose the pose once the character stands still.
  _currentBathStatue = candidate;
  if (!IsOneTimeAnimation(currentState)) PlayAnimation(candidate);
  // Mainly serves returning drops: if a new drop has just played the sound above, the timer is 0
  // and this test fails.
  if (reachWaterAudioCurrentDuration > reachWaterAudioDuration) {
    if (audio) audio->PlaySFXUnic("ReachWater", 1.0f, false);
    reachWaterAudioCurrentDuration = 0.0f;
  }
}

void Player::OnTriggerExit2D(engine::Collider2D& other) {
  if (other.gameObject().CompareTag("Water")) --_currenWaterNum;
}

// ---------------------------------------------------------------- collisions

void Player::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (_isDie || isGameVictory) return;
  engine::GameObject* other = collision.gameObject();
  if (!other) return;
  if (other->CompareTag("Enemy")) {
    // Counted before use, since the number selects the bite animation and is compared with
    // bitLimit.
    ++enemyNum;
    HandleMosquitoCollision(enemyNum, CalculateDirection(collision));
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFXUnic("DieandBit", 1.0f, false);
    // With the default limit of 3, the third bite requests MosquitoBite3 (82) and then Death (100)
    // in the same call, and Death wins by priority.
    if (enemyNum >= bitLimit) BitDie();
  } else if (other->CompareTag("pit")) {
    engine::Log::Info("Pitfall");
    _isDie = true;
    GameOver();
    PlayAnimation(S::Death2);
    PlayDieSFX();
    Die();
  } else if (other->CompareTag("Stone")) {
    engine::Log::Info("StoneHit");
    _isDie = true;
    GameOver();
    PlayAnimation(S::Death);
    PlayDieSFX();
    Die();
  }
}

// Uses the first contact alone. Its point is converted to local space so that it can be compared
// with fixed distances from the character's origin; the normal is passed on unconverted.
CollisionDirection Player::CalculateDirection(const engine::Collision2D& collision) const {
  if (collision.contactCount() == 0) return CollisionDirection::Unknown;
  const engine::ContactPoint2D& contact = collision.GetContact(0);
  const Vector3 local = transform().InverseTransformPoint(Vector3(contact.point));
  return DetermineDirection({local.x, local.y}, contact.normal);
}

// Corners are tested before edges, because a corner point would also satisfy an edge test. (0.3,
// 0.4) is TopRight, (0.1, 0.4) is Top. A point within 0.25 of the centre on both axes is decided
// by the normal, which points away from the side that was hit: (0, 1) means Bottom.
CollisionDirection Player::DetermineDirection(Vector2 p, Vector2 n) {
  constexpr float kPoint = 0.25f;
  constexpr float kNormal = 0.7f;
  using D = CollisionDirection;
  if (p.y > kPoint && p.x < -kPoint) return D::TopLeft;
  if (p.y > kPoint && p.x > kPoint) return D::TopRight;
  if (p.y < -kPoint && p.x < -kPoint) return D::BottomLeft;
  if (p.y < -kPoint && p.x > kPoint) return D::BottomRight;
  if (p.y > kPoint) return D::Top;
  if (p.y < -kPoint) return D::Bottom;
  if (p.x < -kPoint) return D::Left;
  if (p.x > kPoint) return D::Right;
  if (n.y > kNormal) return D::Bottom;
  if (n.y < -kNormal) return D::Top;
  if (n.x > kNormal) return D::Left;
  if (n.x < -kNormal) return D::Right;
  return D::Unknown;
}

void Player::HandleMosquitoCollision(int32_t _bit, CollisionDirection direction) {
  const CollisionDirection chosen = FindAvailableDirection(direction);
  engine::Log::Info(CollisionDirectionName(chosen));
  HandleCollisionDirection(chosen);
  // The bite states have rising priorities (80, 81, 82), so a new bite can replace the previous
  // one while it still plays. From the fourth bite on, which needs a higher bitLimit, no new
  // animation is requested.
  switch (_bit) {
    case 1:
      PlayAnimation(S::MosquitoBite);
      break;
    case 2:
      PlayAnimation(S::MosquitoBite2);
      break;
    case 3:
      PlayAnimation(S::MosquitoBite3);
      break;
    default:
      break;
  }
}

// Walks the priority list in a circle from the wanted direction: in a list of five, a start at
// index 3 tries 3, 4, 0, 1, 2. A direction that is not listed starts at index 0. It reserves
// nothing; HandleCollisionDirection marks the result as used.
CollisionDirection Player::FindAvailableDirection(CollisionDirection startDirection) const {
  const auto it = std::find(directionPriority.begin(), directionPriority.end(), startDirection);
  const bool found = it != directionPriority.end();
  const size_t index = found ? static_cast<size_t>(it - directionPriority.begin()) : 0;
  for (size_t i = 0; i < directionPriority.size(); ++i) {
    const CollisionDirection d = directionPriority[found ? (index + i) % directionPriority.size() : i];
    if (_baoShowed.contains(d)) continue;
    // Checked as well as the direction, so that directions sharing a slot name could not claim the
    // same slot twice.
    if (_processedSlots.contains(std::string(DirectionSlotName(d)))) continue;
    return d;
  }
  engine::Log::Warning("所有方向都已被占用！");
  return CollisionDirection::Unknown;
}

void Player::HandleCollisionDirection(CollisionDirection direction) {
  if (direction == CollisionDirection::Unknown) {
    engine::Log::Info("hit point unknown");
    return;
  }
  const std::string slotName(DirectionSlotName(direction));
  if (_processedSlots.contains(slotName)) return;
  engine::Slot* slot = nullptr;
  if (engine::SkeletonAnimation* anim = _skeletonAnimation.Get())
    if (engine::Skeleton* skeleton = anim->skeleton()) slot = skeleton->FindSlot(slotName);
  if (!slot) {
    engine::Log::Warning("找不到slot: " + slotName);
    return;
  }
  // Opaque white shows the slot's image in its own colours. The direction is marked as used after
  // the slot was found, so a missing slot leaves it free for a later bite.
  slot->color = engine::Color{1.0f, 1.0f, 1.0f, 1.0f};
  _baoShowed.insert(direction);
  _processedSlots.insert(slotName);
}

// ---------------------------------------------------------------- deaths

void Player::GameOver() {
  if (GameManager* gm = GameManager::Instance()) gm->UpdateState(GameState::GAME_OVER);
}

// The death methods share an order. _isDie goes first, so that further enter callbacks and the
// next Update return at once; the game state is then set to GAME_OVER before Die raises its event.
void Player::LavaDie() {
  _isDie = true;
  GameOver();
  PlayAnimation(S::Death);
  PlayDieSFX();
  Die();
}

void Player::DirtyWaterDie() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX("DirtyWater", 1.0f, false);
  _isDie = true;
  GameOver();
  // Dirty (90) outranks every bite, bath and walk state but stays below the two deaths at 100.
  PlayAnimation(S::Dirty);
  PlayDieSFX();
  Die();
}

void Player::BitDie() {
  _isDie = true;
  GameOver();
  PlayAnimation(S::Death);
  PlayDieSFX();
  Die();
}

void Player::PlayDieSFX() {
  if (AudioManager* audio = AudioManager::Instance()) {
    // Stopping must come first; the other way round it could cut off the death sound itself.
    audio->StopSFX();
    audio->PlaySFX("DieandBit", 1.0f, false);
  }
}

void Player::Die() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PulseVibration();
  engine::Log::Info("PulseVibration happen");
  // One way to get here is to finish the bath and leave the screen within the same Update. The
  // vibration and log still happen, but no Die event follows a win.
  if (isGameVictory) {
    engine::Log::Info("---------------------- Player die after victory ------------------------------");
    return;
  }
  engine::Log::Info("---------------------- Player die ------------------------------");
  if (EventCenter* events = EventCenter::Instance()) events->TriggerEvent(CustomEventType::Die, 0.0f);
}

// ---------------------------------------------------------------- every frame

void Player::Update() {
  if (_isDie || isGameVictory) return;
  const float dt = engine::Time::deltaTime();

  // The timer runs in every state, so fear can come as soon as the character is idle. The physics
  // query is last in the condition and runs only when the cheaper tests pass.
  fearCoolDown += dt;
  if (currentState == S::Idle && fearCoolDown > 2.0f && EnemyApproching()) {
    fearCoolDown = 0.0f;
    PlayAnimation(S::MosquitoFear);
  }

  // Starts at 0, so with the default gap no "ReachWater" sound plays during the first three
  // seconds.
  reachWaterAudioCurrentDuration += dt;

  if (isBathFinished && !isGameVictory) {
    // Set for a win too: it ends CheckRoutine's loop and, with isGameVictory, makes later Updates
    // return at the top.
    _isDie = true;
    isGameVictory = true;
    FinishLevelEarly();
  }

  // Unlike the other deaths, this one requests no animation and does not call GameOver.
  if (IsOffScreen()) {
    _isDie = true;
    PlayDieSFX();
    Die();
  }

  // A short walk moves the body itself, so the velocity-based logic must not judge that motion as
  // well.
  if (_isAutoWalking)
    AdvanceAutoWalk();
  else
    UpdateMovement();

  if (_currenWaterNum != 0 || _isPlayingOnceAnimation) {
    if (IsBathingNow()) MonitorWaterIncrease();
  } else if (currentState != S::Idle && currentState != S::Angry) {
    // Adds up time spent in other states without water, and is not reset by passing through Idle.
    // The first outburst comes after 1 second, later ones after about 0.9 because the level
    // restarts at 0.1. Angry (55) can replace a bath loop but is refused while Walk (60) plays.
    _angrylevel += dt;
    if (_angrylevel > 1.0f) {
      _angrylevel = 0.1f;
      PlayAnimation(S::Angry);
    }
  }
}

void Player::FinishLevelEarly() {
  if (GameManager* gm = GameManager::Instance())
    if (gm->GetLevelObject())
      if (Level* level = gm->GetLevel()) level->FinishEarly();
}

// WalkWithWater (58) ranks just below Walk (60), so a drop caught during a plain walk does not
// switch the animation, while the change back to Walk is accepted.
PlayerAnimationState Player::WalkState() const { return _currenWaterNum <= 0 ? S::Walk : S::WalkWithWater; }

void Player::UpdateMovement() {
  engine::RigidBody2D* rb = _rb.Get();
  if (!rb) return;
  const Vector2 v = rb->velocity();
  if (v.Magnitude() > velocityThreshold) {
    Vector3 scale = transform().localScale();
    // The skeleton faces left at scale 1, so moving right needs -1. Purely vertical motion gives
    // 1.
    const float facing = v.x > 0.0f ? -1.0f : 1.0f;
    // Only a real turn touches the scale: a mirror flip rebuilds the colliders.
    if (scale.x != facing) {
      scale.x = facing;
      transform().SetLocalScale(scale);
    }
    // Walk and both slides share priority 60 and can replace one another freely as the slope
    // changes, while a bite still outranks them. Repeating the request each frame costs little, as
    // PlayAnimation ignores the current state.
    const float slope = CalculateSlopeAngle();
    if (slope >= steepSlopeThreshold)
      PlayAnimation(S::Slid45);
    else if (slope >= mediumSlopeThreshold)
      PlayAnimation(S::Slid35);
    else
      PlayAnimation(WalkState());
  } else if (currentState >= S::Walk && currentState <= S::WalkWithWater) {
    // The range test relies on the enum order and so covers the slides as well as both walks.
    const S choice = (_currentBathStatue == S::None || _currenWaterNum <= 0) ? S::Idle : _currentBathStatue;
    // Idle and the bath stages rank below walking and PlayAnimation would refuse them, so the
    // state is forced down first.
    ReturnToIdleState();
    PlayAnimation(choice);
  }
}

bool Player::IsOffScreen() const {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return false;  // nothing to leave
  // Judged on the picture last shown, which in a headless run may be a capture of
  // another size than the screen.
  const Vector3 vp = camera->WorldToDrawnViewportPoint(transform().position());
  // Only the character's position counts, not its outline; exactly 0 or 1 is still on screen.
  return vp.x < 0.0f || vp.x > 1.0f || vp.y < 0.0f || vp.y > 1.0f;
}

bool Player::EnemyApproching() const {
  const Vector3 p = transform().position();
  // The sweep goes towards world right whichever way the character faces.
  return static_cast<bool>(
      engine::Physics2D::CircleCast({p.x, p.y}, 2.0f, Vector2::Right(), 5.0f, engine::Layers::GetMask({"Enemy"})));
}

float Player::CalculateSlopeAngle() const {
  const Vector3 p = transform().position();
  // Probes the stretch from 1 to 2 units below the position. Without a hit the slope counts as
  // flat, which leads to a plain walk.
  const engine::RaycastHit2D hit =
      engine::Physics2D::Raycast({p.x, p.y - 1.0f}, Vector2::Down(), 1.0f, engine::Layers::kEverything);
  if (!hit) return 0.0f;
  return AngleToUp(hit.normal);
}

void Player::MonitorWaterIncrease() {
  // With the default timeout and a last new drop at 10.0, this fires once just after 12.0. The
  // bubbles are only requested here; CheckRoutine shows them when the character is idle again.
  if (Now() - _lastWaterIncreaseTime > _waterIncreaseTimeout && !_waterIncreaseWarningTriggered) {
    PlayAnimation(S::Stomp);
    isBubblesNeed = true;
    _waterIncreaseWarningTriggered = true;
  }
}

// Depends on the bath stages being consecutive enum values. Bathing4 is left out, so the start
// screen's pose does not grow impatient.
bool Player::IsBathingNow() const { return currentState >= S::Bathing && currentState <= S::Bathing3; }

// ---------------------------------------------------------------- animation state machine

void Player::PlayAnimation(PlayerAnimationState newState) {
  // Equal priorities pass, lower ones do not: Stomp (55) is refused during Walk (60), but Slid35
  // (60) is accepted.
  if ((AnimationPriorityOf(newState) < AnimationPriorityOf(currentState) && currentState != S::None) ||
      newState == currentState)
    return;
  // The pending wait belongs to the old animation and must not run on into the new one.
  if (_completionWait.valid()) {
    StopRoutine(_completionWait);
    _completionWait = {};
  }
  // Must precede SetAnimation, which interrupts the old entry; its listener would otherwise mark
  // the new animation as interrupted.
  RemoveAnimationHandlers();
  currentState = _currentPlayingAnimation = newState;
  const std::string_view name = AnimationNameOf(newState);
  // None has no animation name: the state changes, but the skeleton keeps what it was playing.
  if (name.empty()) return;
  engine::SkeletonAnimation* anim = _skeletonAnimation.Get();
  engine::AnimationState* state = anim ? anim->state() : nullptr;
  if (!state) return;
  const bool loop = AnimationLoopsOf(newState);
  engine::TrackEntry* entry = state->SetAnimation(0, name, loop);
  _animationStartTime = Now();
  _currentAnimationDuration = 0.0f;
  if (entry) {
    // Converts clip time to real time: a 2-second clip at a combined scale of 0.5 lasts 4 seconds.
    // A scale of zero or less falls back to the unscaled length and avoids a division by zero.
    const float scale = entry->timeScale * state->timeScale * anim->timeScale;
    _currentAnimationDuration = scale > 0.0f ? entry->animationEnd() / scale : entry->animationEnd();
  }
  // Deaths and Dirty neither loop nor count as one-time, so nothing here brings them back to Idle.
  if (!loop && IsOneTimeAnimation(newState)) {
    _isPlayingOnceAnimation = true;
    // Started after the duration is known, because the routine reads it. It backs up the complete
    // listener below; whichever comes first returns the character to Idle.
    _completionWait = StartRoutine(WaitForAnimationComplete(newState));
    const engine::Ref<Player> self(this);
    _completeListener = state->complete.Add([self](engine::TrackEntry&) {
      Player* p = self.Get();
      if (!p) return;
      // A completion reported too early, before 1.6 seconds of a 2-second clip, does not end the
      // state; the timed routine does it later.
      if (!p->_isAnimationInterrupted && Now() - p->_animationStartTime >= 0.8f * p->_currentAnimationDuration)
        p->ReturnToIdleState();
      p->RemoveAnimationHandlers();
    });
    _interruptListener = state->interrupt.Add([self](engine::TrackEntry&) {
      Player* p = self.Get();
      if (!p) return;
      p->_isAnimationInterrupted = true;
      p->RemoveAnimationHandlers();
    });
  }
}

engine::Routine Player::WaitForAnimationComplete(PlayerAnimationState state) {
  co_await engine::WaitForSeconds(_currentAnimationDuration + 0.15f);
  // The handle refers to this very routine, so it is cleared before anything else could try to
  // stop it.
  _completionWait = {};
  // If the listener has already returned to Idle, the state no longer matches and nothing happens
  // twice.
  if (!_isAnimationInterrupted && currentState == state) ReturnToIdleState();
  _isAnimationInterrupted = false;
}

void Player::RemoveAnimationHandlers() {
  // Zero means not registered, which makes repeated calls harmless, as when ReturnToIdleState has
  // already removed the handlers.
  if (!_completeListener && !_interruptListener) return;
  engine::SkeletonAnimation* anim = _skeletonAnimation.Get();
  if (engine::AnimationState* state = anim && anim->valid() ? anim->state() : nullptr) {
    if (_completeListener) state->complete.Remove(_completeListener);
    if (_interruptListener) state->interrupt.Remove(_interruptListener);
  }
  _completeListener = _interruptListener = 0;
}

void Player::ReturnToIdleState() {
  currentState = _currentPlayingAnimation = S::Idle;
  _isPlayingOnceAnimation = false;
  // Has to happen before SetAnimation below, for the reason given there.
  RemoveAnimationHandlers();
  if (engine::SkeletonAnimation* anim = _skeletonAnimation.Get())
    if (engine::AnimationState* state = anim->state()) {
      // Replacing the one-shot interrupts it; that is our own doing, not an outside one.
      state->SetAnimation(0, "idle", true);
    }
}

void Player::MainSceneAnimation() {
  if (_checkRoutine.valid()) StopRoutine(_checkRoutine);
  _checkRoutine = {};
  PlayAnimation(S::Bathing4);
}

// ---------------------------------------------------------------- idle behaviour

engine::Routine Player::CheckRoutine() {
  _options = {
      {S::Relax, 0.3f, {}},
      {S::Walk, 0.15f, [this] { return _rb && _rb->gravityScale() != 0.0f; }},
      {S::Stomp, 1.2f, {}},
  };
  float totalWeight = 0.0f;
  // The total includes options that may be ineligible at the time of the draw. Without gravity
  // Walk drops out and the eligible sum is 1.5 of 1.65, so a pick of 1.6 chooses nothing and that
  // second passes quietly.
  for (const AnimationOption& o : _options) totalWeight += o.Weight;
  int stompCount = 0;
  float skipRate = 0.0f;
  S lastPlayed = S::None;
  while (!_isDie) {
    co_await engine::WaitForSeconds(1.0f);
    if (!_isPlayingOnceAnimation && _rb && currentState == S::Idle && !IsOneTimeAnimation(_currentPlayingAnimation) &&
        !_isAutoWalking) {
      // Requested bubbles come first, then the walk back after an outward walk, and only then a
      // random variation.
      if (isBubblesNeed) {
        PlayAnimation(S::Stomp);
        showBubbles();
        isBubblesNeed = false;
      } else if (_shouldReturnToOrigin) {
        playerAutoWalk();
      } else {
        const float r = engine::Random::value();
        // At first the character acts when r is at most 0.3. Each skip widens that: after two
        // skips the bound is 0.3 / 0.8 = 0.375, and after about seven it reaches 1, so a draw is
        // certain.
        if (r * (1.0f - skipRate) > 0.3f) {
          skipRate += 0.1f;
        } else {
          skipRate = 0.0f;
          const AnimationOption* chosen =
              PickIdleOption(_options, engine::Random::Range(0.0f, totalWeight), lastPlayed);
          if (chosen) {
            lastPlayed = chosen->State;
            if (chosen->State == S::Stomp) {
              PlayAnimation(S::Stomp);
              // Every second stomp chosen here requests bubbles, which appear with one more Stomp
              // at the next idle check.
              if (++stompCount >= 2) {
                isBubblesNeed = true;
                stompCount = 0;
              }
            } else if (chosen->State == S::Walk) {
              playerAutoWalk();
            } else {
              if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX("idle", 1.0f, false);
              PlayAnimation(chosen->State);
            }
          }
        }
      }
    }
  }
}

const AnimationOption* Player::PickIdleOption(const std::vector<AnimationOption>& options, float pick,
                                              PlayerAnimationState& lastPlayed) {
  float sum = 0.0f;
  for (const AnimationOption& o : options) {
    // With gravity on and nothing to skip, a pick of 0.4 passes Relax (0.3) and lands on Walk
    // (0.45). If Relax came last, the sums are 0.15 and 1.35, and the same pick gives Stomp.
    if (o.State == lastPlayed) {
      lastPlayed = S::None;
      continue;
    }
    if (o.Condition && !o.Condition()) continue;
    sum += o.Weight;
    if (pick <= sum) return &o;
  }
  return nullptr;
}

void Player::showBubbles() {
  engine::Transform* root = _bubblesRoot.Get();
  if (!root) return;
  if (BubblesShow* bubbles = _bubblesShow.Get()) bubbles->showItem(static_cast<int>(transform().localScale().x), -1);
  if (engine::Transform* parent = root->parent()) {
    // If the parent hangs under the character, a mirrored x scale is applied twice, -1 times -1,
    // and the bubbles read the right way round.
    Vector3 s = transform().localScale();
    parent->SetLocalScale(s);
  }
  // Ends a sequence still running on this transform, so that two of them do not fight over its
  // scale. The new one lasts 0.3 + 1.25 + 0.3 = 1.85 seconds.
  engine::Tweens::Kill(root);
  engine::Tweens::NewSequence()
      .Append(engine::Tweens::Scale(*root, Vector3{1.0f, 1.0f, 1.0f}, 0.3f))
      .AppendInterval(1.25f)
      .Append(engine::Tweens::Scale(*root, Vector3{0.0f, 0.0f, 0.0f}, 0.3f));
}

void Player::playerAutoWalk() {
  if (!_isAutoWalking) StartAutoWalk();
}

void Player::StartAutoWalk() {
  _isAutoWalking = true;
  // Fixed for the whole walk, since it decides at arrival which flag is changed.
  _isReturningToOrigin = _shouldReturnToOrigin;
  _autoWalkTimer = 0.0f;
  Vector3 scale = transform().localScale();
  if (_isReturningToOrigin) {
    _autoWalkStartPosition = transform().position();
    _autoWalkTargetPosition = _autoWalkOriginPosition;
    scale.x = -1.0f;
    engine::Log::Info("开始返回原点，从 " + VectorText(_autoWalkStartPosition) + " 移动到 " +
                      VectorText(_autoWalkTargetPosition));
  } else {
    const Vector3 zero{};
    // A zero vector stands for "not recorded yet", so the first outward walk stores the origin and
    // later ones keep it.
    if (_autoWalkOriginPosition.x == zero.x && _autoWalkOriginPosition.y == zero.y &&
        _autoWalkOriginPosition.z == zero.z)
      _autoWalkOriginPosition = transform().position();
    _autoWalkStartPosition = transform().position();
    _autoWalkTargetPosition = _autoWalkStartPosition + Vector3{-0.5f, 0.0f, 0.0f};
    scale.x = 1.0f;
    engine::Log::Info("开始自动行走，从 " + VectorText(_autoWalkStartPosition) + " 移动到 " +
                      VectorText(_autoWalkTargetPosition));
  }
  transform().SetLocalScale(scale);
  if (!IsOneTimeAnimation(_currentPlayingAnimation)) PlayAnimation(WalkState());
}

void Player::AdvanceAutoWalk() {
  _autoWalkTimer += engine::Time::deltaTime();
  const float t = engine::Mathf::Clamp(_autoWalkTimer / _autoWalkDuration, 0.0f, 1.0f);
  // Smoothstep easing, slow at both ends: at t = 0.25 it gives 0.156, or about 0.08 of the
  // 0.5-unit walk. The clamp above makes the last step land exactly on the target.
  const float e = 3.0f * t * t - 2.0f * t * t * t;
  const Vector3 p = _autoWalkStartPosition + (_autoWalkTargetPosition - _autoWalkStartPosition) * e;
  if (engine::RigidBody2D* rb = _rb.Get()) rb->MovePosition({p.x, p.y});
  if (!IsOneTimeAnimation(_currentPlayingAnimation)) PlayAnimation(WalkState());
  if (t >= 1.0f) {
    _isAutoWalking = false;
    if (_isReturningToOrigin) {
      _isReturningToOrigin = false;
      _shouldReturnToOrigin = false;
    } else {
      // Outward and return walks alternate: CheckRoutine sees this flag at a later idle check and
      // starts the way back.
      _shouldReturnToOrigin = true;
    }
    ReturnToIdleState();
  }
}
