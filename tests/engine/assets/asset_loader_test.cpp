// The asset loader against a real folder: loads complete in a later frame through the
// frame loop, by address and by label; failures complete cleanly with a logged error;
// references are counted; routines can await a load.
#include "engine/assets/asset_loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/loop/frame_loop.h"
#include "engine/scene/scene.h"
#include "tests/engine/engine_test.h"
#include "test_asset_root.h"

namespace engine {
namespace {

using test::TestAssetRoot;

// Missing names a file that the fixture never writes, Broken one with cut-off JSON, and Outside
// one behind a link that only the failure test creates. The address map/level2 is claimed twice,
// by its own entry and by the maps folder rule. The extension is given once with a dot and once
// without, and both forms must work.
constexpr std::string_view kCatalog = R"({
  "_about": "test catalogue",
  "assets": [
    {"address": "Line", "file": "templates/line.json", "labels": ["mixed"]},
    {"address": "ZorvConfig/configs", "file": "config/zorv.json", "type": "text"},
    {"address": "Missing", "file": "nowhere/missing.json"},
    {"address": "Broken", "file": "templates/broken.json", "labels": ["mixed"]},
    {"address": "Outside", "file": "link/secret.txt", "type": "text"},
    {"address": "map/level2", "file": "special/level2.json"}
  ],
  "folders": [
    {"folder": "maps", "extension": ".json", "recursive": true, "address": "map/{stem}"},
    {"folder": "tables", "extension": "json", "address": "tables/{stem}", "labels": ["config"], "type": "text"},
    {"folder": "audio/bgm", "address": "audio/{stem}", "labels": ["Bgm"], "type": "text"},
    {"folder": "audio/sfx", "address": "audio/{stem}", "labels": ["Sfx"], "type": "text"}
  ]
})";

// Gives each test a fresh asset folder, scene, frame loop and log capture. Loads advance only when
// a test runs a frame, so the state before and after completion can be checked exactly.
class AssetLoaderTest : public engine::testing::EngineTest {
 protected:
  AssetLoaderTest() : root_(kCatalog) {
    root_.Write("templates/line.json", R"({"name": "Line"})");
    root_.Write("templates/broken.json", R"({"name": )");
    root_.Write("config/zorv.json", "{\"appId\": 1}");
    root_.Write("maps/level1.json", R"({"name": "Level1"})");
    root_.Write("maps/extra/level9.json", R"({"name": "Level9"})");
    root_.Write("maps/level2.json", R"({"name": "FromFolder"})");
    root_.Write("special/level2.json", R"({"name": "Explicit"})");
    root_.Write("tables/tbmap.json", "[{\"Id\": 1}]");
    root_.Write("tables/tblocalization.json", "[]");
    root_.Write("tables/notes.txt", "not a table");
    // The explicit length of 6 is needed because a plain C string would end at the zero byte after
    // RIFF, leaving 4 bytes.
    root_.Write("audio/bgm/theme.wav", std::string("RIFF\0\x01", 6));
    root_.Write("audio/sfx/pop.wav", "RIFF");
  }
  AssetLoader& loader() { return AssetLoader::Instance(); }

  TestAssetRoot root_;
  // Must stay above loop_, which is constructed from it; members are destroyed in reverse order,
  // so the loop also goes before the scene.
  Scene scene_;
  FrameLoop loop_{scene_};
  LogCapture log_;
};

