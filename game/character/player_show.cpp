/*
 * Runs a looping scene as a state machine: Update moves the character and the mosquito, and a
 * state ends by position, by timer, when a tween finishes or when an animation completes. SetState
 * clears _isAnimating, so the next Update does the new state's set-up once. IniteData has to find
 * the skeletons before initStatue can subscribe to them, and MainSceneAnimation then starts the
 * walk-in. Footprints circulate between waterStepPool and activeSteps_, each with a routine that
 * plays it and hands it back.
 */
#include "game/character/player_show.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/skeleton/track_entry.h"
#include "engine/tween/tweens.h"
#include "game/character/bubbles_show.h"

namespace {
// A footprint shows its next animation every so often while the character runs off.
constexpr float kStepInterval = 0.5f;
}  // namespace

engine::GameObject* PlayerShow::FindInMap(std::string_view name) const {
  // The map's own objects first, so that a level's object of the same name is never taken.
  if (engine::Transform* root = const_cast<PlayerShow*>(this)->transform().root()) {
    if (engine::Transform* t = root->Find(name)) return &t->gameObject();
  }
  return scene().Find(name);
}

// A part that is absent leaves its reference unset, and the later methods test for that. A
// repeated call searches again.
void PlayerShow::IniteData() {
  if (engine::GameObject* enemy = FindInMap("Enemy")) {
    enemyObj = enemy;
    enemySkeleton_ = enemy->GetComponentInChildren<engine::SkeletonAnimation>(true);
  } else {
    engine::Log::Warning("PlayerShow: the main scene has no Enemy");
  }
  if (engine::Transform* foot = transform().Find("FootPosition")) footPos = foot;
  if (engine::GameObject* steps = FindInMap("WaterSteps")) waterSteps = steps;
  if (engine::GameObject* water = FindInMap("WaterEffect")) {
    waterObj = water;
    waterSkeleton_ = water->GetComponentInChildren<engine::SkeletonAnimation>(true);
  }
  playerSkeleton_ = gameObject().GetComponentInChildren<engine::SkeletonAnimation>(true);
  if (engine::Transform* bubbles = transform().Find("Bubbles/BG")) {
    BubbleItemRoot = &bubbles->gameObject();
    if (auto* show = bubbles->gameObject().GetComponent<BubblesShow>()) {
      bubblesShow_ = show;
      show->InitData();
    }
    // Zero scale hides the bubbles without switching their object off.
    bubbles->SetLocalScale({0.0f, 0.0f, 0.0f});
  }
  _currentBathStatue = 0;
  // Comes after the search because the footprints are parented to WaterSteps. The flag keeps a
  // second call from adding another poolSize of them.
  if (!initialised_) InitWaterStepPool();
  initialised_ = true;
}

// Needed again after every disable, since OnDisable removes the handlers; without them the story
// would stay in ShowInwash.
void PlayerShow::initStatue() {
  _isAnimating = false;
  SetState(State::None);
  PositionOffScreen();
  // Subscribed once: a second show does not double the handlers.
  Unsubscribe();
  // The handlers hold a Ref and test it, so a completion arriving after this component is gone
  // does nothing.
  engine::Ref<PlayerShow> self(this);
  if (enemySkeleton_ && enemySkeleton_->state())
    enemyListener_ = enemySkeleton_->state()->complete.Add([self](engine::TrackEntry& e) {
      if (self) self->EnemyEntry(e);
    });
  if (playerSkeleton_ && playerSkeleton_->state())
    playerListener_ = playerSkeleton_->state()->complete.Add([self](engine::TrackEntry& e) {
      if (self) self->PlayerEntry(e);
    });
}

// An id of 0 means no subscription, so a second call finds nothing to remove.
void PlayerShow::Unsubscribe() {
  if (enemyListener_ && enemySkeleton_ && enemySkeleton_->state())
    enemySkeleton_->state()->complete.Remove(enemyListener_);
  if (playerListener_ && playerSkeleton_ && playerSkeleton_->state())
    playerSkeleton_->state()->complete.Remove(playerListener_);
  enemyListener_ = playerListener_ = 0;
}

