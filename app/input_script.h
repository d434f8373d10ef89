// InputScript: drives the real game from a JSON file of steps, as a player's hand
// would: taps go through the engine's input (a press in one frame, the release in the
// next) at the centre of the named widget, once it is shown, settled and on top; a
// stroke goes through the real pointer path. It also checks what the screen says, so
// that a whole session can be played and judged through the executable
// (`bathline --headless --input-script FILE`, or in the window).
//
// File: {"dismiss": [PATH, ...], "steps": [STEP, ...]}. A tap whose widget is covered by
// one of the dismiss widgets (an ad's close button) taps that first, as a player closes
// an ad that comes up at a moment of its own. Each step is one of
//   {"tap": PATH}                     press and release on the widget
//   {"waitFor": PATH}                 until the object is shown
//   {"wait": SECONDS}                 game time (unscaled)
//   {"draw": "hint"}                  the current level's hint line as one stroke
//   {"expectText": PATH, "equals": TEXT}
//   {"expectActive": PATH, "active": BOOL}
//   {"expectToggle": PATH, "isOn": BOOL}
//   {"quit": true}                    ends the run (the quit step stores everything)
// and an optional "timeout" (seconds, default 30; 5 for the expectations, which hold
// when they come true within it) on any step that waits; a tap with
// "optional": true is skipped when its widget does not come (an ad that may show). PATH is a
// panel's name followed by a path below it ("StartPanel/Bottom/StartBtn"); when that
// exact path is missing, the first object below the panel under which the rest of the
// path exists is taken ("LevelDicPanel/item-2/Lock").
//
// A step that is not reached in time or an expectation that does not come true is logged
// as an error naming the step and ends the script as failed.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/vector2.h"

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace bathline {

class InputScript {
 public:
  struct Step {
    enum class Kind { Tap, WaitFor, Wait, Draw, ExpectText, ExpectActive, ExpectToggle, Quit };
    Kind kind = Kind::Wait;
    std::string path;      // the widget (or "hint" for Draw)
    std::string text;      // ExpectText
    bool flag = false;     // ExpectActive, ExpectToggle
    double seconds = 0.0;  // Wait
    double timeout = 30.0;
    bool optional = false;  // Tap: skipped when the widget is not there by the timeout
  };

  /// Parses a script; nullopt with an error logged naming the file when malformed.
  static std::optional<InputScript> Parse(const std::string& text, const std::string& source);
  static std::optional<InputScript> Load(const std::filesystem::path& path);

  /// Runs before each frame of the scene: performs or waits on the current step.
  void BeforeFrame(engine::Scene& scene);
  bool finished() const { return next_ >= steps_.size() || failed_; }
  bool failed() const { return failed_; }
  bool quit() const { return quit_; }
  const std::vector<Step>& steps() const { return steps_; }

 private:
  enum class Phase { Start, Waiting, Released };
  static engine::Transform* Resolve(const std::string& path);
  /// The centre of a widget when a tap there would reach it; nullopt otherwise.
  std::optional<engine::Vector2> TapPoint(engine::Scene& scene, engine::Transform& target) const;
  /// Taps the first of dismiss_ that is on top; false when none is.
  bool Dismiss(engine::Scene& scene);
  std::string TapFailure(engine::Scene& scene, engine::Transform* target) const;
  bool Check(const Step& step, std::string& why) const;
  bool StartDraw(engine::Scene& scene, std::string& why);
  void Done();
  void Fail(const std::string& why);
  std::string Describe(const Step& step) const;

  std::vector<Step> steps_;
  std::vector<std::string> dismiss_;
  std::optional<engine::Vector2> dismissUp_;
  size_t next_ = 0;
  Phase phase_ = Phase::Start;
  double stepStart_ = 0.0;
  engine::Vector2 lastPoint_{};
  int steadyFrames_ = 0;
  bool failed_ = false;
  bool quit_ = false;
};

}  // namespace bathline