TEST_F(AssetLoaderTest, AddressLoadCompletesInALaterFrameWithItsContent) {
  AssetHandle line = loader().LoadAsync("Line");
  AssetHandle config = loader().LoadAsync("ZorvConfig/configs");
  // Starts at -1 so that a callback that never ran cannot be mistaken for frame 1.
  int64_t completedInFrame = -1;
  int calls = 0;
  line.Completed([&](const AssetHandle& h) {
    ++calls;
    completedInFrame = Time::frameCount();
    EXPECT_TRUE(h.Succeeded());
  });
  EXPECT_FALSE(line.IsDone());
  EXPECT_TRUE(line.IsValid());
  // Reading the content early is allowed and yields null JSON.
  EXPECT_TRUE(line.json().is_null());

  loop_.RunFrame();
  ASSERT_TRUE(line.Succeeded()) << line.error();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(completedInFrame, 1);
  EXPECT_EQ(line.address(), "Line");
  EXPECT_EQ(line.json()["name"], "Line");
  // The asset's name comes from the file name without extension, hence the small l, while the
  // address keeps the catalogue's spelling.
  EXPECT_EQ(line.asset()->name, "line");
  EXPECT_EQ(line.asset()->file, "templates/line.json");
  EXPECT_EQ(line.asset()->kind, AssetKind::Json);
  // A text asset keeps its bytes and is not parsed.
  ASSERT_TRUE(config.Succeeded());
  EXPECT_EQ(config.text(), "{\"appId\": 1}");
  EXPECT_TRUE(config.json().is_null());

  // A callback added after completion runs at once.
  line.Completed([&](const AssetHandle&) { ++calls; });
  EXPECT_EQ(calls, 2);
  line.Release();
  config.Release();
}

// Loads started during a frame (from an Update, or from a completion callback inside the
// poll) never complete in that same frame, even when the asset is already cached.
struct LoadsInUpdate : Component {
  void Update() override {
    // By frame 2 the asset is already cached, and Update runs after that frame's poll, so
    // completion at once would be noticed here.
    if (Time::frameCount() == 2) handle = AssetLoader::Instance().LoadAsync("map/level1");
  }
  AssetHandle handle;
};

// Follows three loads of one asset: the first completes in frame 1, the one started by its
// callback in frame 2, and the one started by Update in frame 3.
TEST_F(AssetLoaderTest, LoadsStartedDuringAFrameCompleteInTheNextOne) {
  auto* starter = scene_.CreateGameObject("starter")->AddComponent<LoadsInUpdate>();
  AssetHandle first = loader().LoadAsync("map/level1");
  AssetHandle chained;
  first.Completed([&](const AssetHandle&) { chained = loader().LoadAsync("map/level1"); });

  loop_.RunFrame();  // frame 1: `first` completes and starts `chained`
  EXPECT_TRUE(first.Succeeded());
  ASSERT_TRUE(chained.IsValid());
  EXPECT_FALSE(chained.IsDone());
  loop_.RunFrame();  // frame 2: `chained` completes; Update starts another
  EXPECT_TRUE(chained.Succeeded());
  ASSERT_TRUE(starter->handle.IsValid());
  EXPECT_FALSE(starter->handle.IsDone());
  loop_.RunFrame();
  EXPECT_TRUE(starter->handle.Succeeded());
  // All three share one cached asset.
  EXPECT_EQ(first.asset(), starter->handle.asset());
  // Each of the three loads counts as a reference although the asset is shared, so it takes three
  // releases to unload it.
  EXPECT_EQ(loader().ReferenceCount("map/level1"), 3);
  first.Release();
  chained.Release();
  starter->handle.Release();
  EXPECT_FALSE(loader().IsLoaded("map/level1"));
}

// A file in a subfolder keeps the subfolder in its address: maps/extra/level9.json becomes
// map/extra/level9, while its name is just level9.
TEST_F(AssetLoaderTest, FolderRulesNameFilesAndExplicitEntriesWin) {
  AssetHandle nested = loader().LoadAsync("map/extra/level9");
  AssetHandle overridden = loader().LoadAsync("map/level2");
  loop_.RunFrame();
  ASSERT_TRUE(nested.Succeeded()) << nested.error();
  EXPECT_EQ(nested.json()["name"], "Level9");
  EXPECT_EQ(nested.asset()->name, "level9");
  ASSERT_TRUE(overridden.Succeeded());
  EXPECT_EQ(overridden.json()["name"], "Explicit");
  // An explicit entry replacing a folder match is not reported, unlike two explicit entries with
  // the same address, which the catalogue test expects to be an error.
  EXPECT_EQ(log_.Count(LogLevel::Error), 0u);
  nested.Release();
  overridden.Release();
}