// The left mark mirrors the right edge about x = 0, with a quarter of the offset. Without a camera
// the edge is 5.4, so an offset of 8 gives marks at 13.4 and -7.4.
void PlayerShow::PositionOffScreen() {
  const engine::Camera* camera = engine::Camera::main();
  const float right = camera ? camera->ViewportToWorldPoint({1.0f, 0.5f, 0.0f}).x : 5.4f;
  const engine::Vector3 at = transform().position();
  if (rightPosition) rightPosition->SetPosition({right + horizontalOffset, at.y, at.z});
  if (leftPosition) leftPosition->SetPosition({-horizontalOffset * 0.25f - right, at.y, at.z});
}

// While startAnimation_ is set this does nothing, even if initStatue has put the state back to
// None; close the story first to restart it.
void PlayerShow::MainSceneAnimation() {
  if (startAnimation_) return;
  startAnimation_ = true;
  SetState(State::ShowInWalk);
}

// The state keeps its value, but Update and PlayerEntry ignore it while startAnimation_ is false.
void PlayerShow::MainSceneAnimationClose() {
  startAnimation_ = false;
  if (playerSkeleton_ && playerSkeleton_->state()) playerSkeleton_->state()->SetEmptyAnimation(0, 0.0f);
  entry = {};
}

void PlayerShow::SetState(State state) {
  currentState_ = state;
  _isAnimating = false;
}

void PlayerShow::PlayEnemyAnimate(std::string_view animationName, bool isLoop) {
  if (enemySkeleton_ && enemySkeleton_->state()) enemySkeleton_->state()->SetAnimation(0, animationName, isLoop);
}

// Keeps the track entry so that ShowOutwalk can change its playback speed.
void PlayerShow::PlayPlayerAnimate(std::string_view animationName, bool isLoop) {
  if (!playerSkeleton_ || !playerSkeleton_->state()) return;
  entry = playerSkeleton_->state()->SetAnimation(0, animationName, isLoop);
}

void PlayerShow::PlayWaterFlowEffect() { SwitchWaterEffect("idle"); }

void PlayerShow::SwitchWaterEffect(std::string_view animationName) {
  if (!waterObj) return;
  waterObj->SetActive(true);
  if (waterSkeleton_ && waterSkeleton_->state()) waterSkeleton_->state()->SetAnimation(0, animationName, true);
}

void PlayerShow::StopWaterFlowEffect() {
  if (waterObj) waterObj->SetActive(false);
}

