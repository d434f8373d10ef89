/*
 * Carries a level from setup to star rating, driven by events and timed routines. InitLevel stores
 * characters and sources and may redistribute the drop budgets; Start then listens for the
 * barrier, the end of a source and a death. FinishLevel is reached from the end of Countdown or
 * from FinishEarly, and both ask for a picture first. _counting and _countdown keep one countdown
 * alive at a time, while isDie stops later source events from starting another. The picture is
 * taken at the end of a frame, so work that needs it is passed to Capture as a follow-up.
 */
#include "game/level/level.h"

#include <cfenv>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "engine/ui/raw_image.h"
#include "game/character/player.h"
#include "game/manager/event_center.h"
#include "game/manager/game_manager.h"
#include "game/manager/ui_manager.h"
#include "game/ui/level_panel.h"
#include "game/water/water_spawner.h"

// Each source but the last gets its rounded proportion, and the last takes the remainder, so the
// shares add up to total exactly. With total 100 and draws 1, 1, 1 the result is 33, 33, 34; with
// total 10 and draws 1, 3 the first share is 2.5, which rounds to 2, and the last gets 8.
std::vector<int32_t> Level::SplitWater(int32_t total, const std::vector<int32_t>& draws) {
  std::vector<int32_t> shares(draws.size(), 0);
  if (draws.empty()) return shares;
  int32_t sum = 0;
  for (int32_t r : draws) sum += r;
  int32_t given = 0;
  for (size_t k = 0; k + 1 < draws.size(); ++k) {
    // Single precision on purpose, product first: 100 * 1 / 3 = 33.33 gives 33.
    const float share = static_cast<float>(total) * static_cast<float>(draws[k]) / static_cast<float>(sum);
    // lrint rounds in the current mode, which is to nearest with ties to even.
    shares[k] = static_cast<int32_t>(std::lrint(share));
    given += shares[k];
  }
  shares.back() = total - given;
  return shares;
}

// The tests run from best to worst and the first match wins. Water equal to the need is enough: 90
// water, need 90 and no bites gives 3. With 80 water it is 2, and with three bites it is 1 however
// much water arrived.
int32_t Level::RateStars(int32_t water, int32_t bites, float need) {
  if (bites == 0 && need <= static_cast<float>(water)) return 3;
  if (water > 0 && bites < 3) return 2;
  return 1;
}

void Level::InitLevel(std::vector<Player*> players_, std::vector<WaterSpawner*> waterSpawners_, int32_t currentLevel_) {
  players.assign(players_.begin(), players_.end());
  waterSpawners.assign(waterSpawners_.begin(), waterSpawners_.end());
  currentLevel = currentLevel_;
  starLevel = 0;

  // The total has to be read before the split below overwrites maxDrops.
  allWaterVolume = 0;
  for (WaterSpawner* s : waterSpawners_) {
    if (s && s->waterType != WaterType::DirtyWater) allWaterVolume += s->maxDrops;
  }
  // With one or two sources the budgets stay as the map set them.
  if (waterSpawners_.size() < 3) return;
  // Every source takes part, dirty ones included, while the total counts only clean water.
  std::vector<int32_t> draws(waterSpawners_.size());
  // The upper bound is exclusive, so a draw is 1 to 100. A lowest draw of 1 also keeps the sum
  // that SplitWater divides by above zero.
  for (int32_t& r : draws) r = engine::Random::Range(1, 101);
  std::vector<int32_t> shares = SplitWater(allWaterVolume, draws);
  for (size_t k = 0; k < waterSpawners_.size(); ++k) {
    if (waterSpawners_[k]) waterSpawners_[k]->maxDrops = shares[k];
  }
}

void Level::Start() {
  _mainCamera = engine::Camera::main();
  if (EventCenter* ec = EventCenter::Instance()) {
    ec->Subscribe(CustomEventType::CurveBarrierGenerated, this, &Level::StartGaming);
    ec->Subscribe(CustomEventType::WaterSpawnerEnd, this, &Level::WaterSpawnerEnd);
    ec->Subscribe(CustomEventType::Die, this, &Level::DieHandle);
    _subscribed = true;
  }
}

