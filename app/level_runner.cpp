#include "app/level_runner.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/assets/asset.h"
#include "engine/assets/asset_loader.h"
#include "engine/assets/asset_root.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/loop/frame_loop.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/render_device.h"
#include "engine/render/render_system.h"
#include "engine/render/sorting_layers.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/templates/templates.h"
#include "game/character/player.h"
#include "game/config/map.h"
#include "game/drawing/drawing_sandbox.h"
#include "game/drawing/stroke_file.h"
#include "game/game_components.h"
#include "game/hint/hint_line_data_2d.h"
#include "game/manager/event_center.h"
#include "game/water/water_spawner.h"

namespace bathline {
namespace {

constexpr int kFrameRate = 45;
// Spacing of the hint's points when traced as a stroke.
constexpr float kHintSpacing = 0.3f;

// Same rating as the level session: all the water and no bite is 3 stars.
int32_t RateStars(int32_t water, int32_t bites, float need) {
  if (bites == 0 && need <= static_cast<float>(water)) return 3;
  if (water > 0 && bites < 3) return 2;
  return 1;
}

std::optional<nlohmann::json> TableRows(std::string& error) {
  auto asset = engine::AssetLoader::Instance().LoadNow("tables/tbmap", error);
  if (!asset) return std::nullopt;
  nlohmann::json rows = nlohmann::json::parse(asset->text, nullptr, false);
  if (!rows.is_array()) {
    error = "tables/tbmap: not a JSON array";
    return std::nullopt;
  }
  return rows;
}

std::optional<cfg::Map> FindRow(const std::string& level, std::string& error) {
  std::optional<nlohmann::json> rows = TableRows(error);
  if (!rows) return std::nullopt;
  for (const nlohmann::json& row : *rows) {
    if (!row.is_object()) continue;
    const bool byName = row.value("Prefab", std::string()) == level;
    const bool byId =
        row.contains("Id") && row["Id"].is_number_integer() && std::to_string(row["Id"].get<int>()) == level;
    if (!byName && !byId) continue;
    try {
      return cfg::Map(row);
    } catch (const std::exception& e) {
      error = std::string("tables/tbmap: the row of ") + level + " is broken: " + e.what();
      return std::nullopt;
    }
  }
  error = "no row of the level table names " + level;
  return std::nullopt;
}

std::string CauseOfDeath(const Player& p) {
  if (p.currentState == PlayerAnimationState::Dirty || p._currentPlayingAnimation == PlayerAnimationState::Dirty)
    return "dirty water";
  if (p.enemyNum >= p.bitLimit) return "bites";
  if (p.IsOffScreen()) return "off screen";
  return "hazard";
}

std::string Hex(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof(buf), "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

}  // namespace

std::vector<std::string> LevelNames(std::string& error) {
  std::vector<std::string> names;
  std::optional<nlohmann::json> rows = TableRows(error);
  if (!rows) return names;
  for (const nlohmann::json& row : *rows)
    if (row.is_object() && row.contains("Prefab") && row["Prefab"].is_string()) names.push_back(row["Prefab"]);
  return names;
}

PlayReport PlayLevel(const std::string& level, const PlayOptions& options, const StrokeFile* custom) {
  const auto wallStart = std::chrono::steady_clock::now();
  PlayReport report;
  report.level = level;
  RegisterGameComponents();

  std::optional<cfg::Map> row = FindRow(level, report.error);
  if (!row) return report;
  report.level = row->Prefab;

  // The stroke first: a stroke that cannot be had is a load error of the run.
  std::optional<StrokeFile> stroke;
  if (custom) {
    stroke = *custom;
  } else if (options.stroke == PlayOptions::Stroke::File) {
    stroke = StrokeFile::Load(options.strokeFile);
    if (!stroke) {
      report.error = options.strokeFile + " is not a stroke file";
      return report;
    }
  } else if (options.stroke == PlayOptions::Stroke::Hint) {
    std::string error;
    auto asset = engine::AssetLoader::Instance().LoadNow(HintLineData2D::AddressOf(row->HintLineData), error);
    std::optional<HintLineData2D> hint = asset ? HintLineData2D::FromAsset(*asset) : std::nullopt;
    if (!hint) {
      report.error = row->Prefab + ": its hint line " + row->HintLineData + " does not load" +
                     (error.empty() ? std::string() : ": " + error);
      return report;
    }
    stroke = StrokeFile::FromHintLine(*hint, kHintSpacing, kFrameRate);
  } else {
    // A tap in the top corner, where no level puts anything.
    StrokeFile tap;
    tap.points.push_back({0.0, {-5.0f, 9.2f}});
    tap.points.push_back({1.0 / kFrameRate, {-5.0f, 9.2f}});
    stroke = tap;
  }

  engine::Time::Reset();
  engine::Time::setTargetFrameRate(kFrameRate);
  engine::Input::Reset();
  engine::Random::InitState(options.seed);
  engine::Scene* previous = engine::Scene::Active();
  {
    engine::Scene scene;
    engine::Scene::SetActive(&scene);
    engine::SortingLayers::Define({"Background", "Default", "Water", "UI"});
    engine::RenderSystem* rs = nullptr;
    if (!options.picture.empty()) {
      rs = &engine::RenderSystem::Of(scene);
      rs->UseHeadlessDevice(options.width, options.height);
    }
    engine::Input::SetScreenSize(options.width, options.height);
    auto* input = scene.AddSystem(std::make_unique<engine::InputSystem>());
    WaterSpawner::waterHolder = engine::Ref<engine::GameObject>();

    engine::GameObject* line = engine::Templates::InstantiateAddress(scene, "Line");
    engine::GameObject* map = line ? engine::Templates::InstantiateAddress(scene, "map/" + row->Prefab) : nullptr;
    if (!line || !map) {
      report.error = row->Prefab + ": " +
                     (line ? "the map template map/" + row->Prefab : std::string("the line template")) +
                     " does not build (see the log)";
      engine::Scene::SetActive(previous);
      return report;
    }
    std::vector<Player*> players = map->GetComponentsInChildren<Player>();
    std::vector<WaterSpawner*> spawners = map->GetComponentsInChildren<WaterSpawner>();
    if (players.empty() || spawners.empty()) {
      report.error = row->Prefab + ": the map has no " + (players.empty() ? "character" : "water source");
      engine::Scene::SetActive(previous);
      return report;
    }
    std::vector<engine::Ref<Player>> playerRefs(players.begin(), players.end());
    // The characters wake (gravity on) once the barrier exists.
    if (EventCenter* events = EventCenter::Instance()) {
      events->Subscribe(CustomEventType::CurveBarrierGenerated, EventCenter::Handler([&playerRefs](float) {
                          for (auto& p : playerRefs)
                            if (Player* pl = p.Get())
                              if (auto* body = pl->gameObject().GetComponent<engine::RigidBody2D>())
                                body->SetGravityScale(1.0f);
                        }),
                        static_cast<const engine::Object*>(map));
    }
    report.loaded = true;

    engine::FrameLoop loop(scene);
    loop.RunFrame();
    engine::Camera* camera = engine::Camera::main();
    if (camera && stroke && !stroke->points.empty()) {
      input->Play(stroke->ToScriptedPointer(*camera, kFrameRate));
      const double length = stroke->points.back().t + 2.0 / kFrameRate;
      loop.RunFrames(static_cast<int>(std::ceil(length * kFrameRate)) + 1);
    }
    const double start = engine::Time::time();
    bool pictureTaken = false;
    auto takePicture = [&] {
      if (!rs || !rs->device() || pictureTaken) return;
      pictureTaken = true;
      engine::Image image;
      if (!(rs->device()->ReadPixels(image) && image.WritePng(options.picture)))
        engine::Log::Error("play: cannot write {}", options.picture);
    };
    double quietSince = -1.0;
    std::vector<engine::Ref<WaterSpawner>> sources(spawners.begin(), spawners.end());
    for (;;) {
      bool died = false, allFinished = true;
      for (auto& p : playerRefs) {
        Player* pl = p.Get();
        if (!pl) continue;
        // A finished bath also raises the character's death flag (it stops reacting).
        died = died || (pl->isDie() && !pl->getisBathFinished());
        allFinished = allFinished && pl->getisBathFinished();
      }
      bool cleanDone = true;
      for (auto& s : sources)
        if (WaterSpawner* w = s.Get(); w && w->waterType == WaterType::Water && w->dropsSpawned < w->maxDrops)
          cleanDone = false;
      const double now = engine::Time::time();
      if (options.pictureAt >= 0.0f && now - start >= options.pictureAt) takePicture();
      if (cleanDone && quietSince < 0.0) quietSince = now;
      if (!cleanDone) quietSince = -1.0;
      // A finished bath ends the level at once, so nothing can harm the characters after it.
      if (allFinished) {
        report.outcome = "won";
        break;
      }
      if (died) {
        report.outcome = "died";
        break;
      }
      if (quietSince >= 0.0 && now - quietSince >= options.countdown) {
        report.outcome = "won";
        break;
      }
      if (now - start >= options.limit) {
        report.outcome = "timed out";
        break;
      }
      loop.RunFrame();
    }

    int32_t water = 0, bites = 0;
    float need = 0.0f;
    for (auto& p : playerRefs) {
      Player* pl = p.Get();
      if (!pl) continue;
      CharacterReport c;
      c.name = pl->gameObject().name();
      c.water = pl->waterNum;
      c.need = pl->WaterNeedTotal;
      c.bites = pl->enemyNum;
      c.dead = pl->isDie() && !pl->getisBathFinished();
      if (c.dead) c.cause = CauseOfDeath(*pl);
      water += c.water;
      bites += c.bites;
      need += c.need;
      report.characters.push_back(c);
    }
    report.stars = report.outcome == "won" ? RateStars(water, bites, need) : 0;
    for (auto& s : sources)
      if (WaterSpawner* w = s.Get()) report.emitted += w->dropsSpawned;
    for (const char* tag : {"Water", "DirtyWater"})
      for (engine::GameObject* go : scene.FindGameObjectsWithTag(tag))
        if (go->activeInHierarchy()) ++report.alive;
    report.removed = report.emitted - report.alive;
    report.simulatedSeconds = engine::Time::time();
    report.digest = DrawingSandbox::PoseDigest(scene);
    takePicture();
    WaterSpawner::waterHolder = engine::Ref<engine::GameObject>();
  }
  engine::Scene::SetActive(previous);
  report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  return report;
}

std::string PlayReport::Text() const {
  std::string out = "level " + level + ": " + outcome + ", " + std::to_string(stars) + " stars\n";
  for (const CharacterReport& c : characters) {
    char buf[256];
    std::snprintf(buf, sizeof(buf), "  %s: water %d/%g, bites %d%s%s\n", c.name.c_str(), c.water, c.need, c.bites,
                  c.dead ? ", died of " : "", c.cause.c_str());
    out += buf;
  }
  char buf[256];
  std::snprintf(buf, sizeof(buf),
                "  drops emitted %d, alive %d, removed %d\n  simulated %.2f s, wall %.2f s\n  digest %s\n", emitted,
                alive, removed, simulatedSeconds, wallSeconds, Hex(digest).c_str());
  return out + buf;
}

std::string PlayReport::Json() const {
  nlohmann::json j;
  j["level"] = level;
  j["outcome"] = outcome;
  j["stars"] = stars;
  nlohmann::json chars = nlohmann::json::array();
  for (const CharacterReport& c : characters)
    chars.push_back({{"name", c.name},
                     {"water", c.water},
                     {"need", c.need},
                     {"bites", c.bites},
                     {"dead", c.dead},
                     {"cause", c.cause}});
  j["characters"] = chars;
  j["drops"] = {{"emitted", emitted}, {"alive", alive}, {"removed", removed}};
  j["simulatedSeconds"] = simulatedSeconds;
  j["wallSeconds"] = wallSeconds;
  j["digest"] = Hex(digest);
  return j.dump();
}

int RunPlay(const std::string& level, const PlayOptions& options, bool json) {
  PlayReport r = PlayLevel(level, options);
  if (!r.loaded) {
    std::fprintf(stderr, "bathline: level %s cannot be played: %s\n", level.c_str(), r.error.c_str());
    return 3;
  }
  std::fputs(json ? (r.Json() + "\n").c_str() : r.Text().c_str(), stdout);
  return 0;
}

namespace {

std::filesystem::path GoldenPath() { return engine::AssetRoot::Path() / "verify" / "golden_digests.json"; }

}  // namespace

int RunVerify(const std::vector<std::string>& asked, int seeds, bool thorough, bool regenerate) {
  std::string error;
  std::vector<std::string> levels = asked.empty() ? LevelNames(error) : asked;
  if (levels.empty()) {
    std::fprintf(stderr, "bathline: verify: no levels%s%s\n", error.empty() ? "" : ": ", error.c_str());
    return 1;
  }
  nlohmann::json golden = nlohmann::json::object();
  if (std::ifstream in(GoldenPath()); in) {
    golden = nlohmann::json::parse(in, nullptr, false);
    if (!golden.is_object()) golden = nlohmann::json::object();
  }
  double simulated = 0.0, wall = 0.0;
  bool allOk = true;
  for (const std::string& level : levels) {
    bool ok = true;
    std::string row = level + ":";
    // 1. The hint wins 3 stars on every seed.
    std::string hintStars;
    uint64_t seedOneDigest = 0;
    bool loaded = true;
    for (int seed = 1; seed <= seeds; ++seed) {
      PlayOptions o;
      o.stroke = PlayOptions::Stroke::Hint;
      o.seed = static_cast<uint32_t>(seed);
      PlayReport r = PlayLevel(level, o);
      simulated += r.simulatedSeconds;
      wall += r.wallSeconds;
      if (!r.loaded) {
        row += " ERROR " + r.error;
        loaded = ok = false;
        break;
      }
      if (seed == 1) seedOneDigest = r.digest;
      hintStars += (hintStars.empty() ? "" : ",") + std::to_string(r.stars);
      if (r.outcome != "won" || r.stars != 3) ok = false;
    }
    if (loaded) {
      row += " hint " + hintStars;
      // 2. A tap earns at most 1 star.
      const int tapSeeds = thorough ? seeds : 1;
      std::string tap;
      for (int seed = 1; seed <= tapSeeds; ++seed) {
        PlayOptions o;
        o.stroke = PlayOptions::Stroke::Tap;
        o.seed = static_cast<uint32_t>(seed);
        PlayReport r = PlayLevel(level, o);
        simulated += r.simulatedSeconds;
        wall += r.wallSeconds;
        tap += (tap.empty() ? "" : ",") + r.outcome + "/" + std::to_string(r.stars);
        if (r.stars > 1) ok = false;
      }
      row += ", tap " + tap;
      // 5. The golden digest of the hint run with seed 1.
      const std::string digest = Hex(seedOneDigest);
      if (regenerate) {
        golden[level] = digest;
        row += ", digest stored";
      } else if (!golden.contains(level)) {
        row += ", digest missing";
        ok = false;
      } else if (golden[level] != digest) {
        row += ", digest CHANGED (" + digest + ")";
        ok = false;
      } else {
        row += ", digest ok";
      }
    }
    row += ok ? "  ok" : "  FAIL";
    allOk = allOk && ok;
    std::printf("%s\n", row.c_str());
    std::fflush(stdout);
  }
  if (regenerate) {
    std::ofstream out(GoldenPath());
    out << golden.dump(2) << "\n";
    if (!out) {
      std::fprintf(stderr, "bathline: verify: cannot write %s\n", GoldenPath().string().c_str());
      allOk = false;
    }
  }
  std::printf("sim_speed=%.2f (%.1f simulated s over %.1f wall s)\n", wall > 0.0 ? simulated / wall : 0.0, simulated,
              wall);
  return allOk ? 0 : 1;
}

}  // namespace bathline
