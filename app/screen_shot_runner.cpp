/*
 * Renders one named screen of the game to a PNG without a window. The scene name is parsed first;
 * then the game's startup scene is built over a temporary data folder and stepped on a virtual
 * clock until the wanted panels are up, and the frame is written. Each wait is bounded, so a
 * screen that never appears ends in an error instead of a hang. The active scene, the input, the
 * clock and the default store are process-wide, so one picture has to be finished before the next
 * begins.
 */
#include "app/screen_shot_runner.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/io/data_folder.h"
#include "engine/loop/frame_loop.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/storage/key_value_store.h"
#include "game/game_startup.h"
#include "game/level/level.h"
#include "game/manager/game_manager.h"
#include "game/manager/store_manager.h"
#include "game/manager/ui_manager.h"
#include "game/ui/infinite_scroll_item.h"
#include "game/ui/infinite_scroll_view.h"
#include "game/ui/level_dic_panel.h"
#include "game/ui/start_panel.h"
#include "sdk/platform/zorv_utils.h"

namespace bathline {
namespace {

// Upper bound of each single wait, not of the whole run: 1350 frames, which is 30 seconds at the
// 45 frames a second used for the story time below.
constexpr int kMaxFrames = 45 * 30;

// Can be polled from the first frame on: a missing UIManager or an unregistered panel counts as
// not shown. A panel under an inactive parent doesn't count either.
bool Shown(const char* name) {
  UIManager* ui = UIManager::Instance();
  UIBase* panel = nullptr;
  return ui && ui->GetUI(name, panel) && panel && panel->gameObject().activeInHierarchy();
}

// The level object and its component can be there while the load is still running, so the loading
// flag has to be clear as well.
bool LevelReady() {
  GameManager* gm = GameManager::Instance();
  return gm && gm->GetLevelObject() && gm->GetLevelObject()->GetComponent<Level>() && !gm->isLoadingLevel();
}

/// Parses "level:N" (and "tips:N", the hint pop-up over level N); 0 when the scene
/// names no level.
int LevelOf(const std::string& scene) {
  const size_t prefix = scene.rfind("level:", 0) == 0 ? 6 : scene.rfind("tips:", 0) == 0 ? 5 : 0;
  if (prefix == 0) return 0;
  int n = 0;
  const char* begin = scene.data() + prefix;
  const char* end = scene.data() + scene.size();
  auto [ptr, ec] = std::from_chars(begin, end, n);
  // The whole rest of the name must be a positive number: "level:12" gives 12, while "level:0",
  // "level:3x" and "level:" give -1. Callers therefore test for > 0, not for != 0.
  return (ec == std::errc() && ptr == end && n > 0) ? n : -1;
}

/// Parses "start:S", the start screen after S seconds of its story; -1 otherwise.
float StoryTimeOf(const std::string& scene) {
  if (scene.rfind("start:", 0) != 0) return -1.0f;
  float seconds = -1.0f;
  const char* begin = scene.data() + 6;
  const char* end = scene.data() + scene.size();
  auto [ptr, ec] = std::from_chars(begin, end, seconds);
  // The range test also turns away "nan" and "inf", which from_chars accepts, and keeps the later
  // conversion to a frame count small.
  return (ec == std::errc() && ptr == end && seconds >= 0.0f && seconds <= 600.0f) ? seconds : -1.0f;
}

// Maps a scene name to the panel shown on top, or null when there is none. A malformed "tips:0"
// also gives null, so IsGameScreen refuses it.
const char* PopUpOf(const std::string& scene) {
  if (scene == "settings") return "SettingPanel";
  if (scene == "unlock") return "UnlockPanel";
  if (scene == "pause") return "PausePanel";
  if (scene == "tips" || (scene.rfind("tips:", 0) == 0 && LevelOf(scene) > 0)) return "TipsPanel";
  if (scene == "recover") return "ActiveRecover";
  if (scene == "active") return "ActivePanel";
  if (scene == "gain") return "ActiveRecoverAnim";  // a second in: the icons mid-flight
  return nullptr;
}

/// A scratch data folder removed when the picture is done.
class ScratchData {
 public:
  ScratchData() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("bathline-shot-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
    engine::DataFolder::SetOverride(path_);
  }
  ~ScratchData() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }

 private:
  std::filesystem::path path_;
};

// A running game for one picture. It must live inside a ScratchData, because it writes to the
// default store and closes it at the end.
class Shot {
 public:
  Shot(const std::string& lang, int width, int height, bool privacy) {
    // Stored before the startup scene is built, so the choice is already there when the game
    // starts; an empty language leaves the store untouched.
    if (!lang.empty()) engine::KeyValueStore::Default().SetString(StoreManager::LocalizationEnum, lang);
    // Only the "privacy" picture shows the first-start notice over the start screen.
    // Other pictures run the platform layer closed (no consent panel, no ads), as the
    // flow tests do.
    if (!privacy) {
      engine::KeyValueStore::Default().SetInt("isPrivacyAgreed", 1);
      ZorvUtils::openAd = false;
    }
    engine::Time::Reset();
    engine::Input::Reset();
    engine::Scene::SetActive(&scene_);
    scene_.AddSystem(std::make_unique<engine::InputSystem>());
    engine::RenderSystem::Of(scene_).UseHeadlessDevice(width, height);
    BuildStartupScene(scene_);
    loop_ = std::make_unique<engine::FrameLoop>(scene_, engine::FrameLoop::ClockMode::Virtual);
  }
  ~Shot() {
    // Quit handlers and pending destroys run while the loop, the active scene and the store still
    // exist; the store is closed last, before ScratchData deletes its folder.
    scene_.BroadcastQuit();
    scene_.FlushDestroys();
    loop_.reset();
    engine::Scene::SetActive(nullptr);
    engine::KeyValueStore::CloseDefault();
  }
  bool Until(const std::function<bool()>& done, const char* what) {
    if (loop_->RunUntil(done, kMaxFrames)) return true;
    engine::Log::Error("screenshot: {} not reached", what);
    return false;
  }
  void Run(int frames) { loop_->RunFrames(frames); }
  bool Write(const std::string& out) {
    engine::Image image;
    if (!engine::RenderSystem::Of(scene_).RenderToImage(image)) return false;
    return image.WritePng(out);
  }

