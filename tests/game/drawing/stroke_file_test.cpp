// Stroke files: the format and the recorder's files through one loader, refusals of
// malformed files, and replays through the real pointer path that come out
// bit-identical twice in this process and in another run of the executable.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/asset_loader.h"
#include "engine/io/files.h"
#include "engine/physics/edge_collider_2d.h"
#include "game/drawing/stroke_file.h"
#include "game/drawing/stroke_replay.h"
#include "game/hint/hint_line_data_2d.h"
#include "game/tool/mouse_track_recorder.h"
#include "tests/game/drawing/drawing_fixture.h"

namespace game::test {
namespace {

using engine::Vector2;

/// A shallow bowl as a hand draws it at 45 frames per second.
StrokeFile HandBowl() {
  // Sixty samples with u running from 0 to 1, so x goes from -3.6 to 3.6. The half sine lowers y
  // from -3.0 to about -4.2 in the middle, and the fast sine adds a ripple of at most 0.03, like
  // an unsteady hand.
  std::vector<Vector2> points;
  for (int i = 0; i < 60; ++i) {
    const float u = static_cast<float>(i) / 59.0f;
    points.push_back({-3.6f + 7.2f * u, -3.0f - 1.2f * std::sin(u * 3.14159f) + 0.03f * std::sin(u * 40.0f)});
  }
  // The 1 is the level number, which the save and load test reads back.
  return StrokeFile::FromPositions(points, 45, 1);
}

// Collects what the executable prints on standard output; its error output is dropped so that log
// lines cannot disturb the comparison. The arguments pass through the shell as they stand. If the
// pipe cannot be opened the result is empty, which matches no expected line.
std::string RunExecutable(const std::string& args) {
  std::string out;
  FILE* pipe = popen((std::string(BATHLINE_EXE) + " " + args + " 2>/dev/null").c_str(), "r");
  if (!pipe) return out;
  // A line longer than the buffer arrives in several pieces, and appending them restores it whole.
  char buffer[512];
  while (fgets(buffer, sizeof(buffer), pipe)) out += buffer;
  pclose(pipe);
  return out;
}

// Builds the text the executable's stroke command is expected to print, down to the final newline,
// so a change of wording on either side breaks the comparison. The digests are padded to 16 hex
// digits, and the casts give the variadic call the type that %llx requires.
std::string Line(const StrokeReplay::Result& r) {
  char line[256];
  std::snprintf(line, sizeof(line),
                "stroke: generated %d, %zu barrier points, points %016llx, pose %016llx, %d frames\n",
                r.generated ? 1 : 0, r.barrierPoints.size(), static_cast<unsigned long long>(r.pointsDigest),
                static_cast<unsigned long long>(r.poseDigest), r.frames);
  return line;
}

class StrokeFileTest : public DrawingFixture {};

TEST_F(StrokeFileTest, MalformedFilesAreRefusedNamingFileAndPath) {
  std::string many = R"({"format": "bathline-stroke", "version": 1, "points": [)";
  // Every point is well formed and the comma is left out before the first, so the sheer number of
  // points, five times the limit, is what must cause the refusal.
  for (int i = 0; i < 100000; ++i) many += std::string(i ? "," : "") + R"({"t": 0, "x": 0, "y": 0})";
  many += "]}";
  struct Case {
    const char* name;
    std::string text;
    const char* error;
  };
  // Each error is a fragment that must appear in the log. Text that is not JSON at all, cut short
  // or holding NaN, is reported at the root path "/", while 1e30 is a legal number and is reported
  // at its own path. The version 2 case has no points either, yet must be reported for its
  // version.
  const std::vector<Case> cases = {
      {"truncated", R"({"format": "bathline-stroke", "version": 1, "points": [{"t": 0, "x": 1)", "s.json: /:"},
      {"NaN", R"({"format": "bathline-stroke", "version": 1, "points": [{"t": 0, "x": NaN, "y": 0}]})", "s.json: /:"},
      {"huge", R"({"format": "bathline-stroke", "version": 1, "points": [{"t": 0, "x": 1e30, "y": 0}]})",
       "s.json: /points/0/x"},
      {"no points", R"({"format": "bathline-stroke", "version": 1, "points": []})", "at least one point"},
      {"100,000 points", many, "100000 points, more than the 20000"},
      {"time backwards",
       R"({"format": "bathline-stroke", "version": 1, "points": [{"t": 1, "x": 0, "y": 0}, {"t": 0.5, "x": 0, "y": 0}]})",
       "s.json: /points/1/t: time 0.5 is before"},
      {"other version", R"({"format": "bathline-stroke", "version": 2, "points": []})", "version 2 is not supported"},
      {"not a stroke", R"({"format": "level", "version": 1})", "s.json: /format"},
      {"recorder file without numbers", R"({"positions": [{"x": "1", "y": 0}]})", "s.json: /positions/0/x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this a message left by an earlier case could satisfy a later one: the first two
    // expect the same fragment.
    log.Clear();
    EXPECT_FALSE(StrokeFile::Parse(c.text, "s.json").has_value());
    EXPECT_TRUE(log.Contains(c.error));
  }
  EXPECT_FALSE(StrokeFile::Load(data_.Path() / "missing.json").has_value());
  EXPECT_TRUE(log.Contains("missing.json"));
}

TEST_F(StrokeFileTest, SavedAndRecordedStrokesLoadThroughOneLoader) {
  const StrokeFile bowl = HandBowl();
  const auto path = data_.Path() / "bowl.json";
  ASSERT_TRUE(bowl.Save(path));
  auto back = StrokeFile::Load(path);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->level, 1);
  ASSERT_EQ(back->points.size(), bowl.points.size());
  for (size_t i = 0; i < bowl.points.size(); ++i) {
    // Compared exactly, without a tolerance, so saving has to write enough digits to restore each
    // number bit for bit.
    EXPECT_EQ(back->points[i].t, bowl.points[i].t);
    EXPECT_EQ(back->points[i].position, bowl.points[i].position);
  }

  // The finger-path recorder, driven by the pointer, writes its own file; it loads as
  // a stroke with one point per frame.
  auto* recorder = scene.CreateGameObject("Recorder")->AddComponent<MouseTrackRecorder>();
  // With the line object inactive, the pointer moves below serve the recorder and draw no barrier.
  gen->gameObject().SetActive(false);
  loop.RunFrame();
  Down({-2.0f, 1.0f});
  Move({-1.0f, 1.2f});
  Move({0.0f, 1.0f});
  Up({0.0f, 1.0f});
  EXPECT_FALSE(recorder->isRecording);
  // Four pointer calls give three points: the press and the two moves each add one, and the
  // release adds none.
  EXPECT_EQ(recorder->GetRecordedTrajectory().size(), 3u);
  EXPECT_TRUE(log.Has(engine::LogLevel::Info, "停止记录鼠标轨迹，共记录 3 个点"));
  const auto saved = recorder->SaveTrajectory();
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(recorder->GetSavedTrajectoryFiles().size(), 1u);
  auto loaded = StrokeFile::Load(*saved);
  ASSERT_TRUE(loaded.has_value());
  ASSERT_EQ(loaded->points.size(), 3u);
  // The tolerance is for the way through screen coordinates, as the fixture projects each world
  // position before pushing it.
  EXPECT_NEAR(loaded->points[1].position.x, -1.0f, 1e-3f);
  // Times follow from the index at 45 points per second, so the third point lies at 2/45, about
  // 0.044 s.
  EXPECT_DOUBLE_EQ(loaded->points[2].t, 2.0 / 45.0);
  auto data = MouseTrackRecorder::LoadTrajectory(saved->string());
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(data->pointCount, 3);
  EXPECT_FALSE(MouseTrackRecorder::LoadTrajectory((data_.Path() / "nope.json").string()).has_value());
  EXPECT_TRUE(log.Contains("文件不存在: "));
  // Once cleared there is nothing to write, so saving must return no path and log a warning
  // instead of leaving an empty file.
  recorder->ClearTrajectory();
  EXPECT_FALSE(recorder->SaveTrajectory().has_value());
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "没有轨迹数据可保存"));
}

