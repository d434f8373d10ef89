/*
 * Moves a water graphic between two marks and turns it while the flow flag is set. Start finds the
 * parts under "Mask" and derives the travel; consumeWater and increaseWater pass signed shares of
 * that travel to Move, which limits the result.
 */
#include "game/water/shower_head_water.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/scene/game_object.h"

void ShowerHeadWater::Start() {
  // Move may have run this already; a second pass would set isWaterShow again after
  // waterSpawnComplete cleared it.
  if (started_) return;
  started_ = true;
  if (engine::Transform* mask = transform().Find("Mask")) {
    engine::Transform* water = mask->Find("Water");
    engine::Transform* end = mask->Find("WaterEnd");
    engine::Transform* top = mask->Find("WaterTop");
    _waterRoot = water ? &water->gameObject() : nullptr;
    _waterEnd = end ? &end->gameObject() : nullptr;
    _waterTop = top ? &top->gameObject() : nullptr;
    // With WaterEnd at y -1.5 and WaterTop at -0.5 the travel is 1, so a fraction of 0.1 moves the
    // graphic 0.1 units.
    if (end && top) moveDuration = std::fabs(end->localPosition().y) - std::fabs(top->localPosition().y);
  }
  isWaterShow = true;
}

void ShowerHeadWater::Update() {
  if (!isWaterShow || !_waterRoot) return;
  engine::Transform& t = _waterRoot->transform();
  t.SetLocalRotation(t.localRotation() + _rotateStep * _rotateSpeedRate * engine::Time::deltaTime());
}

void ShowerHeadWater::Move(float dy) {
  // The source may emit in the gauge's first frame, before its Start ran.
  Start();
  if (!_waterRoot) return;
  engine::Transform& t = _waterRoot->transform();
  engine::Vector3 p = t.localPosition();
  p.y += dy;
  if (_waterEnd && p.y < _waterEnd->transform().localPosition().y) p.y = _waterEnd->transform().localPosition().y;
  if (_waterTop && p.y > _waterTop->transform().localPosition().y) p.y = _waterTop->transform().localPosition().y;
  t.SetLocalPosition(p);
}

void ShowerHeadWater::consumeWater(float fraction) { Move(-moveDuration * fraction); }
void ShowerHeadWater::increaseWater(float fraction) { Move(moveDuration * fraction); }
