/*
 * Turns one JSON tree into live objects inside a scene batch. Run pushes a frame for the top
 * template, then BuildNode recurses through children and nested templates, creating an object
 * before applying its keys, components and children. References met on the way are queued with the
 * frame's root, file and path, and resolved after the walk. A failing step returns false or null
 * up the call chain, and Run destroys the tree from the first object created. The frame stack, the
 * queue and the recorded error are members that Run does not reset, so an instance serves one Run.
 */
#include "engine/templates/template_instantiator.h"

#include <algorithm>

#include "engine/assets/asset_loader.h"
#include "engine/core/log.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "engine/templates/component_registry.h"
#include "engine/templates/field_codec.h"
#include "engine/templates/template_ref.h"

namespace engine {

namespace {
using nlohmann::json;

bool IsComment(const std::string& key) { return !key.empty() && key[0] == '_'; }

// Bounds of an object's pose in a template: far beyond any level, and small enough
// that what is built from it (collider shapes, masses) stays finite.
constexpr double kMaxCoordinate = 1.0e6;  // world units
constexpr double kMaxDegrees = 1.0e6;
// The limit is applied to both signs, so zero and negative scales are accepted.
constexpr double kMaxScale = 1.0e4;
}  // namespace

GameObject* TemplateInstantiator::Run(const json& tree, const std::string& file, const std::string& address,
                                      Transform* parent, std::optional<Vector3> worldPosition) {
  stack_.push_back({address, file, {}, nullptr});
  SetPath("");
  // From here on each path has to reach one of the two EndBatch calls; no guard object closes the
  // batch, so an early return added in between would leave it open.
  scene_.BeginBatch();
  GameObject* root = BuildNode(tree, parent);
  if (!root || failed()) CaptureError();
  // The result can be ignored because ResolveReferences writes its failure straight into error_,
  // which is tested next.
  if (error_.empty()) ResolveReferences();
  if (!error_.empty()) {
    // Nothing was awoken yet, so removing the tree runs no component code.
    if (createdRoot_) scene_.DestroyImmediate(createdRoot_);
    // The batch is closed on failure too, with null because no tree is left to awaken.
    scene_.EndBatch(nullptr);
    Log::Error(error_);
    return nullptr;
  }
  // Set after the template's own position, which it replaces, and before EndBatch, so that Awake
  // already sees the final place.
  if (worldPosition) root->transform().SetPosition(*worldPosition);
  scene_.EndBatch(root);
  return root;
}

// Must run while the failing template's frame is still on top, as file and context come from it.
// The first captured error wins: after BuildNested has captured one, the call in Run changes
// nothing. A bad scale in a nested wall.json reads "wall.json: /scale: <message> (in template
// 'Wall' at level.json: /children/2)".
void TemplateInstantiator::CaptureError() {
  if (!error_.empty() || !failed()) return;
  const Frame& top = stack_.back();
  error_ = fmt::format("{}: {}: {}{}", top.file, errorPath().empty() ? "/" : errorPath(), errorMessage(), top.context);
}

// The first object of the whole run is remembered for the cleanup in Run; the first one created
// while a frame is on top becomes the root from which that frame's references are looked up.
GameObject* TemplateInstantiator::CreateObject(std::string name, Transform* parent) {
  GameObject* go = scene_.CreateGameObject(std::move(name), parent);
  if (!createdRoot_) createdRoot_ = go;
  if (!stack_.back().root) stack_.back().root = go;
  return go;
}

// Runs before the node's own object is created. BuildNode passes nested = false only for nodes
// without "template", so "overrides" on a plain object is reported as an unknown key.
bool TemplateInstantiator::CheckKeys(const json& node, bool nested) {
  static const std::vector<std::string> plain = {"name",     "tag",   "layer",      "active",  "position",
                                                 "rotation", "scale", "components", "children"};
  for (const auto& [key, value] : node.items()) {
    if (IsComment(key) || std::find(plain.begin(), plain.end(), key) != plain.end()) continue;
    if (nested && (key == "template" || key == "overrides")) continue;
    // Entering the key's scope first makes the recorded path end in the offending key, as in
    // /children/0/colour.
    Scope scope(*this, key);
    return Fail(fmt::format("unknown key '{}'", key));
  }
  return true;
}

// The depth limit adds open frames to running BuildNode calls. The top object is checked with 1 +
// 0 and its plain child with 1 + 1. If that child is a nested template, the template's root is
// checked with 2 + 2, since nesting costs a frame and a second BuildNode call.
GameObject* TemplateInstantiator::BuildNode(const json& node, Transform* parent) {
  // Nested templates each stay within the parse limit, but may stack up; a tree built
  // in code was never parsed at all.
  if (stack_.size() + static_cast<size_t>(objectDepth_) > static_cast<size_t>(kMaxDepth)) {
    Fail(fmt::format("objects nested deeper than {} levels", kMaxDepth));
    return nullptr;
  }
  // Lowers objectDepth_ on every return below, so siblings start from the same depth.
  struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
  } guard(objectDepth_);
  if (!node.is_object()) {
    Expected("an object", node);
    return nullptr;
  }
  // Decided before the key check because a nested node allows more keys; BuildNested runs its own
  // check.
  if (node.contains("template")) return BuildNested(node, parent);
  if (!CheckKeys(node, false)) return nullptr;
  std::string name = "GameObject";
  if (auto it = node.find("name"); it != node.end()) {
    Scope scope(*this, "name");
    if (!FieldCodec<std::string>::Read(*it, name, *this)) return nullptr;
  }
  GameObject* go = CreateObject(std::move(name), parent);
  // A failure here leaves a half-built object in the scene. That is left to Run, which removes the
  // whole tree at once.
  if (!ApplyObjectKeys(node, *go) || !AddComponents(node, *go) || !BuildChildren(node, *go)) return nullptr;
  return go;
}

