#include "app/level_runner.h"

#include <SDL.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/assets/asset.h"
#include "engine/assets/asset_loader.h"
#include "engine/assets/asset_root.h"
#include "engine/core/log.h"
#include "engine/io/data_folder.h"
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
#include "engine/window/window.h"
#include "game/character/player.h"
#include "game/config/map.h"
#include "engine/physics/physics_2d.h"
#include "engine/scene/layers.h"
#include "game/drawing/curve_barrier_generator.h"
#include "game/drawing/drawing_sandbox.h"
#include "game/drawing/stroke_file.h"
#include "game/game_components.h"
#include "game/hint/hint_line_data_2d.h"
#include "game/level/level.h"
#include "game/manager/audio_manager.h"
#include "game/manager/event_center.h"
#include "game/manager/game_manager.h"
#include "game/tool/mouse_track_recorder.h"
#include "game/water/water_camera.h"
#include "game/water/water_spawner.h"

namespace bathline {
namespace {

constexpr int kFrameRate = 45;
// Spacing of the hint's points when traced as a stroke.
constexpr float kHintSpacing = 0.3f;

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

// Whether a run can still end with at least `stars`: 3 needs no bite and enough clean
// water; once the clean sources are spent only the drops still in play can add to the
// water (each may reach every character once).
bool CanStillEarn(int stars, const std::vector<engine::Ref<Player>>& players, bool cleanDone, engine::Scene& scene) {
  int32_t water = 0, bites = 0, count = 0;
  float need = 0.0f;
  for (const auto& p : players)
    if (const Player* pl = p.Get()) {
      water += pl->waterNum;
      bites += pl->enemyNum;
      need += pl->WaterNeedTotal;
      ++count;
    }
  if (stars >= 3 && bites > 0) return false;
  if (stars >= 2 && bites >= 3) return false;
  if (!cleanDone) return true;
  int32_t inPlay = 0;
  for (engine::GameObject* go : scene.FindGameObjectsWithTag("Water"))
    if (go->activeInHierarchy()) ++inPlay;
  const int32_t reachable = water + inPlay * count;
  if (stars >= 3) return need <= static_cast<float>(reachable);
  return reachable > 0;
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

// The first error logged while it lived, to name the cause in a report's one line.
std::string FirstError(const engine::LogCapture& log) {
  for (const engine::LogLine& line : log.Lines())
    if (line.level == engine::LogLevel::Error) return line.text;
  return "(see the log)";
}

// The level's hint asset as loaded (nullptr with error set when it does not load).
std::shared_ptr<const engine::Asset> HintAsset(const cfg::Map& row, std::string& error) {
  std::string why;
  auto asset = engine::AssetLoader::Instance().LoadNow(HintLineData2D::AddressOf(row.HintLineData), why);
  if (!asset) error = row.Prefab + ": its hint line " + row.HintLineData + " does not load" + (why.empty() ? "" : ": " + why);
  return asset;
}

// The hint line traced as a stroke; nullopt with error naming the level when it does not load or parse.
std::optional<StrokeFile> HintStroke(const cfg::Map& row, std::string& error) {
  auto asset = HintAsset(row, error);
  if (!asset) return std::nullopt;
  engine::LogCapture parseLog;
  std::optional<HintLineData2D> hint = HintLineData2D::FromAsset(*asset);
  if (!hint || hint->Trace().empty()) {
    error = row.Prefab + ": its hint line " + row.HintLineData +
            (hint ? std::string(" has no piece to draw") : " does not parse: " + FirstError(parseLog));
    return std::nullopt;
  }
  return StrokeFile::FromHintLine(*hint, kHintSpacing, kFrameRate, row.Id);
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
    stroke = HintStroke(*row, report.error);
    if (!stroke) return report;
  } else if (options.stroke == PlayOptions::Stroke::Tap) {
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
    const bool drawn = options.window || !options.picture.empty() || !options.startPicture.empty();
    if (options.window) {
      rs = &engine::RenderSystem::Of(scene);
      rs->SetDevice(&options.window->device());
      engine::Input::SetScreenSize(options.window->device().width(), options.window->device().height());
    } else {
      if (drawn) {
        rs = &engine::RenderSystem::Of(scene);
        rs->UseHeadlessDevice(options.width, options.height);
      }
      engine::Input::SetScreenSize(options.width, options.height);
    }
    auto* input = scene.AddSystem(std::make_unique<engine::InputSystem>());
    WaterSpawner::waterHolder = engine::Ref<engine::GameObject>();

    engine::LogCapture buildLog;
    engine::GameObject* line = engine::Templates::InstantiateAddress(scene, "Line");
    engine::GameObject* map = line ? engine::Templates::InstantiateAddress(scene, "map/" + row->Prefab) : nullptr;
    if (!line || !map) {
      report.error = row->Prefab + ": " +
                     (line ? "the map template map/" + row->Prefab : std::string("the line template")) +
                     " does not build: " + FirstError(buildLog);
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
    // Without a picture nothing is drawn, so the water's surface is not drawn either
    // (the most costly part of a headless frame; it moves no body).
    if (!drawn)
      for (WaterCamera* wc : map->GetComponentsInChildren<WaterCamera>()) wc->SetEnabled(false);
    std::vector<engine::Ref<Player>> playerRefs(players.begin(), players.end());
    // The game's own session decides the run, as OnReGame builds it: the object "Level"
    // with the Level component holding the map's characters and sources (it wakes them,
    // splits the water, counts down and rates the win), found by the characters through
    // a GameManager that starts nothing else (no tables, panels or store).
    const bool startUp = GameManager::startUpOnCreate;
    GameManager::startUpOnCreate = false;
    engine::GameObject* managerObject = scene.CreateGameObject("GameManager");
    GameManager* manager = managerObject->AddComponent<GameManager>();
    GameManager::startUpOnCreate = startUp;
    // A window is watched and heard: the sound catalogue loads as the game's start-up
    // loads it. Headless runs stay silent, so their plays do not depend on it.
    if (options.window)
      if (AudioManager* audio = AudioManager::Instance()) audio->Init();
    engine::GameObject* levelObject = scene.CreateGameObject("Level");
    Level* session = levelObject->AddComponent<Level>();
    session->countdownDuration = options.countdown;
    session->InitLevel(players, spawners, row->Id);
    manager->SetLevelObject(levelObject);
    engine::Ref<Level> sessionRef(session);
    bool barrier = false;
    if (EventCenter* events = EventCenter::Instance())
      events->Subscribe(CustomEventType::CurveBarrierGenerated,
                        EventCenter::Handler([&barrier](float) { barrier = true; }),
                        static_cast<const engine::Object*>(map));
    report.loaded = true;

    engine::FrameLoop loop(scene);
    loop.SetStats(options.stats);
    // In a window every frame is shown and paced to the frame rate; the clock stays the
    // virtual one, so the window shows the very run a headless play gives.
    bool closed = false;
    auto due = std::chrono::steady_clock::now();
    auto frame = [&] {
      loop.RunFrame();
      if (!options.window) return;
      if (!options.window->PumpEvents() || options.window->backPressed()) closed = true;
      due += std::chrono::microseconds(1000000 / kFrameRate);
      std::this_thread::sleep_until(due);
    };
    auto writePicture = [&](const std::string& file) {
      engine::Image image;
      if (!(rs && rs->device() && rs->device()->ReadPixels(image) && image.WritePng(file)))
        engine::Log::Error("play: cannot write {}", file);
    };
    frame();
    if (!options.startPicture.empty()) writePicture(options.startPicture);
    if (options.buildOnly) {
      report.outcome = "built";
      WaterSpawner::waterHolder = engine::Ref<engine::GameObject>();
      engine::Scene::SetActive(previous);
      return report;
    }
    engine::Camera* camera = engine::Camera::main();
    if (camera) report.geometry.view = camera->WorldBounds();
    for (WaterSpawner* w : spawners)
      if (w->waterType == WaterType::Water) {
        // Where its drops appear (set when the spawner started), else the spawner itself.
        engine::Transform* at = w->spawnPosition.Get();
        const engine::Vector3 p = (at ? *at : w->transform()).position();
        report.geometry.sources.push_back({p.x, p.y});
      }
    for (Player* pl : players) {
      const engine::Vector3 p = pl->transform().position();
      report.geometry.characters.push_back({p.x, p.y});
    }
    if (options.sampleObstacles && camera)
      if (auto* generator = line->GetComponentInChildren<CurveBarrierGenerator>()) {
        // The drawing's own test: a point where the line's thickness overlaps one of these.
        const uint32_t mask = generator->collisionLayer.bits | engine::Layers::GetMask({"Player", "BanArea", "Default"});
        auto& o = report.geometry.obstacles;
        const engine::Rect view = report.geometry.view;
        o.origin = view.Min();
        o.cols = static_cast<int>(std::ceil(view.width / o.cell));
        o.rows = static_cast<int>(std::ceil(view.height / o.cell));
        o.blocked.assign(static_cast<size_t>(o.cols) * static_cast<size_t>(o.rows), 0);
        for (int r = 0; r < o.rows; ++r)
          for (int c = 0; c < o.cols; ++c) {
            const engine::Vector2 at = o.origin + engine::Vector2{(c + 0.5f) * o.cell, (r + 0.5f) * o.cell};
            o.blocked[static_cast<size_t>(r) * static_cast<size_t>(o.cols) + static_cast<size_t>(c)] =
                engine::Physics2D::OverlapCircle(at, generator->lineThickness * 0.5f, mask,
                                                 engine::QueryTriggerInteraction2D::Collide) != nullptr;
          }
      }
    if (camera && stroke && !stroke->points.empty()) {
      input->Play(stroke->ToScriptedPointer(*camera, kFrameRate));
      const double length = stroke->points.back().t + 2.0 / kFrameRate;
      for (int i = static_cast<int>(std::ceil(length * kFrameRate)) + 1; i > 0 && !closed; --i) frame();
    }
    if (options.stroke == PlayOptions::Stroke::Hand) {
      scene.CreateGameObject("MouseTrackRecorder")->AddComponent<MouseTrackRecorder>();
      engine::Log::Info("play: draw the line (S saves its path with the finger-path recorder; Escape quits)");
      while (!barrier && !closed) frame();
    }
    const double start = engine::Time::time();
    bool pictureTaken = false;
    auto takePicture = [&] {
      if (options.picture.empty() || pictureTaken) return;
      pictureTaken = true;
      writePicture(options.picture);
    };
    std::vector<engine::Ref<WaterSpawner>> sources(spawners.begin(), spawners.end());
    for (;;) {
      bool died = false;
      for (auto& p : playerRefs) {
        Player* pl = p.Get();
        if (!pl) continue;
        // A finished bath also raises the character's death flag (it stops reacting).
        died = died || (pl->isDie() && !pl->getisBathFinished());
      }
      bool cleanDone = true;
      for (auto& s : sources)
        if (WaterSpawner* w = s.Get(); w && w->waterType == WaterType::Water && w->dropsSpawned < w->maxDrops)
          cleanDone = false;
      const double now = engine::Time::time();
      if (options.pictureAt >= 0.0f && now - start >= options.pictureAt) takePicture();
      // The session rated a win: every character finished bathing, or the countdown after
      // the last clean source ran out.
      if (sessionRef && sessionRef->starLevel > 0) {
        report.outcome = "won";
        break;
      }
      if (died) {
        report.outcome = "died";
        break;
      }
      if (now - start >= options.limit) {
        report.outcome = "timed out";
        break;
      }
      if (options.settleBelow > 0 && !CanStillEarn(options.settleBelow, playerRefs, cleanDone, scene)) {
        report.outcome = "settled";
        break;
      }
      if (closed) {
        report.outcome = "closed";
        break;
      }
      frame();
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
    report.stars = report.outcome == "won" && sessionRef ? sessionRef->starLevel : 0;
    // The victory panel the session asked for is not part of a run.
    scene.DestroyImmediate(managerObject);
    for (auto& s : sources)
      if (WaterSpawner* w = s.Get()) report.emitted += w->dropsSpawned;
    for (const char* tag : {"Water", "DirtyWater"})
      for (engine::GameObject* go : scene.FindGameObjectsWithTag(tag))
        if (go->activeInHierarchy()) ++report.alive;
    report.removed = report.emitted - report.alive;
    report.simulatedSeconds = engine::Time::time();
    report.digest = DrawingSandbox::PoseDigest(scene);
    takePicture();
    // A window keeps showing the end for a moment (the report is already taken).
    for (int i = static_cast<int>(options.holdSeconds * kFrameRate); i > 0 && !closed; --i) frame();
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

int RunPlay(const std::string& level, PlayOptions options, bool json) {
  std::unique_ptr<engine::Window> window;
  if (options.stroke == PlayOptions::Stroke::Hand) {
    window = engine::Window::Open(engine::Window::Options{});
    if (!window) {
      std::fprintf(stderr, "bathline: play --draw needs a window, and none opens\n");
      return 1;
    }
    window->SetEventListener([](const SDL_Event& e) { engine::Input::HandleEvent(e); });
    options.window = window.get();
    // The end stays until the window is closed, so the path can still be saved.
    options.holdSeconds = 3600.0f;
  }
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

// A level opts out of the shortcut check with a reason, in its hint file:
// "_shortcutsAllowed": "why its answer is meant to be simple". Empty when it does not.
std::string ShortcutsAllowed(const cfg::Map& row) {
  std::string error;
  auto asset = HintAsset(row, error);
  if (!asset || !asset->json.is_object()) return {};
  auto it = asset->json.find("_shortcutsAllowed");
  return it != asset->json.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string SafeName(const std::string& text) {
  std::string out;
  for (char c : text) out += std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' ? c : '_';
  return out;
}

// Simulated and wall seconds of every run, for sim_speed.
struct Totals {
  double simulated = 0.0, wall = 0.0;
  void Add(const PlayReport& r) {
    simulated += r.simulatedSeconds;
    wall += r.wallSeconds;
  }
};

// Tries of the perturbed hint: 5 on one seed, or 10 on every seed when thorough.
constexpr int kPerturbedTries = 5, kThoroughPerturbedTries = 10;
// A perturbed hint must win at least this many stars in at least 4 tries of 5.
constexpr int kRobustStars = 2;

struct LevelResult {
  std::string row;
  std::vector<std::string> details;  // indented lines under the row (shortcuts found)
  bool ok = true;
  std::string digest;  // of the hint run with seed 1; empty when the level did not load
};

LevelResult VerifyLevel(const std::string& level, const VerifyOptions& options, const nlohmann::json& golden,
                        Totals& totals) {
  LevelResult result;
  result.row = level + ":";
  std::string error;
  std::optional<cfg::Map> row = FindRow(level, error);
  std::optional<StrokeFile> hint = row ? HintStroke(*row, error) : std::nullopt;
  if (!hint) {
    result.row += " ERROR " + error;
    result.ok = false;
    return result;
  }
  auto play = [&](PlayOptions o, const StrokeFile* stroke) {
    PlayReport r = PlayLevel(level, o, stroke);
    totals.Add(r);
    return r;
  };
  auto failed = [&](const PlayReport& r) {
    if (r.loaded) return false;
    result.row += " ERROR " + r.error;
    result.ok = false;
    return true;
  };

  // 1. The hint wins 3 stars on every seed.
  std::string stars;
  uint64_t seedOneDigest = 0;
  for (int seed = 1; seed <= options.seeds; ++seed) {
    PlayOptions o;
    o.seed = static_cast<uint32_t>(seed);
    PlayReport r = play(o, &*hint);
    if (failed(r)) return result;
    if (seed == 1) seedOneDigest = r.digest;
    stars += (stars.empty() ? "" : ",") + std::to_string(r.stars);
    if (r.outcome != "won" || r.stars != 3) result.ok = false;
  }
  result.row += " hint " + stars;
  const int seeds = options.thorough ? options.seeds : 1;

  // 2. A tap earns at most 1 star. Its run also gives the level's geometry.
  std::string tap;
  StrokeLibrary::LevelGeometry geometry;
  for (int seed = 1; seed <= seeds; ++seed) {
    PlayOptions o;
    o.stroke = PlayOptions::Stroke::Tap;
    o.seed = static_cast<uint32_t>(seed);
    o.sampleObstacles = seed == 1;
    PlayReport r = play(o, nullptr);
    if (failed(r)) return result;
    if (seed == 1) geometry = r.geometry;
    tap += (tap.empty() ? "" : ",") + r.outcome + "/" + std::to_string(r.stars);
    if (r.stars > 1) result.ok = false;
  }
  result.row += ", tap " + tap;

  // 3. No simple stroke wins 3 stars.
  if (std::string reason = ShortcutsAllowed(*row); !reason.empty()) {
    result.row += ", shortcuts allowed (" + reason + ")";
  } else {
    std::vector<StrokeLibrary::Entry> library = StrokeLibrary::Simple(geometry, kHintSpacing, kFrameRate);
    int found = 0;
    for (size_t i = 0; i < library.size(); ++i) {
      StrokeLibrary::Entry& e = library[i];
      e.stroke.level = row->Id;
      bool shortcut = false;
      for (int seed = 1; seed <= seeds && !shortcut; ++seed) {
        PlayOptions o;
        o.seed = static_cast<uint32_t>(seed);
        o.settleBelow = 3;
        PlayReport r = play(o, &e.stroke);
        if (failed(r)) return result;
        shortcut = r.outcome == "won" && r.stars == 3;
      }
      if (!shortcut) continue;
      ++found;
      const std::filesystem::path file = engine::DataFolder::Path() / "verify" /
                                         (SafeName(row->Prefab) + "-shortcut-" + std::to_string(i + 1) + ".json");
      std::error_code ec;
      std::filesystem::create_directories(file.parent_path(), ec);
      const bool saved = e.stroke.Save(file);
      result.details.push_back("  shortcut: " + e.name + " wins 3 stars; replay: bathline play " + row->Prefab +
                               " --stroke " + (saved ? file.string() : std::string("(not written, see the log)")));
    }
    result.row += ", shortcuts " + (found ? std::to_string(found) : std::string("none")) + " of " +
                  std::to_string(library.size());
    if (found) result.ok = false;
  }

  // 4. The hint drawn a little off, as a finger would, still wins.
  const int tries = options.thorough ? kThoroughPerturbedTries : kPerturbedTries;
  int good = 0, total = 0;
  for (int seed = 1; seed <= seeds; ++seed)
    for (int t = 1; t <= tries; ++t) {
      const StrokeFile stroke = StrokeLibrary::Perturbed(*hint, static_cast<uint32_t>(seed * 1000 + t));
      PlayOptions o;
      o.seed = static_cast<uint32_t>(seed);
      o.settleBelow = kRobustStars;
      PlayReport r = play(o, &stroke);
      if (failed(r)) return result;
      ++total;
      if (r.outcome == "won" && r.stars >= kRobustStars) ++good;
    }
  result.row += ", robust " + std::to_string(good) + "/" + std::to_string(total);
  if (good * 5 < total * 4) result.ok = false;

  // 5. The golden digest of the hint run with seed 1.
  result.digest = Hex(seedOneDigest);
  if (options.regenerate) {
    result.row += ", digest stored";
  } else if (!golden.contains(level)) {
    result.row += ", digest missing";
    result.ok = false;
  } else if (golden[level] != result.digest) {
    result.row += ", digest CHANGED (" + result.digest + ")";
    result.ok = false;
  } else {
    result.row += ", digest ok";
  }
  return result;
}

}  // namespace

namespace {

nlohmann::json ResultJson(const LevelResult& r, const Totals& t) {
  return {{"row", r.row}, {"details", r.details}, {"ok", r.ok}, {"digest", r.digest},
          {"simulated", t.simulated}, {"wall", t.wall}};
}

// A worker's answer; a worker that died or answered garbage fails its level by name.
LevelResult ResultFromJson(const std::string& level, const std::string& text, Totals& totals) {
  LevelResult r;
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  try {
    r.row = j.at("row").get<std::string>();
    r.details = j.at("details").get<std::vector<std::string>>();
    r.ok = j.at("ok").get<bool>();
    r.digest = j.at("digest").get<std::string>();
    totals.simulated += j.at("simulated").get<double>();
    totals.wall += j.at("wall").get<double>();
  } catch (const std::exception&) {
    r = LevelResult();
    r.row = level + ": ERROR its check stopped without an answer (see the log)";
    r.ok = false;
  }
  return r;
}

// Checks every level in up to `jobs` processes of their own (the engine's state is
// one per process); results come back in level order.
std::vector<LevelResult> VerifyInParallel(const std::vector<std::string>& levels, const VerifyOptions& options,
                                          const nlohmann::json& golden, Totals& totals, int jobs) {
  struct Worker {
    pid_t pid;
    int fd;
    size_t index;
    std::string text;
  };
  std::vector<LevelResult> results(levels.size());
  std::vector<Worker> running;
  size_t next = 0;
  // Nothing buffered is copied into the workers (it would be written twice).
  std::fflush(stdout);
  std::fflush(stderr);
  engine::Log::Flush();
  while (next < levels.size() || !running.empty()) {
    while (next < levels.size() && static_cast<int>(running.size()) < jobs) {
      int fds[2];
      if (pipe(fds) != 0) break;
      const pid_t pid = fork();
      if (pid == 0) {
        close(fds[0]);
        Totals own;
        const std::string text = ResultJson(VerifyLevel(levels[next], options, golden, own), own).dump();
        for (size_t done = 0; done < text.size();) {
          const ssize_t n = write(fds[1], text.data() + done, text.size() - done);
          if (n <= 0) break;
          done += static_cast<size_t>(n);
        }
        close(fds[1]);
        engine::Log::Flush();
        _exit(0);
      }
      close(fds[1]);
      if (pid < 0) {
        close(fds[0]);
        break;
      }
      running.push_back({pid, fds[0], next++, {}});
    }
    if (running.empty()) {
      // No process could be started: check the rest here.
      for (; next < levels.size(); ++next) results[next] = VerifyLevel(levels[next], options, golden, totals);
      break;
    }
    std::vector<pollfd> polls;
    for (const Worker& w : running) polls.push_back({w.fd, POLLIN, 0});
    if (poll(polls.data(), polls.size(), -1) < 0) continue;
    for (size_t i = running.size(); i-- > 0;) {
      if (!(polls[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Worker& w = running[i];
      char buf[4096];
      const ssize_t n = read(w.fd, buf, sizeof(buf));
      if (n > 0) {
        w.text.append(buf, static_cast<size_t>(n));
        continue;
      }
      close(w.fd);
      int status = 0;
      waitpid(w.pid, &status, 0);
      results[w.index] = ResultFromJson(levels[w.index], w.text, totals);
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  return results;
}

}  // namespace

int RunVerify(const VerifyOptions& options) {
  const auto wallStart = std::chrono::steady_clock::now();
  std::string error;
  std::vector<std::string> levels = options.levels.empty() ? LevelNames(error) : options.levels;
  if (levels.empty()) {
    std::fprintf(stderr, "bathline: verify: no levels%s%s\n", error.empty() ? "" : ": ", error.c_str());
    return 1;
  }
  nlohmann::json golden = nlohmann::json::object();
  if (std::ifstream in(GoldenPath()); in) {
    golden = nlohmann::json::parse(in, nullptr, false);
    if (!golden.is_object()) {
      engine::Log::Error("verify: {} is not a JSON object; every digest counts as missing", GoldenPath().string());
      golden = nlohmann::json::object();
    }
  }
  Totals totals;
  bool allOk = true;
  auto print = [&](const std::string& level, const LevelResult& r) {
    if (options.regenerate && !r.digest.empty()) golden[level] = r.digest;
    allOk = allOk && r.ok;
    std::printf("%s%s\n", r.row.c_str(), r.ok ? "  ok" : "  FAIL");
    for (const std::string& line : r.details) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  };
  int jobs = options.jobs > 0 ? options.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  jobs = std::min<int>(jobs, static_cast<int>(levels.size()));
  if (jobs > 1) {
    const std::vector<LevelResult> results = VerifyInParallel(levels, options, golden, totals, jobs);
    for (size_t i = 0; i < levels.size(); ++i) print(levels[i], results[i]);
  } else {
    for (const std::string& level : levels) print(level, VerifyLevel(level, options, golden, totals));
  }
  if (options.regenerate) {
    std::ofstream out(GoldenPath());
    out << golden.dump(2) << "\n";
    if (!out) {
      std::fprintf(stderr, "bathline: verify: cannot write %s\n", GoldenPath().string().c_str());
      allOk = false;
    }
  }
  // Over the whole run's wall time (levels checked side by side count once).
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  std::printf("sim_speed=%.2f (%.1f simulated s over %.1f wall s; %d process%s, %.1f s in the runs)\n",
              wall > 0.0 ? totals.simulated / wall : 0.0, totals.simulated, wall, jobs, jobs == 1 ? "" : "es",
              totals.wall);
  return allOk ? 0 : 1;
}

}  // namespace bathline
