// FieldReader: what a field's reader sees while a template sets a component's fields.
// It knows the JSON path of the value being read (for error messages), records the
// first error, and hands out the two things that need the whole template: object
// references by name path (resolved once the tree exists) and template references by
// address. Implemented by the TemplateInstantiator; field codecs and custom field
// readers (ComponentTypeBuilder::Custom) call it.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class TemplateRef;

class FieldReader {
 public:
  virtual ~FieldReader() = default;

  /// JSON pointer of the value being read, e.g. "/components/0/fields/speed".
  const std::string& path() const { return path_; }
  /// Records an error about the value at path(); returns false so readers can
  /// `return reader.Fail(...)`.
  bool Fail(std::string message);
  /// "expected <what>, got <a description of value>".
  bool Expected(std::string_view what, const nlohmann::json& value);
  bool failed() const { return failed_; }
  const std::string& errorPath() const { return errorPath_; }
  const std::string& errorMessage() const { return errorMessage_; }

  /// Descends into an array element or object key for the duration of a scope.
  class Scope {
   public:
    Scope(FieldReader& reader, std::string_view key);
    Scope(FieldReader& reader, size_t index);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    FieldReader& reader_;
    size_t oldSize_;
  };

  /// Asks for the object at `namePath` (relative to the root of the template the value
  /// belongs to; "" or "." is that root) once the whole tree exists. `assign` receives
  /// it and returns an error text, or "" when it took the object.
  virtual void DeferReference(std::string namePath, std::function<std::string(GameObject&)> assign) = 0;
  /// Loads the template at `address` into `out`; false (with the error recorded) when
  /// the address is unknown or the template cannot be loaded.
  virtual bool ResolveTemplate(const std::string& address, TemplateRef& out) = 0;

  /// "a string", "a number", "an object", "null", ...
  static std::string Describe(const nlohmann::json& value);
  /// A JSON pointer segment ('~' and '/' escaped).
  static std::string Escape(std::string_view key);

 protected:
  void SetPath(std::string path) { path_ = std::move(path); }
  void ClearError() {
    failed_ = false;
    errorPath_.clear();
    errorMessage_.clear();
  }

 private:
  std::string path_;
  bool failed_ = false;
  std::string errorPath_;
  std::string errorMessage_;
};

}  // namespace engine
