// TemplateRef: a component field that names another template by catalogue address, to
// be instantiated later (a spawner's drop, a panel's item). When a template sets the
// field, the referenced template is loaded right away and kept with the field, so a
// later Instantiate needs no file access and cannot fail for a missing file; a
// TemplateRef made in code from an address loads on its first Instantiate.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/assets/asset.h"
#include "engine/math/vector3.h"

namespace engine {

class GameObject;
class Scene;
class Transform;

class TemplateRef {
 public:
  TemplateRef() = default;
  explicit TemplateRef(std::string address) : address_(std::move(address)) {}
  TemplateRef(std::string address, std::shared_ptr<const Asset> asset)
      : address_(std::move(address)), asset_(std::move(asset)) {}

  const std::string& address() const { return address_; }
  bool IsSet() const { return !address_.empty(); }
  /// The loaded template, or null when not loaded yet.
  const std::shared_ptr<const Asset>& asset() const { return asset_; }

  /// A new copy of the template (see Templates::Instantiate); nullptr on error, logged.
  GameObject* Instantiate(Scene& scene, Transform* parent = nullptr,
                          std::optional<Vector3> worldPosition = std::nullopt) const;

  bool operator==(const TemplateRef& other) const { return address_ == other.address_; }

 private:
  std::string address_;
  mutable std::shared_ptr<const Asset> asset_;
};

}  // namespace engine
