/*
 * Plays a list of levels through PlayLevel and gathers the results, either as a demo with hint
 * lines or as start pictures with an index page. Both entry points take the levels from the
 * options or else from the level table, and both go on to the next level when one fails,
 * remembering the failure for the exit code. Failed picture writes are noticed by searching the
 * log captured around each level. The index page also gets the note stored in each level's hint
 * asset.
 */
#include "app/demo_runner.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/level_runner.h"
#include "engine/assets/asset_loader.h"
#include "engine/core/log.h"
#include "engine/window/window.h"
#include "game/hint/hint_line_data_2d.h"

namespace bathline {
namespace {

// An empty result has already been reported on standard error, so the callers just return 1.
std::vector<std::string> Levels(const DemoOptions& options) {
  if (!options.levels.empty()) return options.levels;
  std::string error;
  std::vector<std::string> names = LevelNames(error);
  if (names.empty()) std::fprintf(stderr, "bathline: no levels%s%s\n", error.empty() ? "" : ": ", error.c_str());
  return names;
}

// A folder that already exists is not an error, so this returns true for it and runs can be
// repeated into the same place.
bool MakeFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) std::fprintf(stderr, "bathline: cannot make %s: %s\n", folder.string().c_str(), ec.message().c_str());
  return !ec;
}

std::string Summary(const PlayReport& r) {
  return r.level + ": " + r.outcome + ", " + std::to_string(r.stars) + " stars";
}

// The idea of a level as its hint's note ("_") says it, else empty.
std::string HintNote(const std::string& level) {
  std::string error;
  auto table = engine::AssetLoader::Instance().LoadNow("tables/tbmap", error);
  if (!table) return {};
  // Parsing without exceptions yields a discarded value for bad JSON, which is not an array, so a
  // broken table simply gives no note.
  const nlohmann::json rows = nlohmann::json::parse(table->text, nullptr, false);
  if (!rows.is_array()) return {};
  for (const nlohmann::json& row : rows) {
    if (!row.is_object() || row.value("Prefab", std::string()) != level || !row.contains("HintLineData") ||
        !row["HintLineData"].is_string())
      continue;
    auto hint = engine::AssetLoader::Instance().LoadNow(
        HintLineData2D::AddressOf(row["HintLineData"].get<std::string>()), error);
    // The key is tested before it is read because operator[] on a const JSON object must not be
    // given a missing key. The first row that fits the level decides: when its asset has no note,
    // later rows are not tried.
    if (hint && hint->json.is_object() && hint->json.contains("_") && hint->json["_"].is_string())
      return hint->json["_"].get<std::string>();
    return {};
  }
  return {};
}

}  // namespace

int RunDemo(const DemoOptions& options) {
  const std::vector<std::string> levels = Levels(options);
  if (levels.empty()) return 1;
  std::unique_ptr<engine::Window> window;
  if (options.window) {
    engine::Window::Options wo;
    wo.title = "bathline demo";
    window = engine::Window::Open(wo);
    if (!window) {
      engine::Log::Error("demo: the window could not be opened");
      return 1;
    }
  } else if (options.outDir.empty() || !MakeFolder(options.outDir)) {
    // Also reached when the folder could not be made, in which case MakeFolder has already printed
    // the cause. The code 2 sets this apart from a level that fails.
    std::fprintf(stderr, "bathline: demo without a window needs --out-dir for its pictures\n");
    return 2;
  }
  bool ok = true;
  for (size_t i = 0; i < levels.size(); ++i) {
    const std::string& level = levels[i];
    if (window) {
      const std::string title = "bathline demo: " + level + " (" + std::to_string(i + 1) + " of " +
                                std::to_string(levels.size()) + ")";
      SDL_SetWindowTitle(window->sdl(), title.c_str());
    }
    PlayOptions o;
    o.stroke = PlayOptions::Stroke::Hint;
    o.stats = options.stats;
    o.width = options.width;
    o.height = options.height;
    if (window) {
      // One window serves every level. The options only borrow it, and it outlives the loop.
      o.window = window.get();
      o.holdSeconds = options.holdSeconds;
    } else {
      const std::filesystem::path dir(options.outDir);
      // For a level named A this gives A-start.png and A-end.png in the output folder.
      o.startPicture = (dir / (level + "-start.png")).string();
      o.picture = (dir / (level + "-end.png")).string();
    }
    // A fresh capture for each level, made before PlayLevel, keeps one level's messages from
    // counting against the next. The search below depends on the words "cannot write" in the log,
    // so rewording that message would hide failed pictures.
    engine::LogCapture log;
    const PlayReport r = PlayLevel(level, o);
    if (!r.loaded) {
      std::printf("%s: ERROR %s\n", level.c_str(), r.error.c_str());
      ok = false;
      continue;
    }
    std::string line = Summary(r);
    if (!window) line += " (" + o.startPicture + ", " + o.picture + ")";
    if (log.Contains("cannot write")) ok = false;
    std::printf("%s\n", line.c_str());
    // Shows each result as its level ends, even when the output goes to a pipe and would be
    // buffered.
    std::fflush(stdout);
    // Closing the window ends the whole demo but is not a failure: ok keeps the value it had.
    if (r.outcome == "closed") break;
  }
  return ok ? 0 : 1;
}

int WriteThumbnails(const DemoOptions& options) {
  const std::vector<std::string> levels = Levels(options);
  if (levels.empty()) return 1;
  if (options.outDir.empty() || !MakeFolder(options.outDir)) return 2;
  const std::filesystem::path dir(options.outDir);
  bool ok = true;
  std::string index =
      "# The levels\n\nEach level as it starts, drawn by the game itself (`bathline thumbnails --out-dir "
      "docs/levels`), with the idea of its hint line.\n\n| Level | Start | Hint |\n|---|---|---|\n";
  for (const std::string& level : levels) {
    PlayOptions o;
    o.buildOnly = true;
    o.width = options.width;
    o.height = options.height;
    o.startPicture = (dir / (level + ".png")).string();
    engine::LogCapture log;
    const PlayReport r = PlayLevel(level, o);
    if (!r.loaded || log.Contains("cannot write")) {
      std::printf("%s: ERROR %s\n", level.c_str(), r.loaded ? "the picture was not written" : r.error.c_str());
      ok = false;
      // The level keeps a row in the index, so the table still lists every level asked for.
      index += "| " + level + " | (does not load) | |\n";
      continue;
    }
    std::printf("%s: %s\n", level.c_str(), o.startPicture.c_str());
    // The picture is linked by its bare file name, which works because README.md is written to the
    // same folder.
    index += "| " + level + " | ![" + level + "](" + level + ".png) | " + HintNote(level) + " |\n";
  }
  std::ofstream out(dir / "README.md");
  out << index;
  // A file that could not be opened shows up here too, since a failed open leaves the stream in a
  // failed state.
  if (!out) {
    std::fprintf(stderr, "bathline: cannot write %s\n", (dir / "README.md").string().c_str());
    ok = false;
  }
  return ok ? 0 : 1;
}

}  // namespace bathline
