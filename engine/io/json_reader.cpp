/*
 * Parses JSON text or files and checks single values taken from the result, recording each failure
 * with the JSON pointer of the place where it happened. Scope objects extend the shared path while
 * a nested value is read and cut it back afterwards, so they must end in reverse order of
 * creation. The typed reads write their output only after their checks pass, and their failures
 * meet in Fail, which stores the error, logs it if asked and calls the hook. Parsing starts with a
 * depth check on the raw text, before the recursive readers see a tree.
 */
#include "engine/io/json_reader.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"

namespace engine {

namespace {
// The nesting depth of JSON text, counted without parsing (strings skipped), so that a
// document too deep for the readers is refused before anything recurses over it.
// Returns the depth, or limit + 1 as soon as the text goes deeper than limit.
int TextDepth(std::string_view text, int limit) {
  // Only brackets outside strings count, so [[1]] gives 2 and {"a[": 1} gives 1.
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      // The character after a backslash is skipped whatever it is, so an escaped quote does not
      // end the string and a doubled backslash does not escape the quote after it.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        if (++depth > limit) return limit + 1;
        if (depth > deepest) deepest = depth;
        break;
      case ']':
      case '}':
        // Surplus closing brackets are ignored here; the parser reports them as syntax errors.
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return deepest;
}
}  // namespace

JsonReader::JsonReader(std::string file, bool logErrors) : file_(std::move(file)), logErrors_(logErrors) {}

bool JsonReader::Parse(std::string_view text, nlohmann::json& out) {
  // Errors about the whole document belong at the root, so the path is emptied and put back on
  // every exit. Scopes still open remember a length of the old path and would restore garbage if
  // it stayed empty.
  const std::string saved = path_;
  path_.clear();
  auto fail = [&](std::string message) {
    Fail(std::move(message));
    path_ = saved;
    return false;
  };
  if (TextDepth(text, kMaxDepth) > kMaxDepth)
    return fail(fmt::format("not valid JSON: nested deeper than {} arrays and objects", kMaxDepth));
  try {
    // Parsing into a local first keeps out unchanged when parse throws.
    nlohmann::json parsed = nlohmann::json::parse(text);
    out = std::move(parsed);
  } catch (const nlohmann::json::exception& e) {
    // parse_error (syntax), out_of_range (a number beyond a double), type_error, ...
    return fail(fmt::format("not valid JSON: {}", e.what()));
  } catch (const std::exception& e) {
    return fail(fmt::format("cannot be read as JSON: {}", e.what()));
  }
  path_ = saved;
  return true;
}

bool JsonReader::ParseFile(const std::filesystem::path& path, nlohmann::json& out) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  if (in) text << in.rdbuf();
  std::error_code ec;
  // A directory can open as a stream on some platforms, hence the file type check. An empty file
  // passes here and then fails in Parse as a syntax error.
  if (!in || in.bad() || !std::filesystem::is_regular_file(path, ec)) {
    const std::string saved = path_;
    path_.clear();
    Fail("cannot be read");
    path_ = saved;
    return false;
  }
  return Parse(text.str(), out);
}

std::optional<nlohmann::json> JsonReader::ParseText(std::string_view text, std::string file) {
  JsonReader reader(std::move(file));
  nlohmann::json out;
  if (!reader.Parse(text, out)) return std::nullopt;
  return out;
}

// A scalar counts as a level here, unlike in TextDepth, so [[1]] gives 3. With limit 2 the inner
// array is asked with limit 1 and answers 2 at once; the total is still 3, which is above the
// limit and tells the caller enough.
int JsonReader::Depth(const nlohmann::json& value, int limit) {
  if (!value.is_structured()) return 1;
  if (limit <= 1) return 2;  // deeper than asked about; no need to look further
  int deepest = 0;
  for (const auto& child : value) {
    const int d = Depth(child, limit - 1);
    if (d > deepest) deepest = d;
    // The result is already above limit, so the remaining siblings cannot change the answer.
    if (deepest >= limit) break;
  }
  return 1 + deepest;
}

// The old length is taken before the segment is added. Under "/shapes" the key "a/b" gives
// "/shapes/a~1b", and the destructor cuts the path back to 7 characters.
JsonReader::Scope::Scope(JsonReader& reader, std::string_view key) : reader_(reader), oldSize_(reader.path_.size()) {
  reader_.path_ += '/';
  reader_.path_ += Escape(key);
}

JsonReader::Scope::Scope(JsonReader& reader, size_t index) : reader_(reader), oldSize_(reader.path_.size()) {
  reader_.path_ += '/';
  reader_.path_ += std::to_string(index);
}

JsonReader::Scope::~Scope() { reader_.path_.resize(oldSize_); }

bool JsonReader::Fail(std::string message) {
  // The path is copied into the entry, so it stays right after the surrounding Scope has ended.
  errors_.push_back({path_, std::move(message)});
  if (logErrors_) Log::Error("{}", Format(errors_.back().message));
  OnError();
  return false;
}

bool JsonReader::Expected(std::string_view what, const nlohmann::json& value) {
  return Fail(fmt::format("expected {}, got {}", what, Describe(value)));
}

void JsonReader::Warn(std::string message) { Log::Warning("{}", Format(message)); }

const std::string& JsonReader::errorPath() const {
  static const std::string none;
  return errors_.empty() ? none : errors_.front().path;
}

const std::string& JsonReader::errorMessage() const {
  static const std::string none;
  return errors_.empty() ? none : errors_.front().message;
}