// Builds the named template in a frame of its own, then returns to the outer frame and lays this
// node's keys over the finished root.
GameObject* TemplateInstantiator::BuildNested(const json& node, Transform* parent) {
  if (!CheckKeys(node, true)) return nullptr;
  const json& addressValue = node["template"];
  std::string address;
  {
    Scope scope(*this, "template");
    if (!FieldCodec<std::string>::Read(addressValue, address, *this)) return nullptr;
    // Only templates still being expanded are compared, so using one twice side by side is
    // allowed. If A nests B and B nests A, the message shows "A -> B -> A". Trees without an
    // address are skipped.
    for (const Frame& f : stack_) {
      if (!f.address.empty() && f.address == address) {
        std::string chain;
        for (const Frame& g : stack_) {
          if (!g.address.empty()) chain += g.address + " -> ";
        }
        Fail(fmt::format("template '{}' nests itself ({}{})", address, chain, address));
        return nullptr;
      }
    }
  }
  std::shared_ptr<const Asset> asset;
  {
    Scope scope(*this, "template");
    asset = LoadTemplate(address);
    if (!asset) return nullptr;
  }

  // Read after the "template" scope has closed, so it names the object, such as /children/2, and
  // not its template key.
  const std::string outerPath = path();
  // This refers into stack_. The context below is formatted before push_back can move the frames;
  // outer must not be used after that call.
  const Frame& outer = stack_.back();
  // Contexts chain from the inside out: B inside A gives " (in template 'B' at a.json:
  // /children/1) (in template 'A' at level.json: /children/0)".
  stack_.push_back({address, asset->file,
                    fmt::format(" (in template '{}' at {}: {}){}", address, outer.file,
                                outerPath.empty() ? "/" : outerPath, outer.context),
                    nullptr});
  // Paths inside the nested template count from the root of its own file.
  SetPath("");
  GameObject* go = BuildNode(asset->json, parent);
  // The frame stays on the stack here: CaptureError needs it, and the whole run ends with this
  // failure.
  if (!go || failed()) {
    CaptureError();
    return nullptr;
  }
  // Popped before the outer keys are read, so that their errors and references belong to the outer
  // template's file and root.
  stack_.pop_back();
  SetPath(outerPath);

  // The outer template's overrides and additions, in its own scope.
  if (auto it = node.find("name"); it != node.end()) {
    Scope scope(*this, "name");
    std::string name;
    if (!FieldCodec<std::string>::Read(*it, name, *this)) return nullptr;
    go->SetName(std::move(name));
  }
  // Overrides come before additions, so "index" counts just the components the nested template
  // brought along, and "object" cannot reach children added by this node.
  if (!ApplyObjectKeys(node, *go) || !ApplyOverrides(node, *go) || !AddComponents(node, *go) ||
      !BuildChildren(node, *go))
    return nullptr;
  return go;
}

