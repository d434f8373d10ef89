/*
 * Builds a row of spikes out of stacked box colliders, each stack narrowing upwards in steps to
 * approximate a cone. Start triggers the build, which clears earlier boxes, asks
 * CalculateSpikePositions for the base centres and fills generatedColliders. Tip lookup uses the
 * same positions but not the boxes, so it also works before the build.
 */
#include "game/hazard/cone_spike_trap_generator.h"

#include <fmt/format.h>

#include "engine/math/mathf.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

void ConeSpikeTrapGenerator::Start() { GenerateSpikeColliders(); }

// Destroys the object of each box collider found below the trap, not just those listed in
// generatedColliders, so a hand-placed child with such a collider goes too.
void ConeSpikeTrapGenerator::ClearColliders() {
  for (engine::BoxCollider2D* box : gameObject().GetComponentsInChildren<engine::BoxCollider2D>(true)) {
    if (&box->gameObject() == &gameObject()) continue;  // the trap itself carries none
    scene().Destroy(&box->gameObject());
  }
  generatedColliders.clear();
}

// Half the row's width is subtracted to centre it. With 10 spikes, base 0.3 and gap 0.1 the row is
// 3.9 wide, so centres run from -1.8 to 1.8 in steps of 0.4. A count of zero or less gives an
// empty list.
std::vector<float> ConeSpikeTrapGenerator::CalculateSpikePositions() const {
  std::vector<float> xs;
  const int n = spikeCount;
  for (int i = 0; i < n; ++i)
    xs.push_back(baseWidth * 0.5f - (baseWidth * static_cast<float>(n) + gapSize * static_cast<float>(n - 1)) * 0.5f +
                 (baseWidth + gapSize) * static_cast<float>(i));
  return xs;
}

void ConeSpikeTrapGenerator::GenerateSpikeColliders() {
  ClearColliders();
  const std::vector<float> xs = CalculateSpikePositions();
  const int s = segmentsPerSpike < 1 ? 1 : segmentsPerSpike;
  const float segmentHeight = spikeHeight / static_cast<float>(s);
  generatedColliders.assign(xs.size(), {});
  for (size_t i = 0; i < xs.size(); ++i) {
    for (int j = 0; j < s; ++j) {
      engine::GameObject* go = scene().CreateGameObject(fmt::format("Spike_{0}_Segment_{1}", i, j), &transform());
      go->SetLayer(gameObject().layer());
      go->SetTag(gameObject().tag());
      go->transform().SetLocalPosition(
          {xs[i] + xOffset, (static_cast<float>(j) + 0.5f) * segmentHeight + yOffset, 0.0f});
      // Width is sampled at the segment's middle: with 3 segments from 0.3 to 0.05, along is 1/6,
      // 1/2 and 5/6, giving about 0.258, 0.175 and 0.092.
      const float along = engine::Mathf::Clamp((static_cast<float>(j) + 0.5f) / static_cast<float>(s), 0.0f, 1.0f);
      auto* box = go->AddComponent<engine::BoxCollider2D>();
      box->SetSize({baseWidth + (tipWidth - baseWidth) * along, segmentHeight});
      box->SetIsTrigger(isTrigger);
      if (physicsMaterial) box->SetSharedMaterial(physicsMaterial);
      generatedColliders[i].push_back(box);
    }
  }
}

engine::Vector3 ConeSpikeTrapGenerator::GetSpikeTipPosition(int spikeIndex) const {
  if (spikeIndex < 0 || spikeIndex >= spikeCount) return {};
  const std::vector<float> xs = CalculateSpikePositions();
  return transform().TransformPoint({xs[static_cast<size_t>(spikeIndex)] + xOffset, yOffset + spikeHeight, 0.0f});
}
