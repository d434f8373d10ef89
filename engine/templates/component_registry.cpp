/*
 * Holds the component registrations in two maps: one owns each ComponentType under its name, the
 * other points from the C++ type to that same object. Register in the header takes a slot here by
 * name, fills it and adds the type entry, after which lookups by either key reach the same object.
 * Whatever drops or reuses a slot must also clear its type entries.
 */
#include "engine/templates/component_registry.h"

#include <cxxabi.h>

#include <cstdlib>

namespace engine {

const ComponentField* ComponentType::FindField(std::string_view fieldName) const {
  for (const auto& f : fields) {
    if (f.name == fieldName) return &f;
  }
  return nullptr;
}

std::string ComponentType::FieldList() const {
  std::string out;
  for (const auto& f : fields) out += fmt::format("{}{} ({})", out.empty() ? "" : ", ", f.name, f.kind);
  return out.empty() ? "none" : out;
}

std::map<std::string, std::unique_ptr<ComponentType>, std::less<>>& ComponentRegistry::ByName() {
  static std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> map;
  return map;
}

std::map<std::type_index, ComponentType*>& ComponentRegistry::ByType() {
  static std::map<std::type_index, ComponentType*> map;
  return map;
}

ComponentType& ComponentRegistry::Slot(const std::string& name) {
  auto& map = ByName();
  auto it = map.find(name);
  // The ComponentType lives on the heap, so later insertions don't move it. Registering a name
  // again refills the same object: pointers from Find stay valid but show the new fields.
  if (it == map.end()) it = map.emplace(name, std::make_unique<ComponentType>()).first;
  // A name registered again for another C++ type leaves the old type unnamed.
  auto& byType = ByType();
  for (auto t = byType.begin(); t != byType.end();) {
    t = t->second == it->second.get() ? byType.erase(t) : std::next(t);
  }
  return *it->second;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
  auto& map = ByName();
  auto it = map.find(name);
  return it == map.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::Find(const std::type_info& type) {
  auto& map = ByType();
  auto it = map.find(std::type_index(type));
  return it == map.end() ? nullptr : it->second;
}

std::string ComponentRegistry::NameOf(const std::type_info& type) {
  if (const ComponentType* t = Find(type)) return t->name;
  int status = 0;
  // The demangled text is malloc'ed and so is released with free. On failure the pointer is null,
  // which free accepts, and the raw type name is used.
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  return out;
}

std::vector<std::string> ComponentRegistry::TypeNames() {
  std::vector<std::string> out;
  for (const auto& [name, type] : ByName()) out.push_back(name);
  return out;
}

void ComponentRegistry::Unregister(std::string_view name) {
  auto& map = ByName();
  auto it = map.find(name);
  if (it == map.end()) return;
  auto& byType = ByType();
  for (auto t = byType.begin(); t != byType.end();) {
    // Type entries are raw pointers, so they go before the erase below destroys the object. A C++
    // type since registered under another name points elsewhere and keeps its entry.
    t = t->second == it->second.get() ? byType.erase(t) : std::next(t);
  }
  map.erase(it);
}

std::string ComponentTypeNameOf(const std::type_info& type) { return ComponentRegistry::NameOf(type); }

}  // namespace engine
