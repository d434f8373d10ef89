/*
 * Checks when a scene runs its components' lifecycle steps, and how objects are looked up, kept
 * across a scene change and destroyed. Recorder components append "label.Step" strings to a
 * journal that the fixture owns and publishes through a global pointer. The tests of step order
 * run frames or change the scene, then compare the whole journal with an expected list. The
 * journal is cumulative, so they clear it before each stretch they want to compare.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/loop/frame_loop.h"
#include "engine/scene/scene.h"
#include "tests/engine/engine_test.h"

using namespace engine;

namespace {

// Set only between the fixture's SetUp and TearDown; while it is null, Note drops the step.
std::vector<std::string>* g_journal = nullptr;

void Note(const std::string& who, const char* step) {
  if (g_journal) g_journal->push_back(who + "." + step);
}

// The label is read when a step runs, so steps that run before a test sets it are recorded under
// "r".
class Recorder : public Component {
 public:
  std::string label = "r";
  int updates = 0;
  void Awake() override { Note(label, "Awake"); }
  void OnEnable() override { Note(label, "OnEnable"); }
  void Start() override { Note(label, "Start"); }
  void FixedUpdate() override { Note(label, "FixedUpdate"); }
  void Update() override {
    ++updates;
    Note(label, "Update");
  }
  void LateUpdate() override { Note(label, "LateUpdate"); }
  void OnDisable() override { Note(label, "OnDisable"); }
  void OnDestroy() override { Note(label, "OnDestroy"); }
};

class Idle : public Component {};

// Steps inherited from a base, overridden again further down, and reached through
// a template-made component must all run their concrete type's version once.
class InheritsUpdate : public Recorder {};
class OverridesAgain : public Recorder {
 public:
  // Does not call Recorder's version, so updates stays 0 here and a wrongly chosen override would
  // show up as "Update" in the journal.
  void Update() override { Note(label, "OwnUpdate"); }
};

// A final type can be matched only by itself, yet a search for Recorder must still find Sealed.
class Sealed final : public Recorder {};
class OtherSealed final : public Component {};

class LifecycleTest : public engine::testing::EngineTest {
 protected:
  void SetUp() override {
    Time::setTargetFrameRate(50);  // one fixed step (0.02 s) per frame
    g_journal = &journal;
  }
  void TearDown() override { g_journal = nullptr; }
  std::vector<std::string> journal;
};

}  // namespace

TEST_F(LifecycleTest, CodeCreatedObjectRunsStepsInOrder) {
  Scene scene;
  FrameLoop loop(scene);
  loop.RunFrame();  // first frame has no delta: nothing fixed yet
  auto* go = scene.CreateGameObject("a");
  auto* r = go->AddComponent<Recorder>();
  r->label = "a";
  // Awake and OnEnable ran inside AddComponent (before the label was set).
  EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  journal.clear();
  loop.RunFrame();
  EXPECT_EQ(journal, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
  journal.clear();
  scene.Destroy(go);
  EXPECT_TRUE(go->IsAlive()) << "destroy is deferred to the end of the frame";
  Ref<Recorder> ref(r);
  // The doomed object still gets its full frame of steps; OnDisable and OnDestroy come after
  // LateUpdate. Start is absent because it ran in the frame before.
  loop.RunFrame();
  EXPECT_EQ(journal,
            (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
  EXPECT_FALSE(ref) << "a destroyed component's Ref reads empty";
  EXPECT_EQ(scene.objectCount(), 0u);
}

TEST_F(LifecycleTest, BatchedTreeAwakensAfterEverythingExistsInHierarchyOrder) {
  Scene scene;
  FrameLoop loop(scene);
  // While the batch is open AddComponent runs no steps, so labels set right after it already
  // appear in Awake, unlike in the test above.
  scene.BeginBatch();
  auto* root = scene.CreateGameObject("root");
  auto* child = scene.CreateGameObject("child", &root->transform());
  auto* hidden = scene.CreateGameObject("hidden", &root->transform());
  hidden->SetActive(false);
  root->AddComponent<Recorder>()->label = "root";
  child->AddComponent<Recorder>()->label = "child";
  hidden->AddComponent<Recorder>()->label = "hidden";
  EXPECT_TRUE(journal.empty());
  scene.EndBatch(root);
  EXPECT_EQ(journal, (std::vector<std::string>{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));
  journal.clear();
  // EndBatch passed over the inactive object entirely; its Awake is held back until it first
  // becomes active.
  hidden->SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"hidden.Awake", "hidden.OnEnable"}));
}

TEST_F(LifecycleTest, DisablingStopsUpdatesAndRoutines) {
  Scene scene;
  FrameLoop loop(scene);
  auto* go = scene.CreateGameObject("a");
  auto* r = go->AddComponent<Recorder>();
  int ticks = 0;
  // The coroutine reaches ticks through the lambda object, not through a copy in its own frame, so
  // the lambda is a named local that stays alive while the routine can resume.
  auto counter = [&ticks]() -> Routine {
    for (;;) {
      ++ticks;
      co_await NextFrame();
    }
  };
  r->StartRoutine(counter());
  loop.RunFrames(3);
  EXPECT_EQ(r->updates, 3);
  EXPECT_EQ(ticks, 4);  // once at start, then once per frame
  auto* parent = scene.CreateGameObject("parent");
  go->transform().SetParent(&parent->transform());
  journal.clear();
  parent->SetActive(false);  // propagates to the child
  EXPECT_EQ(journal, (std::vector<std::string>{"r.OnDisable"}));
  EXPECT_EQ(scene.routines().activeCount(), 0u);
  loop.RunFrames(3);
  EXPECT_EQ(r->updates, 3);
  EXPECT_EQ(ticks, 4);
  parent->SetActive(true);
  // Updates carry on from where they stopped: 3 + 2 = 5.
  loop.RunFrames(2);
  EXPECT_EQ(r->updates, 5);
  EXPECT_EQ(ticks, 4) << "a stopped routine does not come back with its component";
}

TEST_F(LifecycleTest, OnlyOverriddenStepsAreScheduled) {
  EXPECT_EQ(CallbackMaskOf<Idle>(), 0u);
  // Recorder also overrides Awake, OnEnable, Start, OnDisable and OnDestroy, but these add no
  // bits: the mask holds just the steps that repeat with the frames.
  EXPECT_EQ(CallbackMaskOf<Recorder>(),
            Component::kCallbackUpdate | Component::kCallbackFixedUpdate | Component::kCallbackLateUpdate);
}

TEST_F(LifecycleTest, EachStepRunsTheConcreteTypesOwnVersionOnce) {
  Scene scene;
  FrameLoop loop(scene);
  auto* inherits = scene.CreateGameObject("a")->AddComponent<InheritsUpdate>();
  inherits->label = "inherits";
  auto* again = scene.CreateGameObject("b")->AddComponent<OverridesAgain>();
  again->label = "again";
  Component* asBase = scene.CreateGameObject("c")->AddComponent<OverridesAgain>();
  static_cast<OverridesAgain*>(asBase)->label = "viaBase";
  // Gets Start out of the way, so the journal compared below holds one ordinary frame.
  loop.RunFrame();
  journal.clear();
  loop.RunFrame();
  // One step runs across all components before the next step begins, and within a step they go in
  // creation order.
  EXPECT_EQ(journal, (std::vector<std::string>{"inherits.FixedUpdate", "again.FixedUpdate", "viaBase.FixedUpdate",
                                               "inherits.Update", "again.OwnUpdate", "viaBase.OwnUpdate",
                                               "inherits.LateUpdate", "again.LateUpdate", "viaBase.LateUpdate"}));
}

TEST_F(LifecycleTest, GetComponentTellsFinalTypesApartAndFindsThroughBases) {
  Scene scene;
  GameObject* go = scene.CreateGameObject("a");
  go->AddComponent<Idle>();
  auto* sealed = go->AddComponent<Sealed>();
  EXPECT_EQ(go->GetComponent<Sealed>(), sealed);
  EXPECT_EQ(go->GetComponent<OtherSealed>(), nullptr);
  EXPECT_EQ(go->GetComponent<Recorder>(), sealed);  // a base still finds the final type
  auto* other = go->AddComponent<OtherSealed>();
  EXPECT_EQ(go->GetComponent<OtherSealed>(), other);
  EXPECT_EQ(go->GetComponents<Component>().size(), 3u);
}

TEST_F(LifecycleTest, FindByNamePathTagAndType) {
  Scene scene;
  auto* root = scene.CreateGameObject("Map");
  auto* a = scene.CreateGameObject("Player", &root->transform());
  auto* b = scene.CreateGameObject("Nest", &a->transform());
  b->SetTag("Enemy");
  b->AddComponent<Idle>();
  EXPECT_EQ(scene.Find("Nest"), b);
  EXPECT_EQ(scene.Find("Map/Player/Nest"), b);
  // A path must name every level, whereas a bare name matches at any depth.
  EXPECT_EQ(scene.Find("Map/Nest"), nullptr);
  EXPECT_EQ(root->transform().Find("Player/Nest"), &b->transform());
  EXPECT_EQ(b->transform().PathFromRoot(), "Map/Player/Nest");
  EXPECT_EQ(scene.FindWithTag("Enemy"), b);
  EXPECT_EQ(scene.FindObjectOfType<Idle>(), b->GetComponent<Idle>());
  // Nest's own active flag is untouched; it drops out of the searches because its parent is
  // inactive.
  a->SetActive(false);
  EXPECT_EQ(scene.Find("Nest"), nullptr) << "finding by name sees active objects only";
  EXPECT_EQ(scene.FindObjectOfType<Idle>(), nullptr);
  EXPECT_NE(scene.FindObjectOfType<Idle>(true), nullptr);
  EXPECT_NE(root->transform().Find("Player/Nest"), nullptr) << "child paths include inactive ones";
}

TEST_F(LifecycleTest, PersistentRootsSurviveASceneChange) {
  Scene scene;
  auto* keep = scene.CreateGameObject("_Manager");
  auto* child = scene.CreateGameObject("child", &keep->transform());
  scene.DontDestroyOnLoad(child);  // marks its root
  auto* level = scene.CreateGameObject("Level");
  Ref<GameObject> levelRef(level);
  scene.UnloadNonPersistent();
  EXPECT_FALSE(levelRef);
  EXPECT_EQ(scene.Find("_Manager"), keep);
  EXPECT_EQ(scene.roots().size(), 1u);
}

TEST_F(LifecycleTest, DestroyDuringUpdateIsSafe) {
  class Killer : public Component {
   public:
    GameObject* victim = nullptr;
    void Update() override {
      // Takes effect inside the call, while the update pass is still running. The pointer is
      // cleared next so that later frames do not touch the destroyed object.
      if (victim) scene().DestroyImmediate(victim);
      victim = nullptr;
    }
  };
  Scene scene;
  FrameLoop loop(scene);
  // Created before the recorders, so its Update comes first and the victim is destroyed while its
  // own update is still due.
  auto* killer = scene.CreateGameObject("k")->AddComponent<Killer>();
  std::vector<Ref<Recorder>> others;
  for (int i = 0; i < 5; ++i) others.emplace_back(scene.CreateGameObject("o")->AddComponent<Recorder>());
  loop.RunFrame();
  killer->victim = &others[2]->gameObject();
  loop.RunFrame();
  EXPECT_FALSE(others[2]);
  // Two frames, two updates: removing a neighbour mid-pass must neither skip a survivor nor run it
  // twice.
  for (int i : {0, 1, 3, 4}) EXPECT_EQ(others[static_cast<size_t>(i)]->updates, 2);
}
