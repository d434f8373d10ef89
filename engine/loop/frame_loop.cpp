/*
 * Advances a scene frame by frame: RunFrame takes a delta from NextUnscaledDelta, caps it, feeds
 * the scaled part to a fixed-step accumulator, then calls the scene, its routines and its systems
 * in a set order. Time values pass to those callbacks through the shared Time state, so a clock
 * field must be written before the callbacks that read it. RunWhile paces after each frame, while
 * RunFrames and RunUntil run frames back to back.
 */
#include "engine/loop/frame_loop.h"

#include <algorithm>
#include <thread>

#include "engine/loop/frame_stats.h"
#include "engine/assets/asset_loader.h"
#include "engine/core/time.h"
#include "engine/net/http_client.h"
#include "engine/platform/native_bridge.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene.h"

namespace engine {

FrameLoop::FrameLoop(Scene& scene, ClockMode mode) : scene_(&scene), mode_(mode) {
  start_ = std::chrono::steady_clock::now();
  lastFrame_ = start_;
  nextFrameDue_ = start_;
}

float FrameLoop::NextUnscaledDelta() {
  // The lower bound of 1 prevents a division by zero: a rate of 50 gives 0.02 s, and a rate of 0
  // or below gives 1 s.
  const float target = 1.0f / static_cast<float>(std::max(1, Time::targetFrameRate()));
  if (mode_ == ClockMode::Virtual) {
    // Realtime advances on the first frame too, although the delta returned for that frame is 0.
    Time::s_.realtime += target;
    return firstFrame_ ? 0.0f : target;
  }
  auto now = std::chrono::steady_clock::now();
  float dt = std::chrono::duration<float>(now - lastFrame_).count();
  // Updated on the first frame as well, so the time between construction and that frame never
  // shows up in a delta. It still counts in realtime, which is measured from start_.
  lastFrame_ = now;
  Time::s_.realtime = std::chrono::duration<double>(now - start_).count();
  return firstFrame_ ? 0.0f : dt;
}

void FrameLoop::RunFrame() {
  if (stats_) stats_->BeginFrame();
  Time::State& t = Time::s_;
  // The cap limits how much game time one stall can add. Realtime is set inside the call and is
  // not capped, so the two can drift apart.
  float unscaled = std::min(NextUnscaledDelta(), t.maximumDeltaTime);
  firstFrame_ = false;
  t.frameCount += 1;
  t.unscaledDeltaTime = unscaled;
  t.unscaledTime += unscaled;
  const float scaled = unscaled * t.timeScale;
  const auto& systems = scene_->systems();

  for (size_t i = 0; i < systems.size(); ++i) systems[i]->OnFrameBegin();
  AssetLoader::Instance().PollCompletions();
  HttpClient::Instance().Poll();
  NativeBridge::DeliverMessages(*scene_);
  for (size_t i = 0; i < systems.size(); ++i) systems[i]->OnPoll();
  if (stats_) stats_->Mark(FrameStats::kInput);

  // Fixed steps advance the scaled clock in whole steps, so physics time and frame
  // time agree at every step.
  accumulator_ += scaled;
  lastFixedSteps_ = 0;
  const double step = t.fixedDeltaTime;
  const double frameStartTime = t.time;
  // The small tolerance lets a step run when rounding leaves the accumulator just short of it.
  // With a step of 0.02 and 0.05 accumulated, two steps run and 0.01 carries over to the next
  // frame. A step of zero or less runs none.
  while (step > 0.0 && accumulator_ + 1e-7 >= step && lastFixedSteps_ < kMaxFixedStepsPerFrame) {
    accumulator_ -= step;
    ++lastFixedSteps_;
    t.inFixedStep = true;
    t.fixedTime += step;
    // Callbacks inside a step see the fixed clock as the current time; the frame's own time is put
    // back after the loop.
    t.time = t.fixedTime;
    t.deltaTime = t.fixedDeltaTime;
    scene_->RunStarts();
    scene_->RunFixedUpdate();
    for (size_t i = 0; i < systems.size(); ++i) systems[i]->OnFixedStep(t.fixedDeltaTime);
    scene_->routines().NoteFixedStep();
    scene_->routines().RunFixedStep();
    t.inFixedStep = false;
  }
  // With more than one step still owed at the limit, the backlog is dropped, or slow frames would
  // owe ever more steps. From 0.30 at a step of 0.02, eight steps use 0.16 and the remaining 0.14
  // is discarded.
  if (lastFixedSteps_ == kMaxFixedStepsPerFrame && accumulator_ > step) accumulator_ = 0.0;
  if (stats_) stats_->Mark(FrameStats::kFixed);

  // Built from the saved start value because the fixed steps have overwritten t.time.
  t.time = frameStartTime + scaled;
  t.deltaTime = scaled;
  scene_->RunStarts();
  scene_->RunUpdate();
  scene_->routines().RunUpdate();
  for (size_t i = 0; i < systems.size(); ++i) systems[i]->OnAfterUpdate();
  if (stats_) stats_->Mark(FrameStats::kUpdate);
  scene_->RunLateUpdate();
  for (size_t i = 0; i < systems.size(); ++i) systems[i]->OnLateFrame();
  if (stats_) stats_->Mark(FrameStats::kLate);
  for (size_t i = 0; i < systems.size(); ++i) systems[i]->OnRender();
  if (stats_) stats_->Mark(FrameStats::kRender);
  for (size_t i = 0; i < systems.size(); ++i) systems[i]->OnPresent();
  if (stats_) stats_->Mark(FrameStats::kPresent);
  scene_->routines().RunEndOfFrame();
  scene_->FlushDestroys();
  // End-of-frame work counts with the update phase: it is game code.
  if (stats_) {
    // Mark adds to a phase, so this joins the update time already recorded instead of replacing
    // it.
    stats_->Mark(FrameStats::kUpdate);
    if (const RenderSystem* rs = scene_->GetSystem<RenderSystem>()) {
      stats_->SetRenderCounts(rs->lastDrawCalls(), rs->lastTriangles(), rs->lastLayerHits(), rs->lastLayerBuilds());
    }
    stats_->EndFrame();
  }
}

void FrameLoop::RunFrames(int count) {
  for (int i = 0; i < count; ++i) RunFrame();
}

void FrameLoop::PaceToTarget() {
  if (mode_ != ClockMode::Real) return;
  auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(1.0 / std::max(1, Time::targetFrameRate())));
  // The due time moves on from the previous due time, not from now, so late wake-ups do not add
  // up. A small lag is made up by frames that skip the sleep.
  nextFrameDue_ += period;
  auto now = std::chrono::steady_clock::now();
  if (nextFrameDue_ > now) {
    std::this_thread::sleep_until(nextFrameDue_);
  } else if (now - nextFrameDue_ > period * 4) {
    nextFrameDue_ = now;  // far behind (a stall): do not try to catch up
  }
}

void FrameLoop::RunWhile(const std::function<bool()>& keepRunning) {
  // Starting afresh keeps time spent before this call from counting as lag.
  nextFrameDue_ = std::chrono::steady_clock::now();
  while (keepRunning()) {
    RunFrame();
    PaceToTarget();
  }
}

bool FrameLoop::RunUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    RunFrame();
  }
  // Asked once more so that a condition met during the last frame still counts; with maxFrames at
  // 0 this is the only check.
  return done();
}

}  // namespace engine
