/*
 * Fills a fresh PhysicsSettings from a JSON file and installs it as the one instance that
 * Current() hands out. The helpers share an ok flag that is only ever cleared, so one bad field
 * makes Load return false while the others are still read. Load installs its result whatever
 * happened, so a failed load replaces earlier settings with the defaults. Layer names must be
 * known before Load runs, because ignored pairs are looked up by name.
 */
#include "engine/physics/physics_settings.h"

#include <nlohmann/json.hpp>

#include <string_view>

#include "engine/core/log.h"
#include "engine/io/json_reader.h"

namespace engine {

namespace {
// Built on the first call, so it does not depend on the order in which static objects are
// initialised.
PhysicsSettings& Storage() {
  static PhysicsSettings settings;
  return settings;
}

// Reads and parses a settings file. A missing, unreadable or malformed file logs an
// error naming it, clears ok and leaves out untouched (the caller keeps defaults).
bool ReadJson(const std::filesystem::path& file, JsonReader& reader, nlohmann::json& out, bool& ok) {
  // The error_code overload does not throw; a path that cannot be checked counts as missing.
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    Log::Error("{}: missing; using the default settings", file.string());
    ok = false;
    return false;
  }
  if (!reader.ParseFile(file, out) || !reader.Object(out, "a JSON object")) {
    ok = false;
    return false;
  }
  return true;
}

// Reads one optional field; a wrong one is reported (by the reader) and keeps its
// default while the others still apply.
template <typename T, typename... Range>
void Field(JsonReader& reader, const nlohmann::json& j, const char* key, T& value, bool& ok, Range... range) {
  // The reader works on a copy, so a read that fails cannot leave a half-written value in the
  // field.
  T read = value;
  if (!reader.Optional(j, key, read, range...)) {
    ok = false;
    return;
  }
  value = read;
}

// [x, y] with each component within ±limit.
void VectorField(JsonReader& reader, const nlohmann::json& j, const char* key, Vector2& value, double limit, bool& ok) {
  auto it = j.find(key);
  if (it == j.end()) return;
  JsonReader::Scope scope(reader, key);
  if (!it->is_array() || it->size() != 2) {
    reader.Expected("an array of two numbers", *it);
    ok = false;
    return;
  }
  // Both components go into a local first: [3, "x"] leaves value as it was, not with a new x and
  // an old y.
  Vector2 read;
  for (size_t i = 0; i < 2; ++i) {
    JsonReader::Scope item(reader, i);
    if (!reader.Read((*it)[i], i == 0 ? read.x : read.y, -limit, limit)) {
      ok = false;
      return;
    }
  }
  value = read;
}
}  // namespace

// Out-of-range layers are ignored, matching LayersCollide, which answers true for them. Clearing
// (2, 5) clears bit 5 of row 2 and bit 2 of row 5, which keeps the matrix symmetric.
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

void PhysicsSettings::SetCurrent(const PhysicsSettings& settings) { Storage() = settings; }

void PhysicsSettings::ResetToDefaults() { SetCurrent(PhysicsSettings{}); }

bool PhysicsSettings::Load(const std::filesystem::path& physicsFile, float& fixedTimestep) {
  bool ok = true;
  // Starts from the defaults, not from Current(), so a field absent from the file does not keep a
  // previously loaded value.
  PhysicsSettings s;
  nlohmann::json j;

  JsonReader physics(physicsFile.string());
  if (ReadJson(physicsFile, physics, j, ok)) {
    physics.KnownKeys(j,
                      {"fixedTimestep", "velocityIterations", "positionIterations", "gravity", "queriesHitTriggers",
                       "queriesStartInColliders", "continuousThreshold", "ignore"},
                      /*warnOnly=*/true);
    // Goes straight to the caller's variable, since the step is not part of the settings object.
    Field(physics, j, "fixedTimestep", fixedTimestep, ok, kMinFixedTimestep, kMaxFixedTimestep);
    Field(physics, j, "velocityIterations", s.velocityIterations, ok, int64_t{1}, int64_t{1000});
    Field(physics, j, "positionIterations", s.positionIterations, ok, int64_t{1}, int64_t{1000});
    VectorField(physics, j, "gravity", s.gravity, kMaxGravity, ok);
    Field(physics, j, "queriesHitTriggers", s.queriesHitTriggers, ok);
    Field(physics, j, "queriesStartInColliders", s.queriesStartInColliders, ok);
    Field(physics, j, "continuousThreshold", s.continuousThreshold, ok, 0.0, 1000.0);
    // "ignore": pairs of layer names that never touch.
    if (auto pairs = j.find("ignore"); pairs != j.end()) {
      JsonReader::Scope scope(physics, "ignore");
      if (!physics.Array(*pairs, "an array of layer name pairs")) ok = false;
      for (size_t i = 0; pairs->is_array() && i < pairs->size(); ++i) {
        JsonReader::Scope item(physics, i);
        const auto& p = (*pairs)[i];
        // The size is checked before p[0] and p[1] are touched; indexing past the end of a const
        // JSON array is undefined.
        if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string()) {
          physics.Fail("a pair of layer names");
          ok = false;
          continue;
        }
        const std::string nameA = p[0].get<std::string>(), nameB = p[1].get<std::string>();
        const int a = Layers::NameToLayer(nameA);
        const int b = Layers::NameToLayer(nameB);
        if (a < 0 || b < 0) {
          physics.Fail(
              fmt::format("unknown layer \"{}\" (layers are named in tags_and_layers.json)", a < 0 ? nameA : nameB));
          ok = false;
          continue;
        }
        // The matrix starts with every pair colliding and entries only clear bits, so a repeated
        // or reversed pair changes nothing more.
        s.SetLayersCollide(a, b, false);
      }
    }
  }
  SetCurrent(s);
  return ok;
}

}  // namespace engine