 private:
  engine::Scene scene_;
  std::unique_ptr<engine::FrameLoop> loop_;
};

}  // namespace

// Judges the name alone: "level:9999" passes here and is refused later, when the level table can
// be asked.
bool IsGameScreen(const std::string& scene) {
  return scene == "loading" || scene == "start" || StoryTimeOf(scene) >= 0.0f || scene == "privacy" ||
         scene == "directory" || scene == "victory" || LevelOf(scene) > 0 || PopUpOf(scene) != nullptr;
}

int WriteGameScreenPng(const std::string& scene, const std::string& out, const std::string& lang, int width,
                       int height) {
  if (!IsGameScreen(scene)) {
    engine::Log::Error("screenshot: unknown scene '{}'", scene);
    return 1;
  }
  // Declared before the Shot so that it is destroyed after it.
  ScratchData data;
  // Stays 1 unless a picture is really written, so every path that stops early reports failure.
  int code = 1;
  {
    Shot shot(lang, width, height, scene == "privacy");
    if (scene == "loading") {
      // Taken after a fixed 60 frames, since waiting for the start panel would run past the
      // loading screen.
      shot.Run(60);
      code = shot.Write(out) ? 0 : 1;
    } else if (shot.Until([] { return Shown("StartPanel"); }, "the start screen")) {
      UIManager* ui = UIManager::Instance();
      GameManager* gm = GameManager::Instance();
      const std::string popup = PopUpOf(scene) ? PopUpOf(scene) : "";
      bool ok = true;
      // For "start:10" this runs 450 - 45 = 405 frames, and the 45 settling frames bring it to
      // 450. Below one second the count is clamped to 0, so "start:0.5" gives the same picture as
      // "start:1".
      if (const float story = StoryTimeOf(scene); story >= 0.0f) {
        // The story's clock started with the start screen; the settling second below counts.
        shot.Run(std::max(0, static_cast<int>(story * 45.0f + 0.5f) - 45));
      } else if (scene == "directory" || scene == "unlock") {
        if (auto* start = ui->Get<StartPanel>("StartPanel")) start->OnLevelBtnClick();
        ok = shot.Until([] { return Shown("LevelDicPanel"); }, "the directory");
        if (ok && scene == "unlock") {
          shot.Run(2);
          auto* dic = ui->Get<LevelDicPanel>("LevelDicPanel");
          // PlayGame on the last entry is what has to bring up UnlockPanel; with fewer than two
          // entries it isn't called and the wait for the pop-up runs out.
          if (dic && dic->scrollView() && dic->scrollView()->allItems.size() > 1)
            dic->scrollView()->allItems.back()->PlayGame();
        }
      } else if (scene != "start" && scene != "settings" && scene != "privacy" && scene != "recover" &&
                 scene != "active" && scene != "gain") {
        // A level first: level:N, the victory and the in-level pop-ups.
        const int level = LevelOf(scene) > 0 ? LevelOf(scene) : 1;
        // Checked before anything is unlocked or selected. Scenes without a number, such as
        // "pause" or "victory", use level 1.
        if (level > gm->AllMapNum()) {
          engine::Log::Error("screenshot: there is no level {} (the table holds {})", level, gm->AllMapNum());
          ok = false;
        } else {
          StoreManager::Instance()->UnlockLevel(level);
          gm->SetMapId(level);
          ui->ShowUIAsync("LevelPanel", UILayer::Normal);
          ui->HideUI("StartPanel");  // as Play does once the level panel is there
          // Waits for both, as the panel and the level need not be ready in the same frame.
          ok = shot.Until([] { return Shown("LevelPanel") && LevelReady(); }, "the level");
          if (ok && scene == "victory") {
            gm->VictoryGame();
            ok = shot.Until([] { return Shown("VictoryPanel"); }, "the victory panel");
          }
        }
      }
      if (ok && !popup.empty()) {
        // UnlockPanel is left out because the directory entry raises it; the other pop-ups are
        // opened directly, over whatever screen was reached above.
        if (popup != "UnlockPanel") ui->ShowUIAsync(popup, UILayer::PopUp);
        ok = shot.Until([&popup] { return Shown(popup.c_str()); }, popup.c_str());
      }
      if (ok) {
        shot.Run(45);                       // pop-ins and fades settle
        if (scene == "gain") shot.Run(10);  // the icons faded in, waited and are half way
        code = shot.Write(out) ? 0 : 1;
      }
    }
  }
  if (code == 0) engine::Log::Info("screenshot: {} written", out);
  return code;
}

}  // namespace bathline
