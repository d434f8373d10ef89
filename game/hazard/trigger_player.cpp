/*
 * Looks up the drop on the parent once in Start, then sets that drop's flag on contact with the
 * Player layer.
 */
#include "game/hazard/trigger_player.h"

#include "engine/core/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/transform.h"
#include "game/water/water.h"

void TriggerPlayer::Start() {
  // Without a parent nothing is assigned.
  if (engine::Transform* parent = transform().parent()) water = parent->gameObject().GetComponent<Water>();
}

void TriggerPlayer::OnTriggerEnter2D(engine::Collider2D& other) {
  engine::Log::Info(other.gameObject().name());
  if (other.gameObject().layer() != engine::Layers::NameToLayer("Player")) return;
  if (Water* drop = water.Get()) drop->isTrigger = true;
}
