/*
 * Pins down how the singleton accessor finds, creates, refuses and replaces managers. Instance()
 * returns a manager already in the scene or creates one on its own object, while a component's
 * creation step destroys the object of a later duplicate. Quitting makes the accessor return null
 * until SingletonRun::BeginNewRun is called. Destruction may wait for the end of a frame, so the
 * tests run one before they look for what is gone.
 */
#include "game/manager/singleton.h"

#include <gtest/gtest.h>

#include "game/game_fixture.h"
#include "game/manager/event_center.h"
#include "game/manager/timer_manager.h"

using engine::LogLevel;

namespace {

class ProbeManager : public Singleton<ProbeManager> {
 public:
  // Counts Init calls, which tells a new instance from an old one: the accessor does not call Init
  // itself, so a newly made manager reads 0.
  int inits = 0;
  void Init() override { ++inits; }
};

// Starts itself from its creation step, as the game manager does, and reaches its own
// accessor from there.
class SelfStartingManager : public Singleton<SelfStartingManager> {
 public:
  SelfStartingManager* seenFromInit = nullptr;
  void Awake() override {
    // The base creation step goes first. Init then calls Instance() while the outer Instance()
    // that is creating this object has not yet returned.
    Singleton<SelfStartingManager>::Awake();
    Init();
  }
  void Init() override { seenFromInit = Instance(); }
};

using SingletonTest = game::test::GameFixture;

}  // namespace

TEST_F(SingletonTest, AnAbsentManagerIsCreatedOnFirstUseOnAPersistentObject) {
  TimerManager* timers = TimerManager::Instance();
  ASSERT_NE(timers, nullptr);
  // The object is named after the class with an underscore in front.
  EXPECT_EQ(timers->gameObject().name(), "_TimerManager");
  EXPECT_TRUE(log.Has(LogLevel::Info, "[Singleton] 已动态创建TimerManager实例"));
  EXPECT_EQ(TimerManager::Instance(), timers);

  // It survives a scene change; an ordinary object does not.
  scene.CreateGameObject("level object");
  scene.UnloadNonPersistent();
  loop.RunFrame();
  EXPECT_EQ(TimerManager::Instance(), timers);
  EXPECT_EQ(scene.Find("level object"), nullptr);
  EXPECT_FALSE(timers->IsDestroyed());
}

TEST_F(SingletonTest, AManagerPlacedInTheSceneIsUsedAndALateDuplicateDestroysItsObject) {
  auto* placed = scene.CreateGameObject("Managers")->AddComponent<ProbeManager>();
  EXPECT_EQ(ProbeManager::Instance(), placed);
  // Without the creation message, the accessor must have found the placed component rather than
  // made a second one.
  EXPECT_FALSE(log.Contains("已动态创建"));

  engine::GameObject* duplicate = scene.CreateGameObject("Second");
  // The warning is expected before another frame runs, so the duplicate is noticed inside
  // AddComponent; its object is looked for only after the frame.
  duplicate->AddComponent<ProbeManager>();
  EXPECT_TRUE(log.Has(LogLevel::Warning, "[Singleton] 销毁重复实例: Second"));
  loop.RunFrame();
  EXPECT_EQ(scene.Find("Second"), nullptr);
  EXPECT_EQ(ProbeManager::Instance(), placed);
}

TEST_F(SingletonTest, ADestroyedManagerReadsDestroyedAndIsMadeAgainOnNextUse) {
  ProbeManager* first = ProbeManager::Instance();
  first->Init();
  EXPECT_FALSE(first->IsDestroyed());
  // The Ref can be tested after the object is gone, whereas the raw pointer must not be
  // dereferenced then.
  engine::Ref<ProbeManager> watch = first;
  scene.Destroy(&first->gameObject());
  loop.RunFrame();  // destruction happens at the end of the frame
  EXPECT_FALSE(watch);
  ProbeManager* second = ProbeManager::Instance();
  ASSERT_NE(second, nullptr);
  // The first manager had reached 1, so 0 shows that no state was carried over.
  EXPECT_EQ(second->inits, 0);
  EXPECT_FALSE(second->IsDestroyed());
  EXPECT_EQ(ProbeManager::Instance(), second);
}

TEST_F(SingletonTest, QuittingMarksEveryManagerAndTheAccessorRefuses) {
  TimerManager* timers = TimerManager::Instance();
  EventCenter* events = EventCenter::Instance();
  ASSERT_TRUE(timers && events);
  scene.BroadcastQuit();
  loop.RunFrame();
  EXPECT_EQ(scene.Find("_TimerManager"), nullptr);
  EXPECT_EQ(scene.Find("_EventCenter"), nullptr);
  EXPECT_EQ(TimerManager::Instance(), nullptr);
  EXPECT_TRUE(log.Has(LogLevel::Warning, "[Singleton] 应用退出中，已拒绝访问 TimerManager"));
  EXPECT_EQ(EventCenter::Instance(), nullptr);
  // Nothing was created while quitting.
  EXPECT_EQ(scene.Find("_TimerManager"), nullptr);

  // A new run in the same process answers again.
  SingletonRun::BeginNewRun();
  // The scene is the same one that was quitting, so it is the new run that ends the refusal.
  EXPECT_NE(TimerManager::Instance(), nullptr);
}

TEST_F(SingletonTest, WithoutAnActiveSceneTheAccessorAnswersNothing) {
  engine::Scene::SetActive(nullptr);
  EXPECT_EQ(ProbeManager::Instance(), nullptr);
  EXPECT_TRUE(log.Contains("no active scene"));
  // The fixture's scene is made active again so that the accessor has somewhere to create the
  // manager.
  engine::Scene::SetActive(&scene);
  EXPECT_NE(ProbeManager::Instance(), nullptr);
}

TEST_F(SingletonTest, ACreationStepThatReachesItsOwnAccessorGetsItself) {
  SelfStartingManager* made = SelfStartingManager::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->seenFromInit, made);
  // One instance in the scene shows that the nested accessor call did not create a second.
  EXPECT_EQ(scene.FindObjectsOfType<SelfStartingManager>().size(), 1u);
}

TEST_F(SingletonTest, TwoPlacedComponentsFoundByTheAccessorKeepTheFirst) {
  // Inside a batch (a template being built) neither has run its creation step yet.
  scene.BeginBatch();
  engine::GameObject* root = scene.CreateGameObject("Managers");
  auto* first = scene.CreateGameObject("A", &root->transform())->AddComponent<ProbeManager>();
  scene.CreateGameObject("B", &root->transform())->AddComponent<ProbeManager>();
  // With both creation steps still pending, the accessor has to search the scene; it meets two
  // components, logs the error and settles on A.
  EXPECT_EQ(ProbeManager::Instance(), first);
  EXPECT_TRUE(log.Has(LogLevel::Error, "[Singleton] 检测到多个ProbeManager实例！"));
  // Ending the batch runs the pending creation steps. B then finds A in place and only B's own
  // object is destroyed, not the parent they share.
  scene.EndBatch(root);
  EXPECT_TRUE(log.Has(LogLevel::Warning, "[Singleton] 销毁重复实例: B"));
  loop.RunFrame();
  EXPECT_EQ(scene.FindObjectsOfType<ProbeManager>().size(), 1u);
  EXPECT_EQ(ProbeManager::Instance(), first);
}