void PlayerShow::Update() {
  if (!startAnimation_) return;
  const float dt = engine::Time::deltaTime();
  engine::Transform& self = transform();
  const bool first = !_isAnimating;
  // Set before the switch: a SetState inside a case clears the flag again, and setting it
  // afterwards would skip the next state's set-up.
  _isAnimating = true;
  switch (currentState_) {
    case State::ShowInWalk: {
      if (first) PlayPlayerAnimate("c_jing_1", true);
      engine::Vector3 p = self.position();
      p.x -= speedRate * dt;
      self.SetPosition(p);
      if (p.x <= 0.0f) SetState(State::ShowInwash);
      break;
    }
    case State::ShowInwash:
      if (first) {
        if (enemyObj) {
          const engine::Vector3 e = enemyObj->transform().position();
          const float right = rightPosition ? rightPosition->position().x : 10.0f;
          // Parks the mosquito 5 units beyond the right mark, at 18.4 for a mark at 13.4, ready
          // for its flight in Bathing4.
          enemyObj->transform().SetPosition({right + 5.0f, e.y, e.z});
        }
        const engine::Vector3 p = self.position();
        // Removes the walk's overshoot: at 2 units per second and 0.02 s per frame it can pass 0
        // by nearly 0.04.
        self.SetPosition({0.0f, p.y, p.z});
        PlayPlayerAnimate("c_jing_2", false);
        PlayWaterFlowEffect();
      }
      break;  // the end of "c_jing_2" moves on (PlayerEntry)
    case State::Bathing1:
    case State::Bathing2:
    case State::Bathing3: {
      if (first) {
        static constexpr const char* kStages[] = {"idle_xizao1", "idle_xizao2", "idle_xizao3"};
        // Relies on the bath states having consecutive values: Bathing2 gives 13 - 12 = 1 and
        // plays "idle_xizao2". The step below relies on it too, as Bathing3 leads to 14 + 1 = 15,
        // Bathing4.
        const int stage = static_cast<int>(currentState_) - static_cast<int>(State::Bathing1);
        PlayPlayerAnimate(kStages[stage], true);
        _currentBathStatue = stage + 1;
      }
      _timer += dt;
      // Time beyond the limit is dropped, not carried into the next stage.
      if (_timer > timLimit) {
        _timer = 0.0f;
        SetState(static_cast<State>(static_cast<int>(currentState_) + 1));
      }
      break;
    }
    case State::Bathing4:
      if (first) {
        PlayPlayerAnimate("idle_xizao4", true);
        _currentBathStatue = 4;
        PlayEnemyAnimate("idle", true);
        if (enemyObj && enemyPosition) {
          engine::Ref<PlayerShow> me(this);
          // The flight takes 4 seconds, and the story may be closed meanwhile, so the callback
          // checks the flag and the state before moving on.
          engine::Tweens::Move(enemyObj->transform(), enemyPosition->position(), 4.0f).OnComplete([me] {
            if (me && me->startAnimation_ && me->currentState_ == State::Bathing4) me->SetState(State::ShowOutbit);
          });
        } else {
          // With no flight to wait for, nothing else would end this state.
          SetState(State::ShowOutbit);
        }
      }
      break;
    case State::ShowOutbit:
      if (first) {
        if (enemyObj && enemyPosition) enemyObj->transform().SetPosition(enemyPosition->position());
        const engine::Vector3 p = self.position();
        self.SetPosition({0.0f, p.y, p.z});
        PlayPlayerAnimate("chu_3", false);
        SwitchWaterEffect("idle2");
        PlayEnemyAnimate("SY", false);
      }
      break;  // the end of "chu_3" moves on (PlayerEntry)
    case State::ShowOutwalk: {
      if (first) {
        PlayPlayerAnimate("chu_2", true);
        // Goes with the doubled speed below; set back to 1 when the run ends or the component is
        // disabled.
        if (entry) entry->timeScale = 2.0f;
        PlayEnemyAnimate("SY3", true);
        WaterStepPool();
        _timer = 0.0f;
      }
      _timer += dt;
      // At most one footprint appears per frame, however long the frame was.
      if (_timer > kStepInterval) {
        WaterStepPool();
        _timer = 0.0f;
      }
      engine::Vector3 p = self.position();
      p.x -= 2.0f * speedRate * dt;
      self.SetPosition(p);
      // Without a mosquito the character's own x stands in, so the exit test depends on the
      // character alone.
      float enemyX = p.x;
      if (enemyObj) {
        engine::Vector3 e = enemyObj->transform().position();
        e.x -= speedRate * dt;
        enemyObj->transform().SetPosition(e);
        enemyX = e.x;
      }
      const float left = leftPosition ? leftPosition->position().x : -10.0f;
      // Both must be past the mark. At the default speedRate the character covers 4 units per
      // second and the mosquito 2, so from 0 the character reaches -7.4 in about 1.85 s and keeps
      // running until the mosquito is out too.
      if (p.x <= left && enemyX <= left) {
        const float right = rightPosition ? rightPosition->position().x : 10.0f;
        self.SetPosition({right, p.y, p.z});
        if (entry) entry->timeScale = 1.0f;
        _currentBathStatue = 0;
        SetState(State::ShowInWalk);
      }
      break;
    }
    case State::None:
      break;
  }
}

// Chains "SY2" to the "SY" that ShowOutbit starts. The end of "SY2" fails the name test, so the
// chain stops there.
void PlayerShow::EnemyEntry(engine::TrackEntry& e) {
  // Only the bite leads on; the mosquito's other completions change nothing.
  if (e.animationName() != "SY") return;
  engine::Log::Info("111111111111111");
  PlayEnemyAnimate("SY2", false);
}

// The only way out of ShowInwash and ShowOutbit: the names must match those Update plays, or the
// story stalls. Checking the state as well keeps a late completion from pulling the story back.
void PlayerShow::PlayerEntry(engine::TrackEntry& e) {
  if (!startAnimation_) return;
  if (e.animationName() == "c_jing_2" && currentState_ == State::ShowInwash) {
    _timer = 0.0f;
    SetState(State::Bathing1);
  } else if (e.animationName() == "chu_3" && currentState_ == State::ShowOutbit) {
    SetState(State::ShowOutwalk);
  }
}

