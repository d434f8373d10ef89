// JsonReader: the one way the engine reads JSON files (catalogue, templates, settings,
// skeletons, vector drawings, sound recipes, scripted pointers).
//
// Paths are JSON pointers ("/shapes/2/points/0", "" or "/" for the whole document) and
// every message reads "<file>: <path>: <what was wrong>".
//
// The error policy, the same for every reader: parsing never throws and never aborts
// (syntax errors, numbers beyond a double such as 1e400, nesting deeper than
// kMaxDepth are all errors at "/"); every typed read checks the kind, that numbers
// are finite and within the range asked for, and records an error at the value's
// path and returns false, leaving the output untouched. The reader keeps every error
// (the first one for callers that stop there) and logs each as it is recorded unless
// the owner asked to log them itself (templates add the nested template's context).
// Whether a bad value stops the whole load (templates, skeletons) or only that value
// (settings keep the default of a wrong field) is the caller's choice.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class JsonReader {
 public:
  /// Deepest nesting of arrays and objects a document may have. Readers recurse over
  /// documents (templates, skeletons, dumps in messages); this bounds their stack use.
  static constexpr int kMaxDepth = 256;

  /// `file` names the document in messages (a path, an address, "<text>").
  explicit JsonReader(std::string file, bool logErrors = true);
  virtual ~JsonReader() = default;
  JsonReader(const JsonReader&) = delete;
  JsonReader& operator=(const JsonReader&) = delete;

  const std::string& file() const { return file_; }
  void SetFile(std::string file) { file_ = std::move(file); }

  /// Parses a whole document. On failure out is left unchanged and the error is at "/".
  bool Parse(std::string_view text, nlohmann::json& out);
  /// Reads the file and parses it; an unreadable file is an error at "/".
  bool ParseFile(const std::filesystem::path& path, nlohmann::json& out);
  /// Parses text in one call: the document, or nullopt with the error logged.
  static std::optional<nlohmann::json> ParseText(std::string_view text, std::string file);
  /// Depth of a document already in memory (1 for a scalar); stops counting past limit.
  static int Depth(const nlohmann::json& value, int limit = kMaxDepth + 1);

  // --- where we are ---
  /// JSON pointer of the value being read.
  const std::string& path() const { return path_; }
  /// Descends into an object key or array element for the duration of a scope.
  class Scope {
   public:
    Scope(JsonReader& reader, std::string_view key);
    Scope(JsonReader& reader, size_t index);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    JsonReader& reader_;
    size_t oldSize_;
  };

  // --- errors ---
  /// Records an error about the value at path(); returns false (`return r.Fail(...)`).
  bool Fail(std::string message);
  /// "expected <what>, got <a description of value>".
  bool Expected(std::string_view what, const nlohmann::json& value);
  /// Records a warning (logged, not counted as an error): unknown keys in settings.
  void Warn(std::string message);
  bool failed() const { return !errors_.empty(); }
  size_t errorCount() const { return errors_.size(); }
  /// Path and text of the first error ("" when none).
  const std::string& errorPath() const;
  const std::string& errorMessage() const;
  /// "<file>: <path>: <what>" of the first error ("" when none).
  std::string FirstError() const;
  /// Every error in that form.
  std::vector<std::string> Errors() const;
  /// "<file>: <path>: <message>" for the current path.
  std::string Format(std::string_view message) const;

  // --- typed reads of one value at the current path ---
  bool Read(const nlohmann::json& j, bool& out);
  bool Read(const nlohmann::json& j, std::string& out);
  /// Finite numbers in [min, max]; a double that does not fit a float is out of range.
  bool Read(const nlohmann::json& j, float& out, double min = -std::numeric_limits<float>::max(),
            double max = std::numeric_limits<float>::max());
  bool Read(const nlohmann::json& j, double& out, double min = -std::numeric_limits<double>::max(),
            double max = std::numeric_limits<double>::max());
  /// Whole numbers (2 or 2.0) in [min, max] (default: the type's range).
  template <typename I>
  requires(std::is_integral_v<I> && !std::is_same_v<I, bool>) bool Read(const nlohmann::json& j, I& out,
                                                                        int64_t min = Lowest<I>(),
                                                                        int64_t max = Highest<I>()) {
    int64_t v = 0;
    if (!ReadInteger(j, v, min, max)) return false;
    out = static_cast<I>(v);
    return true;
  }

  // --- keyed reads in an object (the path descends into the key) ---
  /// Reads obj[key] into out when present; true when absent (out keeps its default).
  template <typename T, typename... Range>
  bool Optional(const nlohmann::json& obj, std::string_view key, T& out, Range... range) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    Scope scope(*this, key);
    return Read(*it, out, range...);
  }
  /// Reads obj[key]; a missing key is an error at the object's path.
  template <typename T, typename... Range>
  bool Required(const nlohmann::json& obj, std::string_view key, T& out, Range... range) {
    auto it = obj.find(key);
    if (it == obj.end()) return Fail(MissingKey(key));
    Scope scope(*this, key);
    return Read(*it, out, range...);
  }
  /// Checks that obj is an object ("expected <what>" otherwise).
  bool Object(const nlohmann::json& j, std::string_view what = "an object");
  /// Checks that j is an array.
  bool Array(const nlohmann::json& j, std::string_view what = "an array");
  /// Every key of obj is one of keys (keys starting with '_' are comments). An unknown
  /// key is an error, or with warnOnly a warning naming it.
  bool KnownKeys(const nlohmann::json& obj, std::initializer_list<std::string_view> keys, bool warnOnly = false);

  /// "a string", "a number", "an object", "null", ...
  static std::string Describe(const nlohmann::json& value);
  /// A JSON pointer segment ('~' and '/' escaped).
  static std::string Escape(std::string_view key);

 protected:
  void SetPath(std::string path) { path_ = std::move(path); }
  void ClearErrors() { errors_.clear(); }
  /// Called for each error as it is recorded (after it is logged, when logging).
  virtual void OnError() {}

 private:
  template <typename I>
  static constexpr int64_t Lowest() {
    return static_cast<int64_t>(std::numeric_limits<I>::min());
  }
  template <typename I>
  static constexpr int64_t Highest() {
    if constexpr (sizeof(I) >= sizeof(int64_t) && std::is_unsigned_v<I>) {
      return std::numeric_limits<int64_t>::max();
    } else {
      return static_cast<int64_t>(std::numeric_limits<I>::max());
    }
  }
  bool ReadInteger(const nlohmann::json& j, int64_t& out, int64_t min, int64_t max);
  std::string MissingKey(std::string_view key) const;

  struct Error {
    std::string path;
    std::string message;
  };
  std::string file_;
  bool logErrors_;
  std::string path_;
  std::vector<Error> errors_;
};

}  // namespace engine
