#include "engine/physics/physics_settings.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/io/files.h"

namespace engine {

namespace {
PhysicsSettings& Storage() {
  static PhysicsSettings settings;
  return settings;
}

bool ReadJson(const std::filesystem::path& file, nlohmann::json& out, bool& ok) {
  auto text = Files::ReadText(file);
  if (!text) return false;
  try {
    out = nlohmann::json::parse(*text);
  } catch (const nlohmann::json::exception& e) {
    Log::Error("{}: not valid JSON: {}", file.string(), e.what());
    ok = false;
    return false;
  }
  return true;
}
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
          try {
            index = std::stoi(key);
          } catch (const std::exception&) {
          }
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
    try {
      s.fixedTimestep = j.value("fixedTimestep", s.fixedTimestep);
      s.velocityIterations = j.value("velocityIterations", s.velocityIterations);
      s.positionIterations = j.value("positionIterations", s.positionIterations);
      if (j.contains("gravity")) {
        const auto& g = j["gravity"];
        s.gravity = {g.at(0).get<float>(), g.at(1).get<float>()};
      }
      s.queriesHitTriggers = j.value("queriesHitTriggers", s.queriesHitTriggers);
      s.queriesStartInColliders = j.value("queriesStartInColliders", s.queriesStartInColliders);
      s.continuousThreshold = j.value("continuousThreshold", s.continuousThreshold);
    } catch (const nlohmann::json::exception& e) {
      Log::Error("{}: {}", where, e.what());
      ok = false;
    }
    if (s.fixedTimestep <= 0.0f) {
      Log::Error("{}: /fixedTimestep must be positive; using 0.02", where);
      s.fixedTimestep = 0.02f;
      ok = false;
    }
    // "ignore": pairs of layer names that never touch.
    if (j.contains("ignore")) {
      const auto& pairs = j["ignore"];
      for (size_t i = 0; pairs.is_array() && i < pairs.size(); ++i) {
        const auto& p = pairs[i];
        if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string()) {
          Log::Error("{}: /ignore/{}: a pair of layer names", where, i);
          ok = false;
          continue;
        }
        int a = Layers::NameToLayer(p[0].get<std::string>());
        int b = Layers::NameToLayer(p[1].get<std::string>());
        if (a < 0 || b < 0) {
          Log::Error("{}: /ignore/{}: unknown layer", where, i);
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
