// Every shipped skeleton loads, and has the names the game plays and looks up.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_data_cache.h"
#include "engine/skeleton/skeleton_json.h"

using namespace engine;

namespace {

// Checked for presence only. The list of loops below is a subset of this one and is also checked
// for matching ends.
const char* const kBatherAnimations[] = {"death", "death2", "idle", "idle_bao", "idle_xizao", "idle_xizao1",
                                         "idle_xizao2", "idle_xizao3", "idle_xizao4", "idle_shenqi_gd", "idle_shenqi",
                                         "idle_kx", "idle_haipa", "walk", "35Transition", "35oc", "45Transition",
                                         "45oc", "idle_ci", "idle_duojiao", "idle_xiuxian", "idle_shenqi2",
                                         // the start screen's story
                                         "c_jing_1", "c_jing_2", "chu_3", "chu_2"};
// Played looping by the game: these must join up seamlessly.
const char* const kBatherLoops[] = {"idle",        "idle_xizao", "idle_xizao1",  "idle_xizao2", "idle_xizao3",
                                    "idle_xizao4", "walk",       "35Transition", "35oc",        "45Transition",
                                    "45oc",        "c_jing_1",   "chu_2"};
// Each of these must be invisible through zero alpha, yet already carry an attachment, so that
// changing the colour alone reveals it.
const char* const kBumpSlots[] = {"bi_bao", "to_bao", "er_bao", "du_bao", "wei_bao"};

// One skeleton address with the animation names that must be found in it.
struct Required {
  const char* skeleton;
  std::vector<const char*> animations;
};

const Required kOthers[] = {
    {"mosquito", {"idle", "SY", "SY2", "SY3"}},
    {"mosquito_nest", {"anim"}},
    {"water_effect", {"idle", "idle2"}},
    {"water_step", {"animation", "animation2", "animation3"}},
    {"victory_ribbons", {"caidai"}},
    {"victory_light", {"win_hou", "win_hou2"}},
    {"victory_title", {"win_qian"}},
};

TEST(SkeletonAssets, EveryShippedSkeletonLoads) {
  auto folder = SkeletonDataCache::root() / "skeletons";
  auto files = Files::List(folder, "json");
  // The bather and the seven skeletons listed above make eight. It is a lower bound, so further
  // skeletons may be added without touching the test, and an empty or wrong folder cannot pass
  // unnoticed.
  ASSERT_GE(files.size(), 8u);
  for (const std::string& f : files) {
    auto data = SkeletonJson::ReadFile(folder / f);
    ASSERT_TRUE(data) << f;
    EXPECT_FALSE(data->animations.empty()) << f;
    for (const Animation& a : data->animations) EXPECT_GT(a.duration, 0.0f) << f << " " << a.name;
  }
}

TEST(SkeletonAssets, BatherHasEveryStateAnimationBumpSlotsAndFootIk) {
  auto data = SkeletonDataCache::Load("bather");
  ASSERT_TRUE(data);
  for (const char* name : kBatherAnimations) EXPECT_NE(data->FindAnimation(name), nullptr) << name;

  // No animation is applied to this skeleton, so slots and bones are read in their setup pose.
  Skeleton sk(data);
  for (const char* name : kBumpSlots) {
    // The check that no animation keys this slot compares indices. Bones and slots are numbered
    // separately, so bone timelines are left out; otherwise a bone with the same index would count
    // as a match.
    Slot* slot = sk.FindSlot(name);
    ASSERT_NE(slot, nullptr) << name;
    EXPECT_EQ(slot->color.a, 0.0f) << name << " is hidden in the setup pose";
    EXPECT_NE(slot->attachment(), nullptr) << name << " has a picture to reveal";
    // A bite reveals the bump by its colour; an animation keying it would hide it again.
    for (const Animation& a : data->animations)
      for (const Timeline& tl : a.timelines)
        EXPECT_FALSE(!tl.IsBoneTimeline() && tl.target == slot->data().index) << a.name << " keys " << name;
  }
  for (const char* name : {"leg_foot_ik_L", "leg_foot_ik_r"}) {
    IkConstraint* ik = sk.FindIkConstraint(name);
    ASSERT_NE(ik, nullptr) << name;
    EXPECT_EQ(ik->bones().size(), 2u);
    // The feet stand on the target bones in the setup pose.
    Bone* lower = ik->bones()[1];
    // The far end of the second bone lies at its length along its own x axis; turned into world
    // space it has to meet the target within 0.001 units.
    Vector2 ankle = lower->LocalToWorld({lower->data().length, 0});
    EXPECT_NEAR((ankle - ik->target().worldPosition()).Magnitude(), 0.0f, 1e-3f) << name;
  }
}

TEST(SkeletonAssets, LoopingAnimationsJoinUp) {
  auto data = SkeletonDataCache::Load("bather");
  ASSERT_TRUE(data);
  for (const char* name : kBatherLoops) {
    const Animation* a = data->FindAnimation(name);
    ASSERT_NE(a, nullptr) << name;
    // Compares the two end keys of each timeline, four values and a name. In the arm fixture,
    // "loop" goes 0, 1, 0 and would pass, while "once" goes from 0 to 90 degrees and would fail,
    // as the pose would jump on each wrap.
    for (const Timeline& tl : a->timelines) {
      // The value held after the last key must be the one the loop starts from.
      const Keyframe& first = tl.keys.front();
      const Keyframe& last = tl.keys.back();
      for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(first.v[c], last.v[c], 1e-3f) << name << " timeline " << &tl - &a->timelines[0];
      EXPECT_EQ(first.name, last.name) << name;
    }
  }
}

TEST(SkeletonAssets, OthersHaveTheirAnimationsAndTheTitleItsStarSkins) {
  for (const Required& r : kOthers) {
    auto data = SkeletonDataCache::Load(r.skeleton);
    ASSERT_TRUE(data) << r.skeleton;
    for (const char* a : r.animations) EXPECT_NE(data->FindAnimation(a), nullptr) << r.skeleton << " " << a;
  }
  auto title = SkeletonDataCache::Load("victory_title");
  ASSERT_TRUE(title);
  Skeleton sk(title);
  Color gold{}, grey{};
  for (int stars = 1; stars <= 3; ++stars) {
    // The skin named "1", "2" or "3" must show just that many golden stars. Attachments are looked
    // up again after each change, since the skin decides which one a slot shows.
    ASSERT_TRUE(sk.SetSkin(std::to_string(stars))) << stars;
    int golden = 0;
    for (const char* n : {"star1", "star2", "star3"}) {
      Slot* slot = sk.FindSlot(n);
      ASSERT_TRUE(slot && slot->attachment()) << stars << " " << n;
      Color c = slot->attachment()->shapes[0].fill;
      // Taken from skin 3, where all the stars must be golden, and compared at the end with the
      // third star of skin 1, which must look different.
      if (stars == 3) gold = c;
      if (stars == 1 && std::string(n) == "star3") grey = c;
      golden += c == Color::Hex(0xFFC53D) ? 1 : 0;
    }
    EXPECT_EQ(golden, stars) << "skin " << stars;
  }
  EXPECT_NE(gold, grey);
}

// A skeleton address is read only from inside the asset root, whatever it spells.
TEST(SkeletonAssets, AnAddressCannotLeaveTheAssetRoot) {
  // The root is shared by the whole process, so it is kept here and put back at the end for tests
  // that load shipped skeletons.
  const std::filesystem::path shipped = SkeletonDataCache::root();
  const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "bathline-skeleton-root-test";
  // Clears what an interrupted earlier run may have left, so the folder starts with known
  // contents.
  std::filesystem::remove_all(scratch);
  std::filesystem::create_directories(scratch / "assets" / "skeletons");
  const std::string valid = *Files::ReadText(shipped / "skeletons" / "bather.json");
  // The file outside the root is a valid skeleton, so a refused load can only be due to its
  // address and not to its contents.
  ASSERT_TRUE(Files::WriteTextAtomic(scratch / "outside.json", valid));
  ASSERT_TRUE(Files::WriteTextAtomic(scratch / "assets" / "skeletons" / "inside.json", valid));
  SkeletonDataCache::SetRoot(scratch / "assets");

  // A bare name is looked up in the skeletons folder with the extension added; a path from the
  // root works too, even with a "." segment in it.
  EXPECT_TRUE(SkeletonDataCache::Load("inside"));
  EXPECT_TRUE(SkeletonDataCache::Load("skeletons/./inside.json"));
  // Climbing one level reaches the outside file from the root, and climbing two reaches it from
  // the skeletons folder. The absolute path matters because joining an absolute path to a folder
  // with the filesystem library discards the folder.
  const std::string escapes[] = {"../outside.json",
                                 "../../outside.json",
                                 "skeletons/../../outside.json",
                                 "../outside",
                                 (scratch / "outside.json").string(),
                                 ""};
  for (const std::string& address : escapes) {
    // A new capture for each address, so a message logged for an earlier one cannot satisfy the
    // check.
    LogCapture log;
    EXPECT_FALSE(SkeletonDataCache::Load(address)) << address;
    EXPECT_TRUE(log.Contains("not an address inside the asset root")) << address;
  }

  SkeletonDataCache::SetRoot(shipped);
  std::filesystem::remove_all(scratch);
}

}  // namespace