// The subscriptions name this object, so they must go before it does. _subscribed limits this to a
// level whose Start got through, and the quitting test comes before Instance so that the event
// center is not asked for during shutdown.
void Level::OnDestroy() {
  if (!_subscribed || EventCenter::IsQuitting()) return;
  if (EventCenter* ec = EventCenter::Instance()) {
    ec->Unsubscribe(CustomEventType::CurveBarrierGenerated, this, &Level::StartGaming);
    ec->Unsubscribe(CustomEventType::WaterSpawnerEnd, this, &Level::WaterSpawnerEnd);
    ec->Unsubscribe(CustomEventType::Die, this, &Level::DieHandle);
  }
}

// The tagged object found here gives the picture its height in Capture; gravity is switched on for
// the whole list of characters, not just for that one.
void Level::StartGaming(float) {
  engine::GameObject* tagged = scene().FindWithTag("Player");
  _player = tagged ? &tagged->transform() : nullptr;
  for (const engine::Ref<Player>& p : players) {
    if (!p) continue;
    if (auto* body = p->GetComponent<engine::RigidBody2D>()) body->SetGravityScale(1.0f);
  }
}

// Runs at the end of any source and checks them all again: one clean source still short of its
// budget is enough to leave without a countdown.
void Level::WaterSpawnerEnd(float) {
  if (isDie) return;
  for (const engine::Ref<WaterSpawner>& s : waterSpawners) {
    // Dirty sources are never waited for.
    if (s && s->waterType != WaterType::DirtyWater && s->dropsSpawned != s->maxDrops) return;
  }
  // A countdown already running is dropped first; otherwise two routines would lower
  // _remainingTime and each would finish the level.
  StopCountdown();
  _counting = true;
  _countdown = StartRoutine(Countdown());
}

void Level::DieHandle(float) {
  isDie = true;
  StopCountdown();
}

void Level::StopCountdown() {
  if (_counting) StopRoutine(_countdown);
  _countdown = {};
  _counting = false;
}

// One character still bathing is enough to return, so the call made by the last one to finish is
// the one that wins. Empty references do not hold the level up.
void Level::FinishEarly() {
  for (const engine::Ref<Player>& p : players) {
    if (p && !p->isBathFinished) return;
  }
  StopCountdown();
  // Set without a death here: it makes WaterSpawnerEnd return, so sources that run dry afterwards
  // cannot start a countdown and finish the level again.
  isDie = true;
  CaptureScreen();
  FinishLevel();
}

namespace {
// Countdown calls this again before each use instead of keeping the pointer, since the panel may
// be gone after a wait. Null means there is no panel to update, and the countdown goes on without
// it.
LevelPanel* FindLevelPanel() {
  if (UIManager::IsQuitting()) return nullptr;
  UIManager* ui = UIManager::Instance();
  if (!ui || !ui->NormalLayer) return nullptr;
  return ui->NormalLayer->gameObject().GetComponentInChildren<LevelPanel>();
}
}  // namespace

engine::Routine Level::Countdown() {
  engine::Ref<Level> self(this);
  if (LevelPanel* panel = FindLevelPanel()) panel->showAndDisshow(true);
  _remainingTime = countdownDuration;
  // With the default 7 seconds the panel gets 7, 6, 5, 4, 3, 2, 1 and the loop ends after the
  // seventh wait. A duration of 2.5 would show 2.5, 1.5, 0.5 and last three seconds.
  while (_remainingTime > 0.0f) {
    engine::Log::Info("倒计时剩余: {:.1f}秒", _remainingTime);
    if (LevelPanel* panel = FindLevelPanel()) panel->updateCountDownTMP(_remainingTime);
    co_await engine::WaitForSeconds(1.0f);
    _remainingTime -= 1.0f;
  }
  if (LevelPanel* panel = FindLevelPanel()) panel->showAndDisshow(false);
  engine::Log::Info("倒计时结束！");
  // The state is cleared before finishing, so that a later StopCountdown does not try to stop the
  // routine that is just ending.
  _counting = false;
  _countdown = {};
  CaptureScreen();
  FinishLevel();
}

