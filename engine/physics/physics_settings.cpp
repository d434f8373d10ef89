#include "engine/physics/physics_settings.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/io/files.h"

namespace engine {

namespace {
PhysicsSettings& Storage() {
  static PhysicsSettings settings;
  return settings;
}

// Reads and parses a settings file. A missing, unreadable or malformed file logs an
// error naming it, clears ok and leaves out untouched (the caller keeps defaults).
bool ReadJson(const std::filesystem::path& file, nlohmann::json& out, bool& ok) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    Log::Error("{}: missing; using the default settings", file.string());
    ok = false;
    return false;
  }
  auto text = Files::ReadText(file);  // logs why it cannot be read
  if (!text) {
    ok = false;
    return false;
  }
  try {
    out = nlohmann::json::parse(*text);
  } catch (const nlohmann::json::exception& e) {
    Log::Error("{}: not valid JSON, using the default settings: {}", file.string(), e.what());
    ok = false;
    return false;
  }
  if (!out.is_object()) {
    Log::Error("{}: must hold a JSON object; using the default settings", file.string());
    ok = false;
    return false;
  }
  return true;
}

// Each field of physics.json is read on its own: a wrong one is reported and keeps
// its default while the others still apply.
class FieldReader {
 public:
  FieldReader(const nlohmann::json& j, std::string where, bool& ok) : j_(j), where_(std::move(where)), ok_(ok) {}

  void Number(const char* key, float& value, bool (*valid)(float), const char* rule) {
    if (!j_.contains(key)) return;
    const auto& v = j_[key];
    if (!v.is_number() || !valid(v.get<float>())) return Fail(key, rule, fmt::format("{}", value));
    value = v.get<float>();
  }
  void Integer(const char* key, int& value, int minimum) {
    if (!j_.contains(key)) return;
    const auto& v = j_[key];
    if (!v.is_number_integer() || v.get<int64_t>() < minimum || v.get<int64_t>() > 1000)
      return Fail(key, fmt::format("an integer from {} to 1000", minimum), fmt::format("{}", value));
    value = v.get<int>();
  }
  void Bool(const char* key, bool& value) {
    if (!j_.contains(key)) return;
    if (!j_[key].is_boolean()) return Fail(key, "true or false", value ? "true" : "false");
    value = j_[key].get<bool>();
  }
  void Vector(const char* key, Vector2& value) {
    if (!j_.contains(key)) return;
    const auto& v = j_[key];
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
      return Fail(key, "an array of two numbers", fmt::format("[{}, {}]", value.x, value.y));
    value = {v[0].get<float>(), v[1].get<float>()};
  }

 private:
  void Fail(const char* key, std::string_view rule, std::string_view fallback) {
    Log::Error("{}: /{} must be {}; using {}", where_, key, rule, fallback);
    ok_ = false;
  }
  const nlohmann::json& j_;
  std::string where_;
  bool& ok_;
};

bool Positive(float v) { return v > 0.0f && std::isfinite(v); }
bool NotNegative(float v) { return v >= 0.0f && std::isfinite(v); }
}  // namespace

void PhysicsSettings::SetLayersCollide(int a, int b, bool collide) {
  if (a < 0 || b < 0 || a >= Layers::kCount || b >= Layers::kCount) return;
  auto set = [&](int row, int bit) {
    uint32_t& m = collisionMatrix[static_cast<size_t>(row)];
    m = collide ? (m | (1u << bit)) : (m & ~(1u << bit));
  };
  set(a, b);
  set(b, a);
}

PhysicsSettings& PhysicsSettings::Current() { return Storage(); }

void PhysicsSettings::SetCurrent(const PhysicsSettings& settings) {
  Storage() = settings;
  Time::setFixedDeltaTime(settings.fixedTimestep);
}

void PhysicsSettings::ResetToDefaults() { SetCurrent(PhysicsSettings{}); }

std::filesystem::path PhysicsSettings::DefaultFolder() {
  return std::filesystem::path(BATHLINE_SOURCE_ASSETS) / "settings";
}

bool PhysicsSettings::LoadProjectSettings(const std::filesystem::path& folder) {
  bool ok = true;
  PhysicsSettings s;
  nlohmann::json j;

  const auto layersFile = folder / "tags_and_layers.json";
  if (ReadJson(layersFile, j, ok)) {
    const std::string where = layersFile.string();
    if (j.contains("layers")) {
      if (!j["layers"].is_object()) {
        Log::Error("{}: /layers must be an object of index to name", where);
        ok = false;
      } else {
        for (auto& [key, value] : j["layers"].items()) {
          int index = -1;
          const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), index);
          if (error != std::errc{} || end != key.data() + key.size()) index = -1;
          if (index < 0 || index >= Layers::kCount || !value.is_string()) {
            Log::Error("{}: /layers/{}: a layer index 0..31 with a name string", where, key);
            ok = false;
            continue;
          }
          Layers::Define(index, value.get<std::string>());
        }
      }
    }
    if (j.contains("tags")) {
      if (!j["tags"].is_array()) {
        Log::Error("{}: /tags must be an array of strings", where);
        ok = false;
      } else {
        for (size_t i = 0; i < j["tags"].size(); ++i) {
          const auto& t = j["tags"][i];
          if (!t.is_string()) {
            Log::Error("{}: /tags/{}: not a string", where, i);
            ok = false;
            continue;
          }
          s.tags.push_back(t.get<std::string>());
        }
      }
    }
  }

  const auto physicsFile = folder / "physics.json";
  if (ReadJson(physicsFile, j, ok)) {
    const std::string where = physicsFile.string();
    FieldReader read(j, where, ok);
    read.Number("fixedTimestep", s.fixedTimestep, Positive, "a positive number of seconds");
    read.Integer("velocityIterations", s.velocityIterations, 1);
    read.Integer("positionIterations", s.positionIterations, 1);
    read.Vector("gravity", s.gravity);
    read.Bool("queriesHitTriggers", s.queriesHitTriggers);
    read.Bool("queriesStartInColliders", s.queriesStartInColliders);
    read.Number("continuousThreshold", s.continuousThreshold, NotNegative, "a number of at least 0");
    // "ignore": pairs of layer names that never touch.
    if (j.contains("ignore")) {
      const auto& pairs = j["ignore"];
      if (!pairs.is_array()) {
        Log::Error("{}: /ignore must be an array of layer name pairs", where);
        ok = false;
      }
      for (size_t i = 0; pairs.is_array() && i < pairs.size(); ++i) {
        const auto& p = pairs[i];
        if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string()) {
          Log::Error("{}: /ignore/{}: a pair of layer names", where, i);
          ok = false;
          continue;
        }
        const std::string nameA = p[0].get<std::string>(), nameB = p[1].get<std::string>();
        const int a = Layers::NameToLayer(nameA);
        const int b = Layers::NameToLayer(nameB);
        if (a < 0 || b < 0) {
          Log::Error("{}: /ignore/{}: unknown layer \"{}\" (layers are named in tags_and_layers.json)", where, i,
                     a < 0 ? nameA : nameB);
          ok = false;
          continue;
        }
        s.SetLayersCollide(a, b, false);
      }
    }
  }
  SetCurrent(s);
  return ok;
}

}  // namespace engine
