/*
 * Leads the entry points into one local Run, which gives each call a fresh TemplateInstantiator
 * and stores its error text. Text is parsed and addresses are loaded beforehand; a failure there
 * goes through Refuse, so it is logged and recorded too. The error slot is shared by all calls,
 * and a success overwrites it with an empty string.
 */
#include "engine/templates/templates.h"

#include "engine/assets/asset_loader.h"
#include "engine/core/log.h"
#include "engine/io/json_reader.h"
#include "engine/templates/template_instantiator.h"

namespace engine {

namespace {
// Created on first use. LastError returns a reference to this string, so a caller that wants to
// keep the text across another instantiation has to copy it.
std::string& LastErrorSlot() {
  static std::string error;
  return error;
}

GameObject* Run(Scene& scene, const nlohmann::json& tree, const std::string& file, const std::string& address,
                Transform* parent, std::optional<Vector3> worldPosition) {
  TemplateInstantiator instantiator(scene);
  GameObject* root = instantiator.Run(tree, file, address, parent, worldPosition);
  LastErrorSlot() = instantiator.error();
  return root;
}

// For failures before an instantiator exists; Run does no logging because
// TemplateInstantiator::Run has done it.
GameObject* Refuse(std::string error) {
  Log::Error(error);
  LastErrorSlot() = std::move(error);
  return nullptr;
}
}  // namespace

const std::string& Templates::LastError() { return LastErrorSlot(); }

GameObject* Templates::Instantiate(Scene& scene, const AssetHandle& handle, Transform* parent,
                                   std::optional<Vector3> worldPosition) {
  const Asset* asset = handle.asset();
  if (!asset) {
    // A released handle is ruled out first, then an unfinished load; error() is read only when
    // neither applies.
    return Refuse(fmt::format("Template '{}' cannot be instantiated: its load {}", handle.address(),
                              !handle.IsValid()  ? "was released"
                              : !handle.IsDone() ? "has not completed"
                                                 : "failed: " + handle.error()));
  }
  return Instantiate(scene, *asset, parent, worldPosition);
}

GameObject* Templates::Instantiate(Scene& scene, const Asset& asset, Transform* parent,
                                   std::optional<Vector3> worldPosition) {
  if (asset.kind == AssetKind::Json) return Run(scene, asset.json, asset.file, asset.address, parent, worldPosition);
  // A text asset is parsed anew on each call into a local tree, and the asset itself stays
  // unchanged.
  JsonReader parser(asset.file, /*logErrors=*/false);
  nlohmann::json tree;
  if (!parser.Parse(asset.text, tree)) return Refuse(parser.FirstError());
  return Run(scene, tree, asset.file, asset.address, parent, worldPosition);
}

GameObject* Templates::InstantiateJson(Scene& scene, const nlohmann::json& tree, std::string_view fileName,
                                       Transform* parent, std::optional<Vector3> worldPosition) {
  // The address is left empty, so the self-nesting check passes over this tree's frame.
  return Run(scene, tree, std::string(fileName), {}, parent, worldPosition);
}

GameObject* Templates::InstantiateText(Scene& scene, std::string_view text, std::string_view fileName,
                                       Transform* parent, std::optional<Vector3> worldPosition) {
  JsonReader parser(std::string(fileName), /*logErrors=*/false);
  nlohmann::json tree;
  if (!parser.Parse(text, tree)) return Refuse(parser.FirstError());
  return Run(scene, tree, std::string(fileName), {}, parent, worldPosition);
}

GameObject* Templates::InstantiateAddress(Scene& scene, std::string_view address, Transform* parent,
                                          std::optional<Vector3> worldPosition) {
  std::string error;
  // The local pointer holds the asset while the tree is built from it.
  auto asset = AssetLoader::Instance().LoadNow(address, error);
  if (!asset) return Refuse(fmt::format("Template '{}' cannot be instantiated: {}", address, error));
  return Instantiate(scene, *asset, parent, worldPosition);
}

}  // namespace engine