TEST_F(AssetLoaderTest, LabelLoadReturnsEveryAssetCarryingIt) {
  AssetHandle config = loader().LoadByLabelAsync("config");
  // Several labels mean a union: each of the two files carries only one of them, and both are
  // returned.
  AssetHandle sounds = loader().LoadByLabelsAsync({"Sfx", "Bgm"});
  EXPECT_FALSE(config.IsDone());
  loop_.RunFrame();
  ASSERT_TRUE(config.Succeeded()) << config.error();
  ASSERT_EQ(config.assets().size(), 2u);  // notes.txt lacks the extension
  // The fixture writes tbmap first, so this order does not come from the order of creation.
  EXPECT_EQ(config.assets()[0]->name, "tblocalization");
  EXPECT_EQ(config.assets()[1]->name, "tbmap");
  EXPECT_EQ(config.assets()[1]->text, "[{\"Id\": 1}]");
  EXPECT_EQ(config.address(), "label:config");

  ASSERT_TRUE(sounds.Succeeded());
  ASSERT_EQ(sounds.assets().size(), 2u);
  // The Bgm file leads although Sfx was requested first, so the result does not follow the order
  // of the labels.
  EXPECT_EQ(sounds.assets()[0]->name, "theme");
  EXPECT_EQ(sounds.assets()[0]->text.size(), 6u);  // binary bytes kept whole
  EXPECT_EQ(sounds.assets()[1]->name, "pop");
  // A label load takes a reference on each asset it returns, and one release of its handle gives
  // them all back.
  EXPECT_EQ(loader().ReferenceCount("tables/tbmap"), 1);
  config.Release();
  sounds.Release();
  EXPECT_EQ(loader().loadedCount(), 0u);
}