// Reuses the footprint that has waited longest. An empty pool makes a new one, so poolSize is a
// starting stock and not a limit.
engine::GameObject* PlayerShow::GetWaterStep() {
  while (!waterStepPool.empty()) {
    engine::Ref<engine::GameObject> step = waterStepPool.front();
    waterStepPool.pop_front();
    if (!step) continue;  // destroyed with the map: skip it
    step->SetActive(true);
    return step.Get();
  }
  if (!waterStepTemplate.IsSet()) return nullptr;
  engine::GameObject* step = waterStepTemplate.Instantiate(scene(), &transform());
  if (step) step->SetActive(true);
  return step;
}

// Return a footprint once per use: the pool is not searched for it, and a duplicate entry would be
// handed out twice.
void PlayerShow::ReturnWaterStep(engine::GameObject* obj) {
  if (!obj) return;
  // Also drops entries whose footprint was destroyed while it was showing.
  std::erase_if(activeSteps_, [obj](const engine::Ref<engine::GameObject>& r) { return !r || r.Get() == obj; });
  obj->SetActive(false);
  waterStepPool.emplace_back(obj);
}

void PlayerShow::InitWaterStepPool() {
  if (!waterStepTemplate.IsSet()) return;
  engine::Transform* parent = waterSteps ? &waterSteps->transform() : &transform();
  for (int32_t i = 0; i < poolSize; ++i) {
    engine::GameObject* step = waterStepTemplate.Instantiate(scene(), parent);
    if (!step) return;
    step->SetActive(false);
    waterStepPool.emplace_back(step);
  }
}

// With the default durations a footprint lives 0.5 + 1.0 + 0.5 = 2 s and one appears about every
// 0.5 s, so around four show at once.
void PlayerShow::WaterStepPool() {
  engine::GameObject* step = GetWaterStep();
  if (!step) return;
  // Under WaterSteps the print stays on the floor while the character runs on. Position and scale
  // are set afterwards, so the scale is relative to the new parent.
  if (waterSteps) step->transform().SetParent(&waterSteps->transform(), true);
  step->transform().SetPosition(footPos ? footPos->position() : transform().position());
  step->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
  activeSteps_.emplace_back(step);
  StartRoutine(PlayWaterStepSequence(engine::Ref<engine::GameObject>(step), animationNames, durations));
}

// The parameters are taken by value because the routine outlives the call that starts it. A name
// without a matching duration waits 0 seconds.
engine::Routine PlayerShow::PlayWaterStepSequence(engine::Ref<engine::GameObject> waterStep,
                                                  std::vector<std::string> names, std::vector<float> times) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (!waterStep) co_return;
    if (auto* skeleton = waterStep->GetComponentInChildren<engine::SkeletonAnimation>(); skeleton && skeleton->state())
      skeleton->state()->SetAnimation(0, names[i], false);
    co_await engine::WaitForSeconds(i < times.size() ? times[i] : 0.0f);
  }
  if (waterStep) ReturnWaterStep(waterStep.Get());
}

// Closes the story as MainSceneAnimationClose does, and also ends what runs outside Update:
// handlers, the mosquito's tween and the footprints.
void PlayerShow::OnDisable() {
  Unsubscribe();
  if (entry) entry->timeScale = 1.0f;
  startAnimation_ = false;
  if (playerSkeleton_ && playerSkeleton_->state()) playerSkeleton_->state()->SetEmptyAnimation(0, 0.0f);
  entry = {};
  if (enemyObj) engine::Tweens::Kill(&enemyObj->transform());
  // Deactivation ends the footprints' routines: they go back to the pool at once
  // rather than stay on the floor half played.
  std::vector<engine::Ref<engine::GameObject>> steps;
  // ReturnWaterStep erases from activeSteps_, so the loop walks a separate list that those
  // erasures cannot disturb.
  steps.swap(activeSteps_);
  for (const auto& step : steps)
    if (step) ReturnWaterStep(step.Get());
}

void PlayerShow::OnDestroy() { Unsubscribe(); }
