// Builds one template instance (see templates.h for the format): walks the JSON tree,
// creates objects and components through the ComponentRegistry, sets their fields,
// expands nested templates, resolves name-path references once the tree exists, and
// removes everything again when any step fails. One instantiator per instantiation;
// Templates::Instantiate* create them.
#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/math/vector3.h"
#include "engine/templates/field_reader.h"

namespace engine {

class Component;
class GameObject;
class Scene;
struct ComponentType;
class Transform;

class TemplateInstantiator final : public FieldReader {
 public:
  explicit TemplateInstantiator(Scene& scene) : scene_(scene) {}

  /// Builds the tree under parent (nullptr: a new root). `address` is the catalogue
  /// address of the template when it has one (so that it may not nest itself).
  /// Returns the root, or nullptr with error() set and logged.
  GameObject* Run(const nlohmann::json& tree, const std::string& file, const std::string& address, Transform* parent,
                  std::optional<Vector3> worldPosition);
  const std::string& error() const { return error_; }

  void DeferReference(std::string namePath, std::function<std::string(GameObject&)> assign) override;
  bool ResolveTemplate(const std::string& address, TemplateRef& out) override;

 private:
  // One template being expanded: the top one, then each nested one inside it.
  struct Frame {
    std::string address;
    std::string file;
    std::string context;  // " (in template 'Wall' at maps/level1.json: /children/2)" for nested ones
    GameObject* root = nullptr;
  };
  struct PendingRef {
    GameObject* scopeRoot;
    std::string namePath;
    std::string file;
    std::string jsonPath;
    std::string context;
    std::function<std::string(GameObject&)> assign;
  };

  GameObject* BuildNode(const nlohmann::json& node, Transform* parent);
  GameObject* BuildNested(const nlohmann::json& node, Transform* parent);
  GameObject* CreateObject(std::string name, Transform* parent);
  bool ApplyObjectKeys(const nlohmann::json& node, GameObject& go);
  bool AddComponents(const nlohmann::json& node, GameObject& go);
  bool BuildChildren(const nlohmann::json& node, GameObject& go);
  bool ReadFields(const nlohmann::json& item, const ComponentType& type, Component& component);
  /// A nested template's "overrides": field values for components it already has.
  bool ApplyOverrides(const nlohmann::json& node, GameObject& nestedRoot);
  bool CheckKeys(const nlohmann::json& node, bool nested);
  std::shared_ptr<const Asset> LoadTemplate(const std::string& address);
  bool ResolveReferences();
  /// Composes error_ from the reader's first error and the innermost frame.
  void CaptureError();

  Scene& scene_;
  std::vector<Frame> stack_;
  std::vector<PendingRef> refs_;
  std::map<std::string, std::shared_ptr<const Asset>> loaded_;  // nested templates by address
  GameObject* createdRoot_ = nullptr;
  int objectDepth_ = 0;  // BuildNode calls on the stack
  std::string error_;
};

}  // namespace engine
