#include "game/manager/singleton.h"

#include "engine/templates/component_registry.h"

std::string SingletonRun::TypeName(const std::type_info& type) {
  std::string name = engine::ComponentRegistry::NameOf(type);
  // An unregistered type comes back as its C++ name; keep only the last part.
  const auto colon = name.rfind(':');
  if (colon != std::string::npos) name = name.substr(colon + 1);
  return name;
}
