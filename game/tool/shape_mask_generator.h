// ShapeMaskGenerator: cuts a closed outline (world coordinates, inside its sprite's
// bounds) out of its object's sprite. It paints a mask whose interior has alpha 0 with
// a thin feathered rim, hands it with the source picture to a "Custom/ShapeMask"
// material on the sprite renderer, and builds an edge collider that climbs the left
// side of the sprite's bounds, runs along the outline and comes down the right side.
#pragma once

#include <memory>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/render/texture.h"
#include "engine/physics/edge_collider_2d.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/tool/shape_point.h"

namespace engine {
class GameObject;
class PolygonCollider2D;
}  // namespace engine

class ShapeMaskGenerator : public engine::Component {
 public:
  /// The shader the mask material is built on; registered by RegisterShader.
  static constexpr const char* kShader = "Custom/ShapeMask";
  /// "_MainTex" with its alpha multiplied by "_MaskTex"'s alpha (sampled nearest, same
  /// relative position): the mask's alpha-0 interior becomes a hole.
  static void RegisterShader();

  std::shared_ptr<engine::Texture2D> sourceTexture;
  std::vector<ShapePoint> customShapePoints;
  int textureWidth = 512;
  int textureHeight = 512;
  engine::Color maskColor{1.0f, 1.0f, 1.0f, 1.0f};
  float maskFeather = 5.0f;
  int bezierSegments = 20;
  bool generateCollider = true;
  bool useCompositeCollider = true;
  bool showDebugPoints = true;
  bool showControlPoints = true;

  /// The generated mask (row 0 at the top, as every Texture2D).
  std::shared_ptr<engine::Texture2D> maskTexture;

  void Start() override;

  void GenerateMaskTexture();
  void ApplyMaskToMaterial();
  void GenerateCollider();
  void ClearExistingColliders();
  std::vector<engine::Vector2> GenerateConcaveHull(const std::vector<engine::Vector2>& discretePoints,
                                                   float radius) const;
  engine::PolygonCollider2D* CreateColliderFromHull(engine::GameObject& target,
                                                    const std::vector<engine::Vector2>& hull) const;
  void VisualizeHull(const std::vector<engine::Vector2>& hull) const;

  // The steps, open for tests. Pixels are row-major from the bottom row (y up, as the
  // outline), index x + y * textureWidth.
  /// The mask pixels for sprite bounds of centre c and extents e (no texture made).
  std::vector<engine::Color> GenerateMaskPixels(engine::Vector2 c, engine::Vector2 e);
  std::vector<engine::Vector2> GenerateDiscretePoints() const;
  std::vector<engine::Vector2> GenerateDiscretePointsCollider(const engine::Rect& bounds) const;
  void FillPolygon(const std::vector<engine::Vector2>& points, std::vector<engine::Color>& pixels) const;
  void FeatherEdges(std::vector<engine::Color>& pixels) const;
  static std::vector<engine::Vector2> RemoveDuplicatePoints(const std::vector<engine::Vector2>& points,
                                                            float tolerance);
  static std::vector<engine::Vector2> BallPivotingAlgorithm(const std::vector<engine::Vector2>& convexHull,
                                                            const std::vector<engine::Vector2>& allPoints,
                                                            float ballRadius);
  static std::vector<engine::Vector2> FindPossibleCandidates(engine::Vector2 a, engine::Vector2 b,
                                                             const std::vector<engine::Vector2>& candidatePoints,
                                                             float ballRadius);
  static engine::Vector2 SelectBestCandidate(engine::Vector2 a, engine::Vector2 b,
                                             const std::vector<engine::Vector2>& candidates);
  static bool WillCauseSelfIntersection(const std::vector<engine::Vector2>& hull, int edgeIndex,
                                        engine::Vector2 newPoint);
  static bool DoLinesIntersect(engine::Vector2 a, engine::Vector2 b, engine::Vector2 c, engine::Vector2 d);
  static float PointToLineDistance(engine::Vector2 point, engine::Vector2 lineStart, engine::Vector2 lineEnd);

 private:
  /// World bounds of the object's sprite; false (with the error logged) without one.
  bool SpriteBounds(engine::Rect& out) const;
  void GenerateEageCollider(const std::vector<engine::Vector2>& points);
  static std::vector<engine::Vector2> Sample(const std::vector<ShapePoint>& shape, int segments);
  engine::Ref<engine::EdgeCollider2D> _edge;
};
