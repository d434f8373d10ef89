// Player: a bathing character. The level session hands every character of the map to
// its Level, which switches gravity on when the barrier exists, asks whether the bath
// is finished and rates the win from the water received and the bites taken.
//
// The character counts distinct clean drops entering its trigger (a drop that leaves
// and comes back counts once), moves through the bath stages, finishes its bath at
// WaterNeedTotal drops (then asks the level to finish early), and dies by lava, dirty
// water, pits and spikes, stones, bitLimit bites or leaving the screen. Bites show red
// bumps in five hidden slots of the bather skeleton. Between those events an animation
// state machine with priorities, an idle routine and short walks keep it lively.
//
// Scene requirements (the "Player" template): tag and layer "Player", a
// SkeletonAnimation on the bather skeleton, a dynamic RigidBody2D with gravity scale 0,
// a solid collider (mosquitoes, pits, stones) and a trigger collider (drops, lava). A
// child with a BubblesShow (optional) holds the speech bubbles popped by showBubbles.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/character/animation_option.h"
#include "game/character/collision_direction.h"
#include "game/character/player_animation_state.h"

namespace engine {
class Camera;
class Collision2D;
class RigidBody2D;
class SkeletonAnimation;
class Transform;
}  // namespace engine

class BubblesShow;

class Player : public engine::Component {
 public:
  // Settings.
  /// Distinct clean drops needed to finish the bath.
  float WaterNeedTotal = 80.0f;
  /// Bites at which the character dies (compared with >=).
  int32_t bitLimit = 3;
  /// Units per second above which the character counts as moving.
  float velocityThreshold = 1.0f;
  /// Slope (degrees) from which moving plays Slid45, resp. Slid35.
  float steepSlopeThreshold = 40.0f;
  float mediumSlopeThreshold = 25.0f;
  /// Seconds without a new drop, while bathing, before impatience.
  float _waterIncreaseTimeout = 2.0f;
  /// Seconds of one short walk.
  float _autoWalkDuration = 1.0f;
  /// Minimum seconds between two "ReachWater" sounds.
  float reachWaterAudioDuration = 3.0f;

  // State read by the level session and the panels.
  int32_t waterNum = 0;
  int32_t _currenWaterNum = 0;
  int32_t enemyNum = 0;
  bool isBathFinished = false;
  bool _isDie = false;
  /// The character no longer reacts (its bath finished, or the level was won).
  bool isGameVictory = false;

  bool getisBathFinished() const { return isBathFinished; }
  int32_t WaterNum() const { return waterNum; }
  int32_t EnemyNum() const { return enemyNum; }
  bool isDie() const { return _isDie; }

  // Animation state.
  PlayerAnimationState _currentBathStatue = PlayerAnimationState::None;
  PlayerAnimationState currentState = PlayerAnimationState::None;
  PlayerAnimationState _currentPlayingAnimation = PlayerAnimationState::None;
  bool _isPlayingOnceAnimation = false;
  float _animationStartTime = 0.0f;
  float _currentAnimationDuration = 0.0f;
  bool _isAnimationInterrupted = false;

  // Moods and idle behaviour.
  float fearCoolDown = 0.0f;
  float _angrylevel = 0.0f;
  float _lastWaterIncreaseTime = 0.0f;
  bool _waterIncreaseWarningTriggered = false;
  bool isBubblesNeed = false;
  bool _isAutoWalking = false;
  bool _shouldReturnToOrigin = false;
  bool _isReturningToOrigin = false;
  engine::Vector3 _autoWalkOriginPosition;
  engine::Vector3 _autoWalkStartPosition;
  engine::Vector3 _autoWalkTargetPosition;
  float _autoWalkTimer = 0.0f;
  float reachWaterAudioCurrentDuration = 0.0f;

  const std::set<uint64_t>& waterCollected() const { return _waterCollected; }
  const std::set<CollisionDirection>& baoShowed() const { return _baoShowed; }
  const std::set<std::string>& processedSlots() const { return _processedSlots; }

  // Animation state machine.
  /// Requests a state; refused when its priority is below the current one (unless the
  /// current state is None) or when it is the current state.
  void PlayAnimation(PlayerAnimationState newState);
  /// Forces Idle, bypassing the priority rule.
  void ReturnToIdleState();
  static bool IsOneTimeAnimation(PlayerAnimationState state) { return IsOnceAnimation(state); }
  bool IsBathingNow() const;
  /// Stops the idle routine and plays Bathing4 (the start screen's bather).
  void MainSceneAnimation();

  // Bites and deaths.
  void HandleMosquitoCollision(int32_t _bit, CollisionDirection direction);
  CollisionDirection FindAvailableDirection(CollisionDirection startDirection) const;
  void HandleCollisionDirection(CollisionDirection direction);
  CollisionDirection CalculateDirection(const engine::Collision2D& collision) const;
  static CollisionDirection DetermineDirection(engine::Vector2 relativePoint, engine::Vector2 normal);
  void Die();
  void LavaDie();
  void DirtyWaterDie();
  void BitDie();
  void PlayDieSFX();

  // Moods and idle behaviour.
  bool IsOffScreen() const;
  bool EnemyApproching() const;
  float CalculateSlopeAngle() const;
  void MonitorWaterIncrease();
  void showBubbles();
  void StartAutoWalk();
  void playerAutoWalk();
  /// The idle routine's weighted choice for a pick in [0, total weight]: options run in
  /// order with a running sum of the eligible weights; the one played last time is
  /// skipped (and forgotten), so no variation comes twice in a row. Null: none chosen.
  static const AnimationOption* PickIdleOption(const std::vector<AnimationOption>& options, float pick,
                                               PlayerAnimationState& lastPlayed);

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnTriggerExit2D(engine::Collider2D& other) override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

 private:
  engine::Routine CheckRoutine();
  engine::Routine WaitForAnimationComplete(PlayerAnimationState state);
  void RemoveAnimationHandlers();
  void AdvanceAutoWalk();
  void UpdateMovement();
  void GameOver();
  void FinishLevelEarly();
  PlayerAnimationState WalkState() const;

  std::set<uint64_t> _waterCollected;
  std::set<CollisionDirection> _baoShowed;
  std::set<std::string> _processedSlots;
  engine::Ref<engine::SkeletonAnimation> _skeletonAnimation;
  engine::Ref<engine::RigidBody2D> _rb;
  engine::Ref<BubblesShow> _bubblesShow;
  engine::Ref<engine::Transform> _bubblesRoot;
  engine::RoutineHandle _checkRoutine;
  engine::RoutineHandle _completionWait;
  int _completeListener = 0;
  int _interruptListener = 0;
  std::vector<AnimationOption> _options;
};
