// FieldReader: what a field's reader sees while a template sets a component's fields.
// It is a JsonReader (the JSON pointer of the value being read, the typed reads and
// the error policy of every JSON file) that also hands out the two things that need
// the whole template: object references by name path (resolved once the tree exists)
// and template references by address. Implemented by the TemplateInstantiator; field codecs and custom field
// readers (ComponentTypeBuilder::Custom) call it.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/io/json_reader.h"

namespace engine {

struct Asset;
class GameObject;
class TemplateRef;

class FieldReader : public JsonReader {
 public:
  /// Errors are not logged one by one: the instantiator logs the first one with the
  /// nested template it happened in.
  FieldReader() : JsonReader("<template>", /*logErrors=*/false) {}

  /// Asks for the object at `namePath` (relative to the root of the template the value
  /// belongs to; "" or "." is that root) once the whole tree exists. `assign` receives
  /// it and returns an error text, or "" when it took the object.
  virtual void DeferReference(std::string namePath, std::function<std::string(GameObject&)> assign) = 0;
  /// Loads the template at `address` into `out`; false (with the error recorded) when
  /// the address is unknown or the template cannot be loaded.
  virtual bool ResolveTemplate(const std::string& address, TemplateRef& out) = 0;

  /// A value shared by name within one instantiation (a physics material defined once
  /// and named again by other colliders): the slot for key, empty until a reader fills
  /// it. Keys are "<kind>:<name>".
  std::shared_ptr<void>& SharedSlot(const std::string& key) { return shared_[key]; }

  /// Loads the JSON asset at a catalogue address (a drawing, a material) and parses it
  /// when it is a text asset; false with the error recorded at the current path.
  bool LoadJsonAsset(const std::string& address, std::string_view what, std::shared_ptr<const Asset>& out);

 private:
  std::map<std::string, std::shared_ptr<void>, std::less<>> shared_;
};

}  // namespace engine
