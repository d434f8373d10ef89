/*
 * Turns the program's arguments into one CommandLine that says which mode to run and with what
 * values. Options are bound straight to the fields of the caller's struct, so parsing fills them
 * in place and a field not named on the command line keeps its default. Modes are subcommands, and
 * several of them write to the same fields, such as out, stroke, levels, width and height, which
 * works because one run accepts one mode at most. Once parsing succeeds, a chain of tests sets the
 * mode and the defaults that depend on it.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace bathline {

// The return value tells the caller whether to go on: nullopt means out is ready to use, while a
// number means the process should end with that code. After an error out may be partly filled, so
// it should not be used then.
std::optional<int> ParseCommandLine(int argc, char** argv, CommandLine& out) {
  CLI::App app{
      "bathline: draw one line, bring the water home.\n"
      "Without a mode it opens the game window; without a display it runs headless."};
  app.set_version_flag("--version", std::string("bathline ") + BATHLINE_VERSION);
  app.add_option("--data-dir", out.dataDir, "Folder for the store, logs and recordings")->type_name("DIR");
  app.add_option("--assets", out.assets, "Assets folder (the one holding catalog.json)")->type_name("DIR");
  // The callback runs only when the option is present, which lets the caller tell an explicit
  // --seed 1 from the default seed of 1.
  app.add_option("--seed", out.seed, "Seed for the random generator (headless runs repeat exactly)")
      ->each([&out](const std::string&) { out.seedGiven = true; });
  app.add_option("--lang", out.lang, "Interface language")->check(CLI::IsMember({"en", "cn"}));
  // Kept in a local because it is not a field of its own: it only picks the mode at the end, when
  // no subcommand was named.
  bool headless = false;
  app.add_flag("--headless", headless, "Run the game without a window, on the virtual clock");
  // The range starts at 1, so the field's default of 0 can only mean that no count was given,
  // which is what FramesOr relies on.
  app.add_option("--frames", out.frames, "End the mode after N frames")->check(CLI::Range(1, 10000000))->type_name("N");
  app.add_option("--input-script", out.inputScript,
                 "Play the game (window or headless) by a script of taps, strokes and checks")
      ->check(CLI::ExistingFile)
      ->type_name("FILE");
  app.add_flag("--stats", out.stats, "Print frame-time percentiles per phase and render counters at exit");

  // Must come before the add_subcommand calls, since a subcommand takes this setting from its
  // parent when it is created. With it, "play X --seed 7" works: play does not know --seed and
  // hands it up to the main program.
  app.fallthrough();  // global options may also follow the mode
  CLI::App* smoke = app.add_subcommand("smoke", "Run the engine's windowless smoke scene and print its result");

  CLI::App* showcase = app.add_subcommand("showcase", "Open the engine's showcase scene in a window");

  CLI::App* shot = app.add_subcommand("screenshot", "Render a scene headless into a PNG file");
  shot->add_option("--scene", out.scene,
                   "Scene to render: showcase, loading, privacy, start, start:S (the story S seconds in), directory, "
                   "level:N, victory, settings, pause, tips, unlock, recover, active, gain");
  shot->add_option("--out", out.out, "PNG file to write")->required();
  shot->add_option("--width", out.width, "Width in pixels")->check(CLI::Range(16, 8192));
  shot->add_option("--height", out.height, "Height in pixels")->check(CLI::Range(16, 8192));
  CLI::App* icon = app.add_subcommand("icon", "Draw the program's icon into a square PNG file");
  icon->add_option("--out", out.out, "PNG file to write")->required();
  icon->add_option("--size", out.iconSize, "Side in pixels")->check(CLI::Range(16, 1024));
  CLI::App* draw = app.add_subcommand("draw", "Open the drawing sandbox in a window: draw a line, watch it fall");
  CLI::App* stroke =
      app.add_subcommand("stroke", "Replay a stroke file headless in the drawing sandbox and print digests");
  stroke->add_option("file", out.stroke, "Stroke file (or a finger-path recording)")->required();
  stroke->add_option("--seconds", out.seconds, "Simulated seconds after the release")->check(CLI::Range(0.0f, 600.0f));
  stroke->add_option("--out", out.out, "Also draw the last frame into this PNG");
  CLI::App* play = app.add_subcommand("play", "Play one level headless on the virtual clock and report how it ended");
  play->add_option("level", out.level, "The level: its map name or its row id in the level table")->required();
  // Writes to the same field as the stroke mode's file argument; the mode tells which use is
  // meant.
  CLI::Option* playStroke = play->add_option("--stroke", out.stroke, "Draw this stroke file");
  CLI::Option* playHint = play->add_flag("--hint", out.hint, "Draw the level's hint line (the default)");
  CLI::Option* playTap = play->add_flag("--no-stroke", out.noStroke, "Only tap: start the level without a barrier");
  CLI::Option* playDraw = play->add_flag("--draw", out.drawByHand,
                                         "Draw the line yourself in a window; S saves its path (finger-path recorder)");
  // Four ways to give the line make six pairs, and an exclusion holds in both directions, so each
  // pair is named once: three here, two for the hint and one for the tap. Naming two ways together
  // is a parse error and ends with code 2. Naming none is accepted and leaves the three flags
  // false and the stroke file empty.
  playStroke->excludes(playHint)->excludes(playTap)->excludes(playDraw);
  playHint->excludes(playTap)->excludes(playDraw);
  playTap->excludes(playDraw);
  play->add_option("--report", out.report, "Report format")->check(CLI::IsMember({"json", "text"}));
  play->add_option("--out-picture", out.picture, "Draw the final frame into this PNG");
  // Negative times are refused, so the field's default of -1 stays free to mean that no time was
  // asked for, while 0 is a real request.
  play->add_option("--picture-at", out.pictureAt, "Take the picture this many seconds after the release instead")
      ->check(CLI::Range(0.0f, 600.0f));
  CLI::App* verify =
      app.add_subcommand("verify", "Check that every level (or the named ones) is solvable and needs its line");
  verify->add_option("levels", out.levels, "Levels to check (default: every level of the table)");
  verify->add_option("--seeds", out.seeds, "Seeds of the hint check")->check(CLI::Range(1, 100));
  verify->add_flag("--thorough", out.thorough, "Repeat every check on every seed");
  // As the smallest accepted value is 1, a 0 left in the field means that the user gave no number.
  verify->add_option("--jobs", out.jobs, "Levels checked side by side, each in its own process (default: one per core)")
      ->check(CLI::Range(1, 256));
  verify->add_flag("--regenerate-digests", out.regenerateDigests,
                   "Store the hint runs' digests as the new golden ones (after a deliberate change)");
  CLI::App* demo = app.add_subcommand(
      "demo", "Play the levels one after another with their hint lines: in the window, or headless into pictures");
  demo->add_option("levels", out.levels, "Levels to play (default: every level of the table)");
  demo->add_option("--out-dir", out.outDir, "Headless: write LEVEL-start.png and LEVEL-end.png here")->type_name("DIR");
  demo->add_option("--width", out.width, "Picture width in pixels")->check(CLI::Range(16, 4096));
  demo->add_option("--height", out.height, "Picture height in pixels")->check(CLI::Range(16, 4096));
  CLI::App* thumbnails =
      app.add_subcommand("thumbnails", "Write a small picture of every level at its start and an index page");
  thumbnails->add_option("levels", out.levels, "Levels to draw (default: every level of the table)");
  thumbnails->add_option("--out-dir", out.outDir, "Folder for LEVEL.png and README.md")->required()->type_name("DIR");
  thumbnails->add_option("--width", out.width, "Width in pixels (default 180)")->check(CLI::Range(16, 4096));
  thumbnails->add_option("--height", out.height, "Height in pixels (default 320)")->check(CLI::Range(16, 4096));
  // No subcommand is fine and leaves the choice between the window and --headless.
  app.require_subcommand(0, 1);

  // CLI11 reports help and version requests as exceptions too, and these derive from ParseError.
  // Their handlers must stay above the general one, or --help would be printed as an error and end
  // with code 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion&) {
    std::cout << "bathline " << BATHLINE_VERSION << "\n";
    return 0;
  } catch (const CLI::ParseError& e) {
    // Errors go to standard error, so output piped from a mode is not mixed with them.
    std::cerr << "bathline: " << e.what() << "\n"
              << "Run 'bathline --help' for the options.\n";
    return 2;
  }
  if (smoke->parsed()) {
    out.mode = CommandLine::Mode::Smoke;
  } else if (shot->parsed()) {
    out.mode = CommandLine::Mode::Screenshot;
  } else if (icon->parsed()) {
    out.mode = CommandLine::Mode::Icon;
  } else if (draw->parsed()) {
    out.mode = CommandLine::Mode::Draw;
  } else if (play->parsed()) {
    out.mode = CommandLine::Mode::Play;
  } else if (verify->parsed()) {
    out.mode = CommandLine::Mode::Verify;
  } else if (demo->parsed()) {
    out.mode = CommandLine::Mode::Demo;
  } else if (thumbnails->parsed()) {
    out.mode = CommandLine::Mode::Thumbnails;
    // Width and height start at 540 by 960 for the other modes. The option count is tested, not
    // the value, so an explicit --width 540 is kept. Each side is handled alone: --width 90 by
    // itself gives 90 by 320.
    if (thumbnails->count("--width") == 0) out.width = 180;
    if (thumbnails->count("--height") == 0) out.height = 320;
  } else if (stroke->parsed()) {
    out.mode = CommandLine::Mode::Stroke;
  } else if (showcase->parsed()) {
    out.mode = CommandLine::Mode::Showcase;
  } else if (headless) {
    // Tested last, so a named mode wins over the flag. With neither, mode keeps its default,
    // Window.
    out.mode = CommandLine::Mode::Headless;
  }
  return std::nullopt;
}

}  // namespace bathline
