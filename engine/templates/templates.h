// Templates: instantiating JSON object trees (levels, panels, characters, effects) into
// a Scene. The entry points game code calls; the work is done by TemplateInstantiator.
//
// A template is one JSON object per scene object (keys starting with '_' are comments):
//   "name"       string (default "GameObject")
//   "tag"        string
//   "layer"      layer name (Layers) or index 0..31
//   "active"     bool (default true)
//   "position"   local position: [x, y], [x, y, z] or {"x", "y", "z"} (world units)
//   "rotation"   local rotation about z, degrees
//   "scale"      local scale: [x, y] (z = 1), [x, y, z] or one number
//   "components" [ {"type": "Mover", "enabled": true, "fields": {"speed": 2}} ]
//                types and fields as registered in the ComponentRegistry; fields not
//                given keep the component's constructed defaults
//   "children"   [ child objects ]
// A child may instead be a nested template: {"template": "Wall", ...} takes the
// template at that catalogue address and may override its root's "name", "tag",
// "layer", "active", "position", "rotation" and "scale", add "components" and
// "children" to it, and change its components' fields:
//   "overrides": [{"object": "Head", "type": "Mover", "index": 0, "enabled": true,
//                  "fields": {"speed": 3}}]
// ("object" is a path below the nested root, default the root itself; "index" picks
// among several components of the type, default the first). Object references
// ({"ref": "Child/Leaf"}) name a path from the root of the template they are written
// in (for overrides and additions: the outer template) and are resolved after the
// whole tree exists.
//
// The tree is built inside Scene::BeginBatch/EndBatch: every field is set and every
// reference resolved before the first Awake; then Awake and OnEnable run over the
// tree in hierarchy order (Start in the next frame, as for any new component).
// Any error (unknown component, field or key, a value of the wrong kind, a number not
// finite or out of range, an unknown layer or tag, an unresolved reference, an unknown
// or invalid nested template, a template that nests itself, text that is not JSON or
// nests deeper than JsonReader::kMaxDepth, objects nested deeper than that across
// nested templates) is logged as "<file>: <JSON path>: <what>" and nothing is left in
// the scene: Instantiate returns nullptr. The engine's own component types are
// registered by RegisterEngineComponents (engine_components.h) and listed, with their
// fields, in assets/README.md.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/asset.h"
#include "engine/assets/asset_handle.h"
#include "engine/math/vector3.h"

namespace engine {

class GameObject;
class Scene;
class Transform;

class Templates {
 public:
  /// Instantiates a loaded template (the first asset of a completed handle). With a
  /// worldPosition the root is moved there (its template rotation and scale stay).
  static GameObject* Instantiate(Scene& scene, const AssetHandle& handle, Transform* parent = nullptr,
                                 std::optional<Vector3> worldPosition = std::nullopt);
  static GameObject* Instantiate(Scene& scene, const Asset& asset, Transform* parent = nullptr,
                                 std::optional<Vector3> worldPosition = std::nullopt);
  /// A tree already in memory; fileName names it in error messages.
  static GameObject* InstantiateJson(Scene& scene, const nlohmann::json& tree, std::string_view fileName,
                                     Transform* parent = nullptr, std::optional<Vector3> worldPosition = std::nullopt);
  /// Template text (parsed here; invalid JSON is a template error naming fileName).
  static GameObject* InstantiateText(Scene& scene, std::string_view text, std::string_view fileName,
                                     Transform* parent = nullptr, std::optional<Vector3> worldPosition = std::nullopt);
  /// Loads the template at a catalogue address synchronously and instantiates it
  /// (tools, tests, start-up scenes; game flow loads with AssetLoader::LoadAsync).
  static GameObject* InstantiateAddress(Scene& scene, std::string_view address, Transform* parent = nullptr,
                                        std::optional<Vector3> worldPosition = std::nullopt);

  /// The error of the last failed instantiation ("" after a success).
  static const std::string& LastError();
};

}  // namespace engine