// Caches by address, including the parsed copy of a text asset, so a template used by ten children
// is loaded and parsed once per run. It also serves ResolveTemplate. Failures are not cached.
std::shared_ptr<const Asset> TemplateInstantiator::LoadTemplate(const std::string& address) {
  if (auto it = loaded_.find(address); it != loaded_.end()) return it->second;
  std::string error;
  auto asset = AssetLoader::Instance().LoadNow(address, error);
  if (!asset) {
    Fail(fmt::format("template '{}' cannot be loaded: {}", address, error));
    return nullptr;
  }
  if (asset->kind != AssetKind::Json) {
    // A text asset used as a template is parsed here.
    auto copy = std::make_shared<Asset>(*asset);
    JsonReader parser(asset->file, /*logErrors=*/false);
    if (!parser.Parse(copy->text, copy->json)) {
      Fail(fmt::format("template '{}': {}", address, parser.FirstError()));
      return nullptr;
    }
    asset = std::move(copy);
  }
  loaded_.emplace(address, asset);
  return asset;
}

// A key that is absent leaves the object's value alone. This lets BuildNested use the same method
// to change a finished root.
bool TemplateInstantiator::ApplyObjectKeys(const json& node, GameObject& go) {
  Transform& t = go.transform();
  if (auto it = node.find("tag"); it != node.end()) {
    Scope scope(*this, "tag");
    Tag tag;
    if (!FieldCodec<Tag>::Read(*it, tag, *this)) return false;
    go.SetTag(std::move(tag.name));
  }
  if (auto it = node.find("layer"); it != node.end()) {
    Scope scope(*this, "layer");
    int layer = -1;
    // A name is unknown when its lookup gives a negative index; a number must lie between 0 and
    // kCount - 1.
    if (it->is_string()) {
      layer = Layers::NameToLayer(it->get<std::string>());
      if (layer < 0) return Fail(fmt::format("unknown layer '{}'", it->get<std::string>()));
    } else if (it->is_number()) {
      if (!Read(*it, layer, 0, Layers::kCount - 1)) return false;
    } else {
      return Expected("a layer name or index", *it);
    }
    go.SetLayer(layer);
  }
  if (auto it = node.find("position"); it != node.end()) {
    Scope scope(*this, "position");
    Vector3 p;
    if (!FieldCodec<Vector3>::Read(*it, p, *this) || !detail::CheckRange(p, -kMaxCoordinate, kMaxCoordinate, *this))
      return false;
    t.SetLocalPosition(p);
  }
  if (auto it = node.find("rotation"); it != node.end()) {
    Scope scope(*this, "rotation");
    float degrees = 0.0f;
    if (!Read(*it, degrees, -kMaxDegrees, kMaxDegrees)) return false;
    t.SetLocalRotation(degrees);
  }
  if (auto it = node.find("scale"); it != node.end()) {
    Scope scope(*this, "scale");
    // Ones are the neutral start: [2, 3] gives (2, 3, 1), while the single number 2 gives (2, 2,
    // 2), z included.
    Vector3 s{1.0f, 1.0f, 1.0f};
    if (it->is_number()) {
      float k = 1.0f;
      if (!Read(*it, k, -kMaxScale, kMaxScale)) return false;
      s = {k, k, k};
    } else {
      static const char* const keys[] = {"x", "y", "z"};
      float v[3] = {1.0f, 1.0f, 1.0f};
      if (!detail::ReadNumbers(*it, *this, keys, 2, 3, v, "a scale ([x, y], [x, y, z] or a number)")) return false;
      s = {v[0], v[1], v[2]};
      if (!detail::CheckRange(s, -kMaxScale, kMaxScale, *this)) return false;
    }
    t.SetLocalScale(s);
  }
  if (auto it = node.find("active"); it != node.end()) {
    Scope scope(*this, "active");
    bool active = true;
    if (!FieldCodec<bool>::Read(*it, active, *this)) return false;
    go.SetActive(active);
  }
  return true;
}