// No follow-up is given. The picture exists after the end of the frame at the earliest, so
// capturedTexture() read straight after this call still returns the earlier one.
void Level::CaptureScreen() { StartRoutine(Capture({})); }

void Level::DisplayAndGet(engine::RawImage* rawImage) {
  // The panel or the level may be destroyed before the frame ends, so the follow-up holds
  // references it can test rather than raw pointers.
  engine::Ref<engine::RawImage> target(rawImage);
  engine::Ref<Level> self(this);
  StartRoutine(Capture([self, target] {
    if (self) self->DisplayImag(target.Get());
  }));
}

void Level::DisplayImag(engine::RawImage* rawImage) {
  if (!_capturedTexture) return;
  if (rawImage) rawImage->SetTexture(_capturedTexture);
  if (GameManager* gm = GameManager::Instance()) gm->OnGameClose();
}

// Renders through a temporary camera, so the main camera's own size and position are never
// touched. The follow-up runs on the failure paths too, so it has to check what was captured.
engine::Routine Level::Capture(std::function<void()> then) {
  co_await engine::WaitForEndOfFrame();
  engine::Camera* main = _mainCamera.Get();
  if (!main) main = engine::Camera::main();
  if (!main) {
    engine::Log::Error("Level picture: no main camera");
    if (then) then();
    co_return;
  }
  engine::GameObject* go = scene().CreateGameObject("TempCaptureCamera");
  auto* cam = go->AddComponent<engine::Camera>();
  cam->CopyFrom(*main);
  // Set after CopyFrom so that captureSize holds whatever the copy brought over.
  cam->SetOrthographicSize(captureSize);
  // Centred on x = 0 whatever the character's x: the level is laid out around it.
  const float y = (_player ? _player->position().y : 0.0f) + captureOffset.y;
  go->transform().SetPosition({captureOffset.x, y, -10.0f});

  engine::Image picture;
  const bool rendered =
      engine::RenderSystem::Of(scene()).RenderCameraToImage(*cam, kCaptureWidth, kCaptureHeight, picture);
  // Only one picture is held: the previous one goes at once.
  _capturedTexture.reset();
  if (rendered) {
    auto texture = std::make_shared<engine::Texture2D>(picture.width, picture.height);
    std::vector<uint8_t>& px = texture->pixels();
    // The rendered image has three bytes per pixel and the texture four, hence the two strides:
    // pixel 2 is read from bytes 6 to 8 and written to bytes 8 to 10, with byte 11 as opaque
    // alpha.
    for (size_t i = 0, n = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height); i < n; ++i) {
      px[i * 4 + 0] = picture.pixels[i * 3 + 0];
      px[i * 4 + 1] = picture.pixels[i * 3 + 1];
      px[i * 4 + 2] = picture.pixels[i * 3 + 2];
      px[i * 4 + 3] = 255;
    }
    texture->MarkDirty();
    _capturedTexture = std::move(texture);
  } else {
    engine::Log::Error("Level picture: the level camera could not be rendered");
  }
  scene().DestroyImmediate(go);
  if (then) then();
}

// Characters are rated as a group, so one's surplus covers another's lack: needs of 50 and 50 with
// 70 and 30 collected give 100 against 100, which is 3 stars without bites.
void Level::FinishLevel() {
  starLevel = 1;
  int32_t water = 0;
  int32_t bites = 0;
  float need = 0.0f;
  for (const engine::Ref<Player>& p : players) {
    if (!p) continue;
    water += p->waterNum;
    bites += p->enemyNum;
    need += p->WaterNeedTotal;
    // Nothing can harm a character of a won level any more.
    p->bitLimit = 999;
    p->isGameVictory = true;
  }
  starLevel = RateStars(water, bites, need);
  engine::Log::Info("{}  waterVolume = {}WaterNeedTotal ={}", starLevel, water, need);
  if (GameManager* gm = GameManager::Instance()) gm->VictoryGame();
}