TEST_F(StrokeFileTest, ReplayDrawsWhatTheHandDrew) {
  // The same points pushed frame by frame by hand, then replayed from the file.
  const StrokeFile bowl = HandBowl();
  std::vector<Vector2> hand;
  for (const auto& p : bowl.points) hand.push_back(p.position);
  Down(hand.front());
  for (size_t i = 1; i < hand.size(); ++i) Move(hand[i]);
  Up(hand.back());
  // A copy, taken before the replay runs.
  const std::vector<Vector2> byHand = gen->simplifiedPoints();
  // Keeps the comparison below from passing on two empty or trivial lines.
  ASSERT_GE(byHand.size(), 3u);
  const StrokeReplay::Result replay = StrokeReplay::Run(bowl, {});
  EXPECT_TRUE(replay.generated);
  EXPECT_EQ(replay.barrierPoints, byHand);
}

TEST_F(StrokeFileTest, ReplaysAreBitIdenticalHereAndInAnotherRunOfTheExecutable) {
  // A stroke made as data, and one drawn with a pointer in the window (xdotool under
  // Xvfb) and saved by the finger-path recorder.
  const std::filesystem::path recorded =
      std::filesystem::path(BATHLINE_SOURCE_ASSETS).parent_path() / "tests/game/drawing/strokes/hand_bowl.json";
  const auto path = data_.Path() / "bowl.json";
  ASSERT_TRUE(HandBowl().Save(path));
  for (const std::filesystem::path& file : {path, recorded}) {
    SCOPED_TRACE(file.string());
    const std::optional<StrokeFile> stroke = StrokeFile::Load(file);
    ASSERT_TRUE(stroke.has_value());
    const StrokeReplay::Result first = StrokeReplay::Run(*stroke, {});
    const StrokeReplay::Result second = StrokeReplay::Run(*stroke, {});
    // Two runs that both drew nothing would also agree, so a real curve is required before the
    // digests are compared.
    ASSERT_TRUE(first.generated);
    ASSERT_GE(first.barrierPoints.size(), 3u);
    EXPECT_EQ(first.barrierPoints, second.barrierPoints);
    EXPECT_EQ(first.pointsDigest, second.pointsDigest);
    EXPECT_EQ(first.poseDigest, second.poseDigest);
    // The frame count is part of the compared line, so ten seconds here must give a run as long as
    // the default options used above. The executable gets a data folder of its own inside the
    // test's.
    const std::string out =
        RunExecutable("stroke " + file.string() + " --seconds 10 --data-dir " + (data_.Path() / "exe").string());
    EXPECT_EQ(out, Line(first));
  }
}