bool TemplateInstantiator::AddComponents(const json& node, GameObject& go) {
  auto list = node.find("components");
  if (list == node.end()) return true;
  Scope listScope(*this, "components");
  if (!list->is_array()) return Expected("an array of components", *list);
  for (size_t i = 0; i < list->size(); ++i) {
    Scope itemScope(*this, i);
    const json& item = (*list)[i];
    if (!item.is_object()) return Expected("a component object {\"type\": ..., \"fields\": {...}}", item);
    // Keys are checked before the component is created, so a misspelt "fields" is an error and not
    // a component left at its defaults.
    for (const auto& [key, value] : item.items()) {
      if (IsComment(key) || key == "type" || key == "enabled" || key == "fields") continue;
      Scope scope(*this, key);
      return Fail(fmt::format("unknown key '{}' (a component takes \"type\", \"enabled\" and \"fields\")", key));
    }
    auto typeIt = item.find("type");
    if (typeIt == item.end()) return Fail("a component needs a \"type\"");
    const ComponentType* type = nullptr;
    {
      Scope scope(*this, "type");
      if (!typeIt->is_string()) return Expected("a component type name", *typeIt);
      type = ComponentRegistry::Find(typeIt->get<std::string>());
      if (!type) return Fail(fmt::format("unknown component type '{}'", typeIt->get<std::string>()));
    }
    // Added inside the batch: nothing runs until the whole tree exists.
    Component& c = *go.AddComponentInstance(type->create(), type->name, *type->steps);
    // Without this key the component keeps the enabled state it was constructed with.
    if (auto enabled = item.find("enabled"); enabled != item.end()) {
      Scope scope(*this, "enabled");
      bool value = true;
      if (!FieldCodec<bool>::Read(*enabled, value, *this)) return false;
      c.SetEnabled(value);
    }
    // Fields are read right after their component is added, when later siblings and children do
    // not exist yet. A reader that needs another object therefore has to go through
    // DeferReference.
    if (!ReadFields(item, *type, c)) return false;
  }
  return true;
}

// Writes just the fields that are named. The rest keep their constructed defaults when called from
// AddComponents, or the nested template's values when called from ApplyOverrides.
bool TemplateInstantiator::ReadFields(const json& item, const ComponentType& type, Component& c) {
  auto fields = item.find("fields");
  if (fields == item.end()) return true;
  Scope fieldsScope(*this, "fields");
  if (!fields->is_object()) return Expected("an object of field values", *fields);
  // nlohmann::json keeps object keys sorted, so fields are set in key order, not in the order
  // written in the file.
  for (const auto& [key, value] : fields->items()) {
    if (IsComment(key)) continue;
    Scope scope(*this, key);
    const ComponentField* field = type.FindField(key);
    if (!field) return Fail(fmt::format("{} has no field '{}' (fields: {})", type.name, key, type.FieldList()));
    if (!field->read(c, value, *this)) return false;
  }
  return true;
}

