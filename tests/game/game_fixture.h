// Test helper for game suites: a fresh active scene driven by a virtual-clock frame
// loop, a scratch data folder holding the real SQLite store, and a capturing log.
// Every test starts a new run, so no manager type is left marked as quitting.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/loop/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/io/data_folder.h"
#include "engine/scene/scene.h"
#include "engine/storage/key_value_store.h"
#include "engine/io/scratch_folder.h"
#include "tests/engine/engine_test.h"
#include "game/game_components.h"
#include "game/manager/game_manager.h"
#include "game/manager/singleton.h"

namespace game::test {

class GameFixture : public engine::testing::EngineTest {
 protected:
  GameFixture() {
    engine::Time::setTargetFrameRate(50);  // 0.02 s per frame on the virtual clock
    engine::KeyValueStore::CloseDefault();
    engine::DataFolder::SetOverride(data_.Path());
    SingletonRun::BeginNewRun();
    RegisterGameComponents();
    // A GameManager made here only holds the state: no start-up behind the test's back.
    GameManager::startUpOnCreate = false;
    engine::Scene::SetActive(&scene);
  }
  ~GameFixture() override {
    // The scene goes first: managers store their state when destroyed, and that must
    // still reach the scratch store.
    loop_.reset();
    scene_.reset();
    engine::KeyValueStore::CloseDefault();
    engine::DataFolder::SetOverride({});
    GameManager::startUpOnCreate = true;
  }

  engine::KeyValueStore& Store() { return engine::KeyValueStore::Default(); }

  engine::test::ScratchFolder data_;
  engine::LogCapture log;
  std::unique_ptr<engine::Scene> scene_ = std::make_unique<engine::Scene>();
  std::unique_ptr<engine::FrameLoop> loop_ = std::make_unique<engine::FrameLoop>(*scene_);
  engine::Scene& scene = *scene_;
  engine::FrameLoop& loop = *loop_;
};

}  // namespace game::test
