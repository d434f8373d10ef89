/*
 * Plays the game from a JSON list of steps: taps, waits, hint strokes and checks on what the
 * screen shows. Parse turns the text into steps and refuses the whole script at the first error.
 * After that BeforeFrame, called once ahead of each frame, works on the current step until it is
 * done, fails or runs out of time. Objects are looked up by path again on each call, so no pointer
 * to a widget is kept between frames. Presses and releases are spread over separate frames, with
 * the phase and the pending release remembering what comes next.
 */
#include "app/input_script.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_loader.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/io/files.h"
#include "engine/io/json_reader.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_event_system.h"
#include "game/config/table_config.h"
#include "game/drawing/stroke_file.h"
#include "game/hint/hint_line_data_2d.h"
#include "game/manager/game_manager.h"
#include "game/manager/ui_base.h"
#include "game/manager/ui_manager.h"

namespace bathline {
namespace {

// A widget must hold still this many frames before it is tapped (pop-ins settle).
constexpr int kSteadyFrames = 3;
// Strokes are traced a point every 0.3 units, one point a frame, as `play` draws hints.
constexpr float kHintSpacing = 0.3f;
// Used both to sample the stroke and to play it back, which is what makes it one point a frame:
// 0.3 units at 45 points a second moves the pointer 13.5 units a second.
constexpr int kFrameRate = 45;

// Tries the path at this object first and then inside each child in turn, depth first. A script
// can therefore leave out the parents in between, and when several objects fit, the first one met
// in that order is taken.
engine::Transform* FindBelow(engine::Transform& root, const std::string& rest) {
  if (engine::Transform* t = root.Find(rest)) return t;
  for (engine::Transform* child : root.children())
    if (engine::Transform* t = FindBelow(*child, rest)) return t;
  return nullptr;
}

// An object counts as being under itself, and a null start gives false.
bool IsUnder(const engine::Transform* t, const engine::Transform* ancestor) {
  for (; t; t = t->parent())
    if (t == ancestor) return true;
  return false;
}

}  // namespace

std::optional<InputScript> InputScript::Parse(const std::string& text, const std::string& source) {
  engine::JsonReader r(source);
  nlohmann::json doc;
  // The tests run from left to right, so the keys are only looked at once the document is known to
  // be an object.
  if (!r.Parse(text, doc) || !r.Object(doc) || !r.KnownKeys(doc, {"steps", "dismiss"})) return std::nullopt;
  InputScript script;
  if (auto d = doc.find("dismiss"); d != doc.end()) {
    engine::JsonReader::Scope scope(r, "dismiss");
    if (!r.Array(*d)) return std::nullopt;
    for (size_t i = 0; i < d->size(); ++i) {
      engine::JsonReader::Scope item(r, i);
      std::string path;
      if (!r.Read((*d)[i], path)) return std::nullopt;
      script.dismiss_.push_back(std::move(path));
    }
  }
  // The dismiss list may be left out, but the steps may not.
  auto it = doc.find("steps");
  if (it == doc.end()) {
    r.Fail("a script needs \"steps\"");
    return std::nullopt;
  }
  engine::JsonReader::Scope stepsScope(r, "steps");
  if (!r.Array(*it)) return std::nullopt;
  for (size_t i = 0; i < it->size(); ++i) {
    engine::JsonReader::Scope scope(r, i);
    const nlohmann::json& s = (*it)[i];
    if (!r.Object(s, "a step object") ||
        !r.KnownKeys(s, {"tap", "waitFor", "wait", "draw", "expectText", "equals", "expectActive", "active",
                         "expectToggle", "isOn", "quit", "timeout", "optional"}))
      return std::nullopt;
    Step step;
    // Set before the timeout is read, so a timeout in the script replaces it. Steps that are not
    // checks keep the default of Step.
    if (s.contains("expectText") || s.contains("expectActive") || s.contains("expectToggle")) step.timeout = 5.0;
    if (!r.Optional(s, "timeout", step.timeout, 0.0, 3600.0) || !r.Optional(s, "optional", step.optional))
      return std::nullopt;
    bool ok = true;
    // The first key found in this order sets the kind, and with it which other keys are required.
    if (s.contains("tap")) {
      step.kind = Step::Kind::Tap;
      ok = r.Required(s, "tap", step.path);
    } else if (s.contains("waitFor")) {
      step.kind = Step::Kind::WaitFor;
      ok = r.Required(s, "waitFor", step.path);
    } else if (s.contains("wait")) {
      step.kind = Step::Kind::Wait;
      ok = r.Required(s, "wait", step.seconds, 0.0, 3600.0);
    } else if (s.contains("draw")) {
      step.kind = Step::Kind::Draw;
      ok = r.Required(s, "draw", step.path);
      if (ok && step.path != "hint") {
        engine::JsonReader::Scope key(r, "draw");
        ok = r.Fail("only \"hint\" (the current level's hint line) can be drawn");
      }
    } else if (s.contains("expectText")) {
      step.kind = Step::Kind::ExpectText;
      ok = r.Required(s, "expectText", step.path) && r.Required(s, "equals", step.text);
    } else if (s.contains("expectActive")) {
      step.kind = Step::Kind::ExpectActive;
      ok = r.Required(s, "expectActive", step.path) && r.Required(s, "active", step.flag);
    } else if (s.contains("expectToggle")) {
      step.kind = Step::Kind::ExpectToggle;
      ok = r.Required(s, "expectToggle", step.path) && r.Required(s, "isOn", step.flag);
    } else if (s.contains("quit")) {
      // Only the presence of the key counts; its value is not read.
      step.kind = Step::Kind::Quit;
    } else {
      ok = r.Fail("a step is one of tap, waitFor, wait, draw, expectText, expectActive, expectToggle, quit");
    }
    if (!ok) return std::nullopt;
    script.steps_.push_back(std::move(step));
  }
  return script;
}

std::optional<InputScript> InputScript::Load(const std::filesystem::path& path) {
  std::optional<std::string> text = engine::Files::ReadText(path);
  if (!text) return std::nullopt;
  return Parse(*text, path.string());
}

// Text for the log only, so that messages show a step much as the script wrote it.
std::string InputScript::Describe(const Step& step) const {
  switch (step.kind) {
    case Step::Kind::Tap:
      return "tap " + step.path;
    case Step::Kind::WaitFor:
      return "waitFor " + step.path;
    case Step::Kind::Wait:
      return fmt::format("wait {} s", step.seconds);
    case Step::Kind::Draw:
      return "draw " + step.path;
    case Step::Kind::ExpectText:
      return "expectText " + step.path + " = \"" + step.text + "\"";
    case Step::Kind::ExpectActive:
      return fmt::format("expectActive {} = {}", step.path, step.flag);
    case Step::Kind::ExpectToggle:
      return fmt::format("expectToggle {} = {}", step.path, step.flag);
    case Step::Kind::Quit:
      return "quit";
  }
  return "?";
}

// For "Shop/Buy" the head is "Shop" and the rest "Buy". Without a slash the whole path is the
// head, and the root itself is the answer. A hidden object can be returned, so callers that need
// it shown must test that themselves.
engine::Transform* InputScript::Resolve(const std::string& path) {
  const size_t slash = path.find('/');
  const std::string head = path.substr(0, slash);
  // The game's panels by name; other shown objects (the platform layer's consent
  // panel) by their name in the scene.
  engine::Transform* root = nullptr;
  // The manager's instance is only asked for while it is not quitting; during shutdown the lookup
  // goes straight to the scene.
  UIManager* ui = UIManager::IsQuitting() ? nullptr : UIManager::Instance();
  UIBase* panel = nullptr;
  if (ui && ui->GetUI(head, panel) && panel) {
    root = &panel->transform();
  } else if (engine::Scene* scene = engine::Scene::Active()) {
    if (engine::GameObject* go = scene->Find(head)) root = &go->transform();
  }
  if (!root) return nullptr;
  if (slash == std::string::npos) return root;
  return FindBelow(*root, path.substr(slash + 1));
}

std::optional<engine::Vector2> InputScript::TapPoint(engine::Scene& scene, engine::Transform& target) const {
  if (!target.gameObject().activeInHierarchy()) return std::nullopt;
  auto* rect = target.gameObject().GetComponent<engine::RectTransform>();
  if (!rect) return std::nullopt;
  std::optional<engine::Vector2> point = rect->ScreenPoint();
  if (!point) return std::nullopt;
  // The widget must be what the pointer would reach there: not covered by a pop-up.
  std::vector<engine::UIRaycastResult> hits = engine::UIEventSystem::Of(scene).RaycastAll(*point);
  // The front hit may be a child of the target, such as the label on a button, so being anywhere
  // under the target is enough.
  if (hits.empty() || !IsUnder(&hits.front().gameObject->transform(), &target)) return std::nullopt;
  return point;
}

// Repeats the tests of TapPoint in the same order to name the first one that fails, so the two
// must be changed together. When all of them pass, the point was reachable but never steady for
// long enough, which leaves only "it kept moving".
std::string InputScript::TapFailure(engine::Scene& scene, engine::Transform* target) const {
  if (!target) return "no such object in time";
  if (!target->gameObject().activeInHierarchy()) return "not shown in time";
  auto* rect = target->gameObject().GetComponent<engine::RectTransform>();
  std::optional<engine::Vector2> point = rect ? rect->ScreenPoint() : std::nullopt;
  if (!point) return "not a widget on a canvas";
  std::vector<engine::UIRaycastResult> hits = engine::UIEventSystem::Of(scene).RaycastAll(*point);
  if (hits.empty()) return fmt::format("nothing takes the pointer at ({}, {})", point->x, point->y);
  if (!IsUnder(&hits.front().gameObject->transform(), target))
    return "covered by " + hits.front().gameObject->transform().PathFromRoot();
  return "it kept moving";
}

bool InputScript::Check(const Step& step, std::string& why) const {
  engine::Transform* t = Resolve(step.path);
  // A missing object fails every check, even expectActive with false: that one needs an object
  // which exists and is hidden.
  if (!t) {
    why = "no such object";
    return false;
  }
  engine::GameObject& go = t->gameObject();
  switch (step.kind) {
    case Step::Kind::ExpectText: {
      auto* text = go.GetComponent<engine::Text>();
      if (!text) {
        why = "not a text";
        return false;
      }
      // Filled in before the comparison, so it is also set when the check holds. The caller only
      // uses it after a false result.
      why = "it says \"" + text->text() + "\"";
      return text->text() == step.text;
    }
    case Step::Kind::ExpectActive:
      why = go.activeInHierarchy() ? "it is shown" : "it is hidden";
      return go.activeInHierarchy() == step.flag;
    case Step::Kind::ExpectToggle: {
      auto* toggle = go.GetComponent<engine::Toggle>();
      if (!toggle) {
        why = "not a toggle";
        return false;
      }
      why = toggle->isOn() ? "it is on" : "it is off";
      return toggle->isOn() == step.flag;
    }
    default:
      return true;
  }
}

// Looks up the current level's row, loads the hint line named there and hands it to the input
// system as a scripted pointer. It only starts the stroke; BeforeFrame watches for its end. On
// failure, why names the first thing that was lacking.
bool InputScript::StartDraw(engine::Scene& scene, std::string& why) {
  GameManager* gm = GameManager::Instance();
  TableConfig* tables = TableConfig::Instance();
  const cfg::Map* row = gm && tables ? tables->FindMap(gm->MapId()) : nullptr;
  if (!row) {
    why = "no current level";
    return false;
  }
  std::string error;
  auto asset = engine::AssetLoader::Instance().LoadNow(HintLineData2D::AddressOf(row->HintLineData), error);
  std::optional<HintLineData2D> hint = asset ? HintLineData2D::FromAsset(*asset) : std::nullopt;
  engine::Camera* camera = engine::Camera::main();
  auto* input = scene.GetSystem<engine::InputSystem>();
  if (!hint || !camera || !input) {
    why = !hint ? "the level's hint line " + row->HintLineData + " does not load" : "no camera or input";
    return false;
  }
  input->Play(StrokeFile::FromHintLine(*hint, kHintSpacing, kFrameRate).ToScriptedPointer(*camera, kFrameRate));
  return true;
}

// Clears the state of the step so that the next one begins afresh on the next call, with its own
// start time and steady count.
void InputScript::Done() {
  ++next_;
  phase_ = Phase::Start;
  steadyFrames_ = 0;
}

void InputScript::Fail(const std::string& why) {
  // The step number is not advanced here, so the message and Describe name the step that failed,
  // counted from 1.
  engine::Log::Error("input script: step {} ({}) failed: {}", next_ + 1, Describe(steps_[next_]), why);
  failed_ = true;
}

// Presses at most one object per call: the first in the list that can be reached by the pointer.
// The matching release is left in dismissUp_ for the next frame, and true tells the caller that
// this frame is used up.
bool InputScript::Dismiss(engine::Scene& scene) {
  for (const std::string& path : dismiss_) {
    engine::Transform* t = Resolve(path);
    std::optional<engine::Vector2> point = t ? TapPoint(scene, *t) : std::nullopt;
    if (!point) continue;
    engine::Log::Info("input script: {} is in the way: tapped", path);
    engine::Input::PushPointerDown(*point);
    dismissUp_ = point;
    return true;
  }
  return false;
}

void InputScript::BeforeFrame(engine::Scene& scene) {
  if (finished()) return;
  // A press made by Dismiss must be released before anything else happens. The steady count starts
  // again because the screen may change once the object in the way has closed.
  if (dismissUp_) {
    engine::Input::PushPointerUp(*dismissUp_);
    dismissUp_.reset();
    steadyFrames_ = 0;
    return;
  }
  const Step& step = steps_[next_];
  // Unscaled time keeps waits and timeouts independent of the game's time scale, so they still run
  // out when the game slows or stops its own clock.
  const double now = engine::Time::unscaledTime();
  if (phase_ == Phase::Start) {
    phase_ = Phase::Waiting;
    stepStart_ = now;
    steadyFrames_ = 0;
    engine::Log::Info("input script: step {}: {}", next_ + 1, Describe(step));
  }
  // Strictly greater, so even a timeout of 0 gives the step one try: on its first frame the time
  // passed is 0, which is not late.
  const bool late = now - stepStart_ > step.timeout;
  switch (step.kind) {
    case Step::Kind::Tap: {
      // The release comes one frame after the press and at the same point, even if the widget has
      // moved or gone since.
      if (phase_ == Phase::Released) {
        engine::Input::PushPointerUp(lastPoint_);
        Done();
        return;
      }
      engine::Transform* t = Resolve(step.path);
      std::optional<engine::Vector2> point = t ? TapPoint(scene, *t) : std::nullopt;
      // Compares with the previous frame, not the first, so a drift of less than 0.5 a frame still
      // counts as steady. A still widget counts 1, 2, 3 and is pressed on the third frame; a jump
      // goes back to 1, and an unreachable one to 0.
      if (point && steadyFrames_ > 0 && (*point - lastPoint_).Magnitude() < 0.5f) {
        ++steadyFrames_;
      } else {
        steadyFrames_ = point ? 1 : 0;
      }
      if (point) lastPoint_ = *point;
      // Something the script may close (an ad) over the target: closed first.
      if (!point && t && t->gameObject().activeInHierarchy() && Dismiss(scene)) return;
      // Tested before the timeout, so a widget that becomes steady on a late frame is still
      // tapped.
      if (steadyFrames_ >= kSteadyFrames) {
        engine::Input::PushPointerDown(lastPoint_);
        phase_ = Phase::Released;  // the release comes with the next frame
      } else if (late && step.optional) {
        // Only a tap looks at optional; the other kinds fail when their time is up.
        engine::Log::Info("input script: step {}: {} was not there to tap", next_ + 1, step.path);
        Done();
      } else if (late) {
        Fail(TapFailure(scene, t));
      }
      return;
    }
    case Step::Kind::WaitFor: {
      engine::Transform* t = Resolve(step.path);
      if (t && t->gameObject().activeInHierarchy()) {
        Done();
      } else if (late) {
        Fail("not shown in time");
      }
      return;
    }
    case Step::Kind::Wait:
      // The timeout plays no part here: the step ends by its own length, and a wait of 0 ends on
      // its first frame.
      if (now - stepStart_ >= step.seconds) Done();
      return;
    case Step::Kind::Draw: {
      auto* input = scene.GetSystem<engine::InputSystem>();
      if (phase_ == Phase::Waiting) {
        std::string why;
        // There is no second try: a stroke that cannot start fails the script at once, without
        // waiting for the timeout.
        if (!StartDraw(scene, why)) {
          Fail(why);
          return;
        }
        // For a draw this phase means that the stroke is under way, so later calls only watch for
        // its end.
        phase_ = Phase::Released;
      } else if (!input || !input->scripted() || input->scripted()->finished()) {
        Done();
      } else if (late) {
        Fail("the stroke did not end in time");
      }
      return;
    }
    case Step::Kind::ExpectText:
    case Step::Kind::ExpectActive:
    case Step::Kind::ExpectToggle: {
      // Checked until it holds (a panel still loading, a text not yet localised).
      std::string why;
      if (Check(step, why)) {
        Done();
      } else if (late) {
        // The reason comes from the last try, so the message says what the object showed when time
        // ran out.
        Fail(why);
      }
      return;
    }
    case Step::Kind::Quit:
      // Only sets a flag. The window loop in RunGameWindow reads it and leaves, so the quit step
      // still runs there.
      quit_ = true;
      Done();
      return;
  }
}

}  // namespace bathline