// Entries are applied in array order, so a later one wins when two set the same field of the same
// component.
bool TemplateInstantiator::ApplyOverrides(const json& node, GameObject& nestedRoot) {
  auto list = node.find("overrides");
  if (list == node.end()) return true;
  Scope listScope(*this, "overrides");
  if (!list->is_array()) return Expected("an array of overrides", *list);
  for (size_t i = 0; i < list->size(); ++i) {
    Scope itemScope(*this, i);
    const json& item = (*list)[i];
    if (!item.is_object()) return Expected("an override {\"object\": ..., \"type\": ..., \"fields\": {...}}", item);
    for (const auto& [key, value] : item.items()) {
      if (IsComment(key) || key == "object" || key == "type" || key == "index" || key == "fields" || key == "enabled")
        continue;
      Scope scope(*this, key);
      return Fail(
          fmt::format("unknown key '{}' (an override takes \"object\", \"type\", \"index\", \"enabled\" "
                      "and \"fields\")",
                      key));
    }
    GameObject* target = &nestedRoot;
    if (auto object = item.find("object"); object != item.end()) {
      Scope scope(*this, "object");
      std::string objectPath;
      if (!FieldCodec<std::string>::Read(*object, objectPath, *this)) return false;
      // An empty path and "." both keep the nested root as the target.
      if (!objectPath.empty() && objectPath != ".") {
        Transform* t = nestedRoot.transform().Find(objectPath);
        if (!t) return Fail(fmt::format("the nested template has no object '{}'", objectPath));
        target = &t->gameObject();
      }
    }
    auto typeIt = item.find("type");
    if (typeIt == item.end()) return Fail("an override needs the \"type\" of the component it changes");
    std::string typeName;
    int index = 0;
    {
      Scope scope(*this, "type");
      if (!FieldCodec<std::string>::Read(*typeIt, typeName, *this)) return false;
    }
    if (auto indexIt = item.find("index"); indexIt != item.end()) {
      Scope scope(*this, "index");
      if (!FieldCodec<int>::Read(*indexIt, index, *this)) return false;
    }
    const ComponentType* type = ComponentRegistry::Find(typeName);
    Component* component = nullptr;
    int seen = 0;
    for (const auto& c : target->components()) {
      // The count rises only on a type match, because && skips seen++ otherwise. With Mover,
      // Sprite, Mover and index 1, the first Mover compares 0, Sprite is passed over and the
      // second Mover compares 1 and is taken. A negative index matches nothing and ends in the
      // error below.
      if (c->typeName() == typeName && seen++ == index) {
        component = c.get();
        break;
      }
    }
    // An unregistered type, an absent component and an index past the last match share this
    // message; the number is added only when index is not 0.
    if (!type || !component) {
      Scope scope(*this, "type");
      return Fail(fmt::format("'{}' has no {} component{}", target->name(), typeName,
                              index ? fmt::format(" number {}", index) : std::string()));
    }
    if (auto enabled = item.find("enabled"); enabled != item.end()) {
      Scope scope(*this, "enabled");
      bool value = true;
      if (!FieldCodec<bool>::Read(*enabled, value, *this)) return false;
      component->SetEnabled(value);
    }
    if (!ReadFields(item, *type, *component)) return false;
  }
  return true;
}

bool TemplateInstantiator::BuildChildren(const json& node, GameObject& go) {
  auto list = node.find("children");
  if (list == node.end()) return true;
  Scope listScope(*this, "children");
  if (!list->is_array()) return Expected("an array of child objects", *list);
  for (size_t i = 0; i < list->size(); ++i) {
    Scope itemScope(*this, i);
    // The child is attached through the parent transform, so the returned pointer only tells
    // success from failure.
    if (!BuildNode((*list)[i], &go.transform())) return false;
  }
  return true;
}

void TemplateInstantiator::DeferReference(std::string namePath, std::function<std::string(GameObject&)> assign) {
  // The frame may be popped long before references are resolved, so its root, file and context are
  // copied into the entry. A reference inside an override is queued after the nested frame is
  // popped and so starts from the outer root.
  const Frame& top = stack_.back();
  refs_.push_back({top.root, std::move(namePath), top.file, path(), top.context, std::move(assign)});
}

// Loads without expanding and without the self-nesting check, so a template may hold a field that
// refers to itself.
bool TemplateInstantiator::ResolveTemplate(const std::string& address, TemplateRef& out) {
  auto asset = LoadTemplate(address);
  if (!asset) return false;
  out = TemplateRef(address, std::move(asset));
  return true;
}

// Works from the saved file, path and context, since the reader's current path no longer points at
// the reference. It stops at the first problem, in the order the references were queued.
bool TemplateInstantiator::ResolveReferences() {
  for (PendingRef& ref : refs_) {
    GameObject* target = nullptr;
    if (ref.namePath.empty() || ref.namePath == ".") {
      target = ref.scopeRoot;
    } else if (Transform* t = ref.scopeRoot->transform().Find(ref.namePath)) {
      target = &t->gameObject();
    }
    std::string problem;
    if (!target) {
      problem = fmt::format("reference '{}' names no object of this template (paths start below its root '{}')",
                            ref.namePath, ref.scopeRoot->name());
    } else if (std::string why = ref.assign(*target); !why.empty()) {
      // The text returned by assign continues the sentence: "has no body" becomes "reference
      // 'Arm': the object has no body".
      problem = fmt::format("reference '{}': the object {}", ref.namePath, why);
    }
    if (!problem.empty()) {
      error_ = fmt::format("{}: {}: {}{}", ref.file, ref.jsonPath, problem, ref.context);
      return false;
    }
  }
  return true;
}

}  // namespace engine