TEST_F(AssetLoaderTest, FailedLoadsCompleteInALaterFrameWithALoggedError) {
  // Writes a secret beside the root and a link to it inside: neither an address that
  // looks like a path nor a catalogue entry leading out may reach it.
  const auto secret = root_.Path().parent_path() / ("secret-" + std::to_string(::getpid()) + ".txt");
  // The process id in the name keeps test runs going on at the same time from using the same file.
  test::WriteBytes(secret, "secret");
  std::filesystem::create_directories(root_.Path() / "link");
  std::filesystem::create_symlink(secret, root_.Path() / "link/secret.txt");

  // Holds a function instead of a handle, so that each load starts inside the loop, after the log
  // has been cleared for its own case.
  struct Case {
    std::function<AssetHandle()> load;
    std::string fragment;
  };
  // The second case names a file that does exist in the folder, and it still fails: addresses are
  // looked up in the catalogue and not tried as paths. Each fragment also pins the reason, so a
  // load failing for another cause does not pass.
  const std::vector<Case> cases = {
      {[&] { return loader().LoadAsync("map/level99"); }, "no asset has the address 'map/level99'"},
      {[&] { return loader().LoadAsync("maps/level1.json"); }, "no asset has the address 'maps/level1.json'"},
      {[&] { return loader().LoadAsync("../" + secret.filename().string()); }, "no asset has the address '../secret-"},
      {[&] { return loader().LoadAsync("Missing"); }, "Asset load failed: 'Missing': cannot read"},
      {[&] { return loader().LoadAsync("Broken"); }, "'Broken': templates/broken.json: /: not valid JSON"},
      {[&] { return loader().LoadAsync("Outside"); }, "'Outside': link/secret.txt leads outside the asset root"},
      {[&] { return loader().LoadByLabelAsync("Nope"); }, "carries the label(s) 'Nope'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fragment);
    log_.Clear();
    AssetHandle h = c.load();
    bool called = false;
    h.Completed([&](const AssetHandle& done) {
      called = true;
      EXPECT_TRUE(done.Failed());
    });
    // Even an unknown address, which could be refused on the spot, reports its failure only with
    // the next frame, so callers can attach callbacks in time.
    EXPECT_FALSE(h.IsDone());
    loop_.RunFrame();
    EXPECT_TRUE(called);
    EXPECT_TRUE(h.IsDone());
    EXPECT_TRUE(h.Failed());
    EXPECT_FALSE(h.Succeeded());
    EXPECT_NE(h.error().find(c.fragment), std::string::npos) << h.error();
    EXPECT_TRUE(log_.Has(LogLevel::Error, h.error()));
    EXPECT_TRUE(h.assets().empty());
    EXPECT_EQ(h.text(), "");
    h.Release();
  }
  // The file lies beside the asset root, not in it, so the test removes it itself.
  std::filesystem::remove(secret);
  EXPECT_EQ(loader().loadedCount(), 0u);
}

// The label matches Line, which is readable, and Broken, which is not; the handle then offers no
// assets at all instead of a partial list.
TEST_F(AssetLoaderTest, OneBadAssetFailsTheWholeLabelLoad) {
  AssetHandle mixed = loader().LoadByLabelAsync("mixed");
  loop_.RunFrame();
  EXPECT_TRUE(mixed.Failed());
  EXPECT_NE(mixed.error().find("Loading 'label:mixed' failed"), std::string::npos) << mixed.error();
  EXPECT_NE(mixed.error().find("templates/broken.json: /: not valid JSON"), std::string::npos);
  EXPECT_TRUE(mixed.assets().empty());
  // The good one holds no reference and goes with the unused assets.
  EXPECT_EQ(loader().ReferenceCount("Line"), 0);
  // The one asset counted here is Line, which was loaded before the group failed.
  EXPECT_EQ(loader().UnloadUnusedAssets(), 1u);
  mixed.Release();
}

// Two separate loads give two references to one asset. Releasing either leaves the other handle
// usable; the second release drops the asset.
TEST_F(AssetLoaderTest, ReleasingTheLastReferenceUnloads) {
  AssetHandle a = loader().LoadAsync("Line");
  AssetHandle b = loader().LoadAsync("Line");
  loop_.RunFrame();
  ASSERT_TRUE(a.Succeeded() && b.Succeeded());
  EXPECT_EQ(a.asset(), b.asset());
  EXPECT_EQ(loader().ReferenceCount("Line"), 2);

  AssetHandle copyOfA = a;  // copies share one load: one reference, released once
  copyOfA.Release();
  // The original handle becomes invalid too, because it shares the load that was released through
  // its copy.
  EXPECT_FALSE(a.IsValid());
  EXPECT_TRUE(a.json().is_null());
  EXPECT_EQ(loader().ReferenceCount("Line"), 1);
  EXPECT_TRUE(loader().IsLoaded("Line"));
  EXPECT_EQ(b.json()["name"], "Line");

  a.Release();  // second release of the same load
  EXPECT_TRUE(log_.Contains("already released ('Line')"));
  // The repeated release must not use up the reference held by b, so the count stays at 1.
  EXPECT_EQ(loader().ReferenceCount("Line"), 1);

  b.Release();
  EXPECT_FALSE(loader().IsLoaded("Line"));

  // Unloaded means the next load reads the file again.
  root_.Write("templates/line.json", R"({"name": "Line2"})");
  AssetHandle c = loader().LoadAsync("Line");
  loop_.RunFrame();
  EXPECT_EQ(c.json()["name"], "Line2");
  c.Release();
}

// Letting a handle go out of scope gives up its reference but, unlike Release, does not unload the
// asset. It stays cached at count 0 until UnloadUnusedAssets is called, which leaves assets with a
// live handle alone.
TEST_F(AssetLoaderTest, DroppedHandlesLeaveTheAssetUntilUnusedAssetsAreUnloaded) {
  {
    AssetHandle dropped = loader().LoadAsync("Line");
    loop_.RunFrame();
    ASSERT_TRUE(dropped.Succeeded());
  }
  AssetHandle kept = loader().LoadAsync("map/level1");
  loop_.RunFrame();
  EXPECT_TRUE(loader().IsLoaded("Line"));
  EXPECT_EQ(loader().ReferenceCount("Line"), 0);
  EXPECT_EQ(loader().UnloadUnusedAssets(), 1u);
  EXPECT_FALSE(loader().IsLoaded("Line"));
  EXPECT_TRUE(loader().IsLoaded("map/level1"));
  kept.Release();
}

TEST_F(AssetLoaderTest, ALoadReleasedBeforeCompletingNeverCallsBack) {
  AssetHandle h = loader().LoadAsync("Line");
  bool called = false;
  h.Completed([&](const AssetHandle&) { called = true; });
  h.Release();
  // The load would have completed in the first frame; the second shows that nothing arrives late
  // either.
  loop_.RunFrames(2);
  EXPECT_FALSE(called);
  // A released load counts as neither done nor pending.
  EXPECT_FALSE(h.IsDone());
  EXPECT_FALSE(loader().IsLoaded("Line"));
  EXPECT_EQ(loader().pendingCount(), 0u);
}

// Callbacks run separately: the first one's exception is caught and logged with the address, and
// the load itself still completes for the second.
TEST_F(AssetLoaderTest, AnErrorInACompletionCallbackIsLoggedAndOthersStillRun) {
  AssetHandle h = loader().LoadAsync("Line");
  bool secondRan = false;
  h.Completed([](const AssetHandle&) { throw std::runtime_error("table build failed"); });
  h.Completed([&](const AssetHandle&) { secondRan = true; });
  loop_.RunFrame();
  EXPECT_TRUE(log_.Has(LogLevel::Error, "Unhandled error in the completion of asset load 'Line': table build failed"));
  EXPECT_TRUE(secondRan);
  h.Release();
}

// A routine awaiting loads, as the level loader does.
struct AwaitsLoads : Component {
  void Start() override { StartRoutine(Run()); }
  // Each await that has to wait continues in the frame in which its load completes. A failed load
  // resumes the routine as well, so the result has to be checked on the handle.
  Routine Run() {
    AssetHandle line = co_await AssetLoader::Instance().LoadAsync("Line");
    lineFrame = Time::frameCount();
    lineOk = line.Succeeded();
    AssetHandle missing = co_await AssetLoader::Instance().LoadAsync("map/none");
    missingFrame = Time::frameCount();
    missingFailed = missing.Failed();
    // Awaiting a handle that is already done goes straight on.
    AssetHandle again = co_await line;
    againFrame = Time::frameCount();
    againOk = again.Succeeded();
    // One release covers both line and again, since awaiting returned a handle to the same load.
    line.Release();
    missing.Release();
  }
  int64_t lineFrame = -1, missingFrame = -1, againFrame = -1;
  bool lineOk = false, missingFailed = false, againOk = false;
};

// Start issues the first load in frame 1, after that frame's poll, so the routine continues in
// frame 2. It then requests map/none, which fails in frame 3, and the await on the finished handle
// costs no further frame, so againFrame is 3 too.
TEST_F(AssetLoaderTest, RoutinesAwaitLoads) {
  auto* c = scene_.CreateGameObject("loader")->AddComponent<AwaitsLoads>();
  loop_.RunFrame();  // frame 1: Start issues the load
  EXPECT_EQ(c->lineFrame, -1);
  loop_.RunFrame();  // frame 2: completes in the poll, the routine resumes after Update
  EXPECT_EQ(c->lineFrame, 2);
  EXPECT_TRUE(c->lineOk);
  loop_.RunFrames(2);
  EXPECT_EQ(c->missingFrame, 3);
  EXPECT_TRUE(c->missingFailed);
  EXPECT_EQ(c->againFrame, 3);
  EXPECT_TRUE(c->againOk);
  EXPECT_FALSE(loader().IsLoaded("Line"));
}

// Parsing goes on past a bad entry, so one run reports them all and still keeps the good one. The
// root folder need not exist: explicit files are not opened here, and both folder rules are
// refused.
TEST(AssetCatalogTest, BadEntriesAreLoggedWithTheirPathAndSkipped) {
  LogCapture log;
  AssetCatalog catalog;
  const int errors = catalog.Parse(R"({
    "assets": [
      {"address": "Up", "file": "../outside.json"},
      {"address": "Abs", "file": "/etc/passwd"},
      {"address": "Good", "file": "./a/../b.json", "labels": ["x"]},
      {"address": "Good", "file": "c.json"},
      {"file": "d.json"},
      {"address": "Kind", "file": "e.bin", "type": "binary"},
      {"address": "Typo", "flie": "f.json"}
    ],
    "folders": [{"folder": "../..", "address": "x/{stem}"}, {"folder": "maps", "address": "map"}]
  })",
                                   "/nonexistent", "catalog.json");
  // Six from the assets and two from the folders. The entry with the misspelt key counts once, for
  // the unknown key, and not again for its absent file.
  EXPECT_EQ(errors, 8);
  EXPECT_TRUE(
      log.Has(LogLevel::Error, "catalog.json: /assets/0/file: '../outside.json' is not a path inside the asset root"));
  EXPECT_TRUE(
      log.Has(LogLevel::Error, "catalog.json: /assets/1/file: '/etc/passwd' is not a path inside the asset root"));
  EXPECT_TRUE(
      log.Has(LogLevel::Error, "catalog.json: /assets/3: address 'Good' is already taken by b.json; kept the first"));
  EXPECT_TRUE(log.Has(LogLevel::Error, "catalog.json: /assets/4: missing \"address\""));
  EXPECT_TRUE(log.Contains("catalog.json: /assets/5/type: unknown type 'binary'"));
  EXPECT_TRUE(log.Contains("catalog.json: /assets/6/flie: unknown key 'flie'"));
  EXPECT_TRUE(
      log.Has(LogLevel::Error, "catalog.json: /folders/0/folder: '../..' is not a folder inside the asset root"));
  EXPECT_TRUE(log.Has(LogLevel::Error, "catalog.json: /folders/1/address: the address pattern needs {stem} or {file}"));
  ASSERT_EQ(catalog.entries().size(), 1u);
  // The path ./a/../b.json is stored in its shortened form; dots are accepted as long as the
  // result stays inside the root. The later entry with c.json did not replace it.
  EXPECT_EQ(catalog.Find("Good")->file, "b.json");
  EXPECT_EQ(catalog.Find("Good")->name, "b");
  EXPECT_EQ(catalog.AddressesWithLabels({"x"}), std::vector<std::string>{"Good"});
  EXPECT_EQ(catalog.Find("Up"), nullptr);

  // Text that is not JSON counts as a single error, and the entries of the earlier parse are gone
  // afterwards.
  EXPECT_EQ(catalog.Parse("{not json", "/nonexistent", "catalog.json"), 1);
  EXPECT_TRUE(catalog.entries().empty());
}

// Loads the real catalogue from the folder named by a macro set outside this code. Any captured
// log line fails the test, whatever its level, and its text goes into the test report.
TEST(AssetCatalogTest, TheShippedCatalogueIsClean) {
  LogCapture log;
  AssetCatalog catalog;
  EXPECT_EQ(catalog.Load(BATHLINE_SOURCE_ASSETS), 0);
  for (const auto& line : log.Lines()) ADD_FAILURE() << line.text;
}

}  // namespace
}  // namespace engine