TEST_F(StrokeFileTest, HintLineAssetPlaysAsAStroke) {
  std::string error;
  auto asset = engine::AssetLoader::Instance().LoadNow(HintLineData2D::AddressOf("drawing_sandbox"), error);
  ASSERT_NE(asset, nullptr) << error;
  std::optional<HintLineData2D> hint = HintLineData2D::FromAsset(*asset);
  ASSERT_TRUE(hint.has_value());
  const StrokeFile stroke = StrokeFile::FromHintLine(*hint, 0.55f, 45);
  ASSERT_GT(stroke.points.size(), 10u);
  StrokeReplay::Options options;
  // A barrier is still expected with zero seconds, so this value must not cut the stroke itself
  // short.
  options.seconds = 0.0f;
  const StrokeReplay::Result r = StrokeReplay::Run(stroke, options);
  EXPECT_TRUE(r.generated);
  ASSERT_GE(r.barrierPoints.size(), 3u) << "a curve, not a straight bar";
  // The line must begin almost exactly where the hint does, while its end may differ by up to 0.3.
  EXPECT_NEAR(r.barrierPoints.front().x, -3.6f, 1e-3f);
  EXPECT_NEAR(r.barrierPoints.back().x, 3.6f, 0.3f);
}

}  // namespace
}  // namespace game::test
