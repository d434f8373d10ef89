// Level: runs one level from the moment its map is built until its result is decided.
// The GameManager attaches it to the object "Level" and hands it the map's characters
// and water sources (InitLevel). It then
//   - spreads the level's clean water at random over its sources when there are three
//     or more (SplitWater);
//   - wakes the characters (gravity on) when the player's barrier is generated;
//   - once every clean source has emitted its budget, counts down countdownDuration
//     seconds (scaled time) on the level panel and then wins; a later WaterSpawnerEnd
//     restarts the countdown, so it always counts from the last clean source's end;
//   - wins early when every character has finished bathing (FinishEarly);
//   - rates the win with 1 to 3 stars and hands it to GameManager::VictoryGame;
//   - stops the countdown for good when a character dies (Die);
//   - renders a 720 x 600 picture of the level for the victory panel.
// Without a death the level is never lost: the countdown's end is a win.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class Camera;
class RawImage;
class Text;
class Texture2D;
class Transform;
}  // namespace engine
class Player;
class WaterSpawner;

class Level : public engine::Component {
 public:
  static constexpr int kCaptureWidth = 720;
  static constexpr int kCaptureHeight = 600;

  int32_t starLevel = 0;
  int32_t currentLevel = 0;
  std::vector<engine::Ref<WaterSpawner>> waterSpawners;
  std::vector<engine::Ref<Player>> players;
  /// Clean drops of the level: the clean sources' budgets before the split.
  int32_t allWaterVolume = 0;
  engine::Ref<engine::Text> centerCountDown;  // not used
  /// A character died or the level finished early: the water's end starts no countdown.
  bool isDie = false;
  float countdownDuration = 7.0f;
  /// Half-height of the picture's view, world units.
  float captureSize = 4.44f;
  engine::Vector2 captureOffset{0.0f, 0.0f};

  void InitLevel(std::vector<Player*> players, std::vector<WaterSpawner*> waterSpawners, int32_t currentLevel);
  /// Called by a character that has just finished bathing.
  void FinishEarly();
  void CaptureScreen();
  /// Takes the picture, shows it in rawImage, then closes the level (victory panels).
  void DisplayAndGet(engine::RawImage* rawImage);
  void DisplayImag(engine::RawImage* rawImage);

  /// The budgets after the split of `total` clean drops by the draws r1..rn (each in
  /// 1..100): shares total * rk / R in single precision, rounded half to even, the
  /// last source taking what is left.
  static std::vector<int32_t> SplitWater(int32_t total, const std::vector<int32_t>& draws);
  /// 3 stars without bites and with the water needed, else 2 with some water and fewer
  /// than 3 bites, else 1.
  static int32_t RateStars(int32_t water, int32_t bites, float need);

  bool countdownRunning() const { return _counting; }
  float remainingTime() const { return _remainingTime; }
  const std::shared_ptr<engine::Texture2D>& capturedTexture() const { return _capturedTexture; }

  void Start() override;
  void OnDestroy() override;

  // Event handlers.
  void StartGaming(float value);
  void WaterSpawnerEnd(float value);
  void DieHandle(float value);

 private:
  engine::Routine Countdown();
  engine::Routine Capture(std::function<void()> then);
  void StopCountdown();
  void FinishLevel();

  engine::RoutineHandle _countdown;
  float _remainingTime = 0.0f;
  engine::Ref<engine::Camera> _mainCamera;
  engine::Ref<engine::Transform> _player;
  std::shared_ptr<engine::Texture2D> _capturedTexture;
  bool _subscribed = false;
  bool _counting = false;
};