std::string JsonReader::FirstError() const {
  if (errors_.empty()) return {};
  // Takes the path stored with the error, since path_ may have moved on; Format is the one that
  // uses the current path.
  return fmt::format("{}: {}: {}", file_, errors_.front().path.empty() ? "/" : errors_.front().path,
                     errors_.front().message);
}

std::vector<std::string> JsonReader::Errors() const {
  std::vector<std::string> out;
  for (const Error& e : errors_)
    out.push_back(fmt::format("{}: {}: {}", file_, e.path.empty() ? "/" : e.path, e.message));
  return out;
}

std::string JsonReader::Format(std::string_view message) const {
  return fmt::format("{}: {}: {}", file_, path_.empty() ? "/" : path_, message);
}

bool JsonReader::Read(const nlohmann::json& j, bool& out) {
  if (!j.is_boolean()) return Expected("true or false", j);
  out = j.get<bool>();
  return true;
}

bool JsonReader::Read(const nlohmann::json& j, std::string& out) {
  if (!j.is_string()) return Expected("a string", j);
  out = j.get<std::string>();
  return true;
}

bool JsonReader::Read(const nlohmann::json& j, double& out, double min, double max) {
  if (!j.is_number()) return Expected("a number", j);
  const double d = j.get<double>();
  // NaN compares false with both bounds, so without this check it would pass the range test below.
  if (!std::isfinite(d)) return Fail("expected a finite number");
  if (d < min || d > max) {
    // A bound left at its default is kept out of the message: with min 0 and no max given, -1 is
    // reported as "at least 0".
    if (min == -std::numeric_limits<double>::max() || min == -static_cast<double>(std::numeric_limits<float>::max()))
      return Fail(fmt::format("{} is out of range (at most {})", d, max));
    if (max == std::numeric_limits<double>::max() || max == static_cast<double>(std::numeric_limits<float>::max()))
      return Fail(fmt::format("{} is out of range (at least {})", d, min));
    return Fail(fmt::format("{} is out of range ({} to {})", d, min, max));
  }
  out = d;
  return true;
}

bool JsonReader::Read(const nlohmann::json& j, float& out, double min, double max) {
  const double floatMax = std::numeric_limits<float>::max();
  double d = 0.0;
  // The caller's range is narrowed to what a float can hold, so 1e39 is refused before the cast
  // even if max allows it.
  if (!Read(j, d, std::max(min, -floatMax), std::min(max, floatMax))) return false;
  out = static_cast<float>(d);
  return true;
}

bool JsonReader::ReadInteger(const nlohmann::json& j, int64_t& out, int64_t min, int64_t max) {
  if (!j.is_number()) return Expected("an integer", j);
  auto range = [&](auto v) { return Fail(fmt::format("{} is out of range ({} to {})", v, min, max)); };
  if (j.is_number_float()) {
    const double d = j.get<double>();
    // 2.0 is accepted as 2, while 2.5 changes under trunc and is refused.
    if (!std::isfinite(d) || std::trunc(d) != d) return Expected("an integer", j);
    if (d < static_cast<double>(min) || d > static_cast<double>(max)) return range(d);
    out = static_cast<int64_t>(d);
    return true;
  }
  if (j.is_number_unsigned()) {
    const uint64_t u = j.get<uint64_t>();
    // The first test must come before the casts: 2^63 would turn negative as int64_t and no longer
    // look greater than max.
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) || static_cast<int64_t>(u) > max ||
        static_cast<int64_t>(u) < min)
      return range(u);
    out = static_cast<int64_t>(u);
    return true;
  }
  const int64_t i = j.get<int64_t>();
  if (i < min || i > max) return range(i);
  out = i;
  return true;
}

std::string JsonReader::MissingKey(std::string_view key) const { return fmt::format("missing \"{}\"", key); }

bool JsonReader::Object(const nlohmann::json& j, std::string_view what) {
  if (!j.is_object()) return Expected(what, j);
  return true;
}

bool JsonReader::Array(const nlohmann::json& j, std::string_view what) {
  if (!j.is_array()) return Expected(what, j);
  return true;
}

bool JsonReader::KnownKeys(const nlohmann::json& obj, std::initializer_list<std::string_view> keys, bool warnOnly) {
  // A non-object passes, so its kind has to be checked separately, for example with Object.
  if (!obj.is_object()) return true;
  bool ok = true;
  for (const auto& [key, value] : obj.items()) {
    if (!key.empty() && key[0] == '_') continue;
    bool known = false;
    for (std::string_view k : keys) known = known || k == key;
    if (known) continue;
    // The message then points at the unknown key itself, not at the object holding it.
    Scope scope(*this, key);
    std::string names;
    for (std::string_view k : keys) names += (names.empty() ? "" : ", ") + std::string(k);
    const std::string message = fmt::format("unknown key '{}' (known keys: {})", key, names);
    if (warnOnly) {
      Warn(message);
    } else {
      // The loop goes on after a failure, so one call reports all the unknown keys.
      Fail(message);
      ok = false;
    }
  }
  return ok;
}

std::string JsonReader::Describe(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::object:
      return "an object";
    case nlohmann::json::value_t::array:
      return "an array";
    case nlohmann::json::value_t::string:
      return "a string";
    case nlohmann::json::value_t::boolean:
      return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      return "an integer";
    // Kept apart from the integer kinds so that reading 2.5 as an integer says "expected an
    // integer, got a number".
    case nlohmann::json::value_t::number_float:
      return "a number";
    default:
      return "a value";
  }
}

// Both replacements are made in one pass over the key, so the '~' of an inserted "~1" is not
// escaped again: "a/b~c" becomes "a~1b~0c".
std::string JsonReader::Escape(std::string_view key) {
  std::string out;
  for (char c : key) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace engine
