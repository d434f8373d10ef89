// PlayerShow: the little story behind the start panel, on the "Player" of the map
// "map/mapMainScene": the character walks in from the right, showers through four bath
// stages, a mosquito drifts in and bites, and the character runs off to the left
// leaving wet footprints with the mosquito after it; then it starts over. The start
// panel calls IniteData once, then initStatue and MainSceneAnimation on every show.
// Nothing here touches play: no body, no event of the level.
//
// The map holds, besides the character: "Enemy" (the mosquito's skeleton below it),
// "WaterSteps" (the parent of the footprints), "WaterEffect" (the shower's water
// skeleton) and the three marks; the character has "FootPosition" and "Bubbles/BG".
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"
#include "engine/templates/template_ref.h"

namespace engine {
class Camera;
class GameObject;
class SkeletonAnimation;
class TrackEntry;
class Transform;
}  // namespace engine

class BubblesShow;

class PlayerShow : public engine::Component {
 public:
  // The story's states, valued as the character's animation states they stand for.
  enum class State : int32_t {
    None = 0,
    ShowOutwalk = 4,
    ShowOutbit = 5,
    ShowInWalk = 6,
    ShowInwash = 7,
    Bathing1 = 12,
    Bathing2 = 13,
    Bathing3 = 14,
    Bathing4 = 15,
  };

  float timLimit = 1.0f;          // seconds in each of the bath stages 1..3
  float speedRate = 2.0f;         // walking speed, world units per second
  float horizontalOffset = 8.0f;  // how far beyond the screen's edge the marks lie
  int32_t poolSize = 10;          // footprints made when the pool is filled
  std::vector<std::string> animationNames{"animation", "animation2", "animation3"};
  std::vector<float> durations{0.5f, 1.0f, 0.5f};  // seconds each footprint animation shows
  engine::TemplateRef waterStepTemplate;
  engine::Ref<engine::Transform> rightPosition, leftPosition, enemyPosition;

  /// Finds the map's parts and the skeletons; the footprint pool is filled.
  void IniteData();
  /// State None, the off-screen marks placed for the current camera, the completion
  /// handlers (once) on the character's and the mosquito's skeletons.
  void initStatue();
  /// Starts the story at the walk-in unless it runs already.
  void MainSceneAnimation();
  /// Stops the story and clears the character's track.
  void MainSceneAnimationClose();

  void PlayEnemyAnimate(std::string_view animationName, bool isLoop);
  void PlayPlayerAnimate(std::string_view animationName, bool isLoop);
  void PlayWaterFlowEffect();
  void SwitchWaterEffect(std::string_view animationName);
  void StopWaterFlowEffect();

  engine::GameObject* GetWaterStep();
  void ReturnWaterStep(engine::GameObject* obj);
  void InitWaterStepPool();
  /// Emits one footprint at the foot mark.
  void WaterStepPool();

  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  State currentState() const { return currentState_; }
  bool startAnimation() const { return startAnimation_; }
  size_t idleWaterSteps() const { return waterStepPool.size(); }
  size_t activeWaterSteps() const { return activeSteps_.size(); }
  engine::GameObject* enemyObject() const { return enemyObj.Get(); }
  engine::GameObject* waterEffect() const { return waterObj.Get(); }
  engine::SkeletonAnimation* playerSkeleton() const { return playerSkeleton_.Get(); }
  engine::SkeletonAnimation* enemySkeleton() const { return enemySkeleton_.Get(); }

 private:
  void SetState(State state);
  void PositionOffScreen();
  void EnemyEntry(engine::TrackEntry& entry);
  void PlayerEntry(engine::TrackEntry& entry);
  void Unsubscribe();
  engine::Routine PlayWaterStepSequence(engine::Ref<engine::GameObject> waterStep, std::vector<std::string> names,
                                        std::vector<float> times);
  engine::GameObject* FindInMap(std::string_view name) const;

  engine::Ref<engine::GameObject> enemyObj, waterSteps, waterObj;
  engine::Ref<engine::Transform> footPos;
  engine::Ref<engine::SkeletonAnimation> playerSkeleton_, enemySkeleton_, waterSkeleton_;
  engine::Ref<engine::GameObject> BubbleItemRoot;
  engine::Ref<BubblesShow> bubblesShow_;
  engine::Ref<engine::TrackEntry> entry;

  State currentState_ = State::None;
  bool _isAnimating = false;  // the current state's one-time set-up has run
  float _timer = 0.0f;
  bool startAnimation_ = false;
  int32_t _currentBathStatue = 0;
  std::deque<engine::Ref<engine::GameObject>> waterStepPool;
  std::vector<engine::Ref<engine::GameObject>> activeSteps_;
  int playerListener_ = 0, enemyListener_ = 0;
  bool initialised_ = false;
};
