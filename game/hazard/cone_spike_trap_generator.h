// ConeSpikeTrapGenerator: a row of cone spikes whose colliders are made on the trap's
// first frame: each spike is a stack of segmentsPerSpike boxes narrowing from
// baseWidth to tipWidth, children named "Spike_i_Segment_j". The segments take the
// trap's layer and tag ("pit"), so a character touching any of them dies as on the trap.
#pragma once

#include <memory>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class BoxCollider2D;
class PhysicsMaterial2D;
}  // namespace engine

class ConeSpikeTrapGenerator : public engine::Component {
 public:
  int32_t spikeCount = 10;
  float gapSize = 0.1f;
  /// Width of the trap's outline in a debug drawing.
  float trapWidth = 5.0f;
  float spikeHeight = 0.5f;
  float baseWidth = 0.3f;
  float tipWidth = 0.05f;
  int32_t segmentsPerSpike = 3;
  float xOffset = 0.0f;
  float yOffset = 0.0f;
  bool isTrigger = false;
  std::shared_ptr<engine::PhysicsMaterial2D> physicsMaterial;
  bool showGizmos = true;
  engine::Color gizmoColor = engine::Color{1.0f, 0.0f, 0.0f, 1.0f};

  /// One list of box colliders per spike, base first.
  std::vector<std::vector<engine::Ref<engine::BoxCollider2D>>> generatedColliders;

  void GenerateSpikeColliders();
  /// Local x of each spike's base centre: a row centred on the trap.
  std::vector<float> CalculateSpikePositions() const;
  void ClearColliders();
  /// World position of a spike's tip; zero for an index outside the row.
  engine::Vector3 GetSpikeTipPosition(int spikeIndex) const;

  void Start() override;
};
