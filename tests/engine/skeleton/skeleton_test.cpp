/*
 * Drives a small arm skeleton and inline JSON documents through the public skeleton calls and
 * compares the results with hand-worked numbers. The first tests write local bone values or
 * constraint settings, call UpdateWorldTransform, and only then read world positions, because
 * world values are derived in that call. The later tests parse text with SkeletonJson::Parse, then
 * either swap skins on a Skeleton built from the result, check the error string of a rejected
 * document, or apply an animation and read back a bone's rotation.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_json.h"
#include "tests/engine/skeleton/skeleton_fixture.h"

using namespace engine;

namespace {

// Compares x and y separately, so a failure shows which axis is off. The default tolerance suits
// plain transform math; the IK tests pass a looser one.
void ExpectNear(Vector2 a, Vector2 b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
}

TEST(Skeleton, WorldTransformsFollowParentsAndLocalWrites) {
  Skeleton sk(test::ArmData());
  Bone* upper = sk.FindBone("upper");
  Bone* lower = sk.FindBone("lower");
  ASSERT_TRUE(upper && lower);
  ExpectNear(lower->worldPosition(), {1, 0});

  // The lower bone sits at (1, 0) in its parent. Scaling x by 2 gives (2, 0), and turning by 90
  // degrees gives (0, 2). A point one unit along the lower bone starts at (2, 0) in the parent and
  // so lands at (0, 4).
  upper->rotation = 90.0f;
  upper->scaleX = 2.0f;
  sk.UpdateWorldTransform();
  ExpectNear(lower->worldPosition(), {0, 2});
  ExpectNear(lower->LocalToWorld({1, 0}), {0, 4});  // the parent's scale carries down
  EXPECT_NEAR(lower->worldRotation(), 90.0f, 1e-4f);

  // Foot placement: put a bone's origin at a skeleton-space point through its parent.
  lower->SetLocalPosition(lower->WorldToParent({-1, 1}));
  // WorldToParent worked with the upper bone's transform from the previous update: (-1, 1) turned
  // back by 90 degrees is (1, 1), and halving x gives (0.5, 1). This second update carries that
  // local position back out to the world.
  sk.UpdateWorldTransform();
  ExpectNear(lower->worldPosition(), {-1, 1});

  // One reset has to undo the rotation, the scale and the moved position together, or the lower
  // bone would not return to (1, 0).
  sk.SetBonesToSetupPose();
  sk.UpdateWorldTransform();
  ExpectNear(lower->worldPosition(), {1, 0});
}

TEST(Skeleton, TwoBoneIkReachesReachableTargets) {
  struct Case {
    // Each target lies less than 2 from the origin, the reach of the straight arm. The arm
    // therefore has to bend, and the side check below has a definite sign.
    Vector2 target;
    int bend;
  } cases[] = {{{1, 1}, 1}, {{1, 1}, -1}, {{0.5f, -1.2f}, 1}, {{-1.5f, 0.3f}, -1}, {{0, 1.9f}, 1}};
  for (auto c : cases) {
    // A new skeleton for each case keeps one solved pose from influencing the next.
    Skeleton sk(test::ArmData());
    IkConstraint* ik = sk.FindIkConstraint("reach");
    ASSERT_NE(ik, nullptr);
    ik->mix = 1.0f;
    ik->bendDirection = c.bend;
    sk.FindBone("target")->SetLocalPosition(c.target);
    sk.UpdateWorldTransform();
    Bone* lower = sk.FindBone("lower");
    // The tip is the far end of the lower bone, one bone length along its own x axis.
    Vector2 tip = lower->LocalToWorld({lower->data().length, 0});
    ExpectNear(tip, c.target, 1e-3f);
    // The knee lies on the side the bend direction asks for.
    Vector2 knee = lower->worldPosition();
    // For target (1, 1) the two possible knees are (1, 0) and (0, 1). Their cross products with
    // the target have opposite signs, so multiplying by the bend direction is positive only for
    // the requested knee.
    float side = Vector2::Cross(c.target, knee);
    EXPECT_GT(side * static_cast<float>(c.bend), 0.0f) << c.target.x << "," << c.target.y;
    // The local pose is untouched: IK writes only the applied rotation.
    EXPECT_FLOAT_EQ(sk.FindBone("upper")->rotation, 0.0f);
  }
}

TEST(Skeleton, IkStretchesTowardsFarTargetsAndMixBlends) {
  Skeleton sk(test::ArmData());
  IkConstraint* ik = sk.FindIkConstraint("reach");
  ik->mix = 1.0f;
  // The target is 5 away but the arm is only 2 long. The bones keep their lengths, so the tip
  // stops at (0, 2) on the line to the target.
  sk.FindBone("target")->SetLocalPosition({0, 5});
  sk.UpdateWorldTransform();
  Bone* lower = sk.FindBone("lower");
  ExpectNear(lower->LocalToWorld({1, 0}), {0, 2}, 1e-2f);  // straight up, as far as it goes

  // The target stays at (0, 5). Only the mix changes, so a tip back at (2, 0) shows that the
  // earlier solve left nothing behind in the pose.
  ik->mix = 0.0f;
  sk.UpdateWorldTransform();
  ExpectNear(lower->LocalToWorld({1, 0}), {2, 0});  // animated pose only
}

TEST(Skeleton, SkinsSwapAttachmentsByName) {
  const char* doc = R"({"bones": [{"name": "root"}],
    "slots": [{"name": "star", "bone": "root", "attachment": "star"}, {"name": "base", "bone": "root", "attachment": "base"}],
    "skins": {
      "default": {"base": {"base": {"shapes": [{"type": "circle", "r": 1}]}}},
      "1": {"star": {"star": {"shapes": [{"type": "circle", "r": 1, "fill": "#FFC53D"}]}}},
      "2": {"star": {"star": {"shapes": [{"type": "circle", "r": 1, "fill": "#C9D3DB"}]}}}}})";
  std::string error;
  auto data = SkeletonJson::Parse(doc, "skins", &error);
  ASSERT_TRUE(data) << error;
  Skeleton sk(data);
  // The slot pointer is fetched once and read again after each SetSkin, so a skin change has to
  // update the existing slot.
  Slot* star = sk.FindSlot("star");
  EXPECT_EQ(star->attachment(), nullptr) << "no skin chosen: only the default skin's pictures";
  EXPECT_NE(sk.FindSlot("base")->attachment(), nullptr);
  ASSERT_TRUE(sk.SetSkin("1"));
  ASSERT_NE(star->attachment(), nullptr);
  EXPECT_EQ(star->attachment()->shapes[0].fill, Color::Hex(0xFFC53D));
  ASSERT_TRUE(sk.SetSkin("2"));
  EXPECT_EQ(star->attachment()->shapes[0].fill, Color::Hex(0xC9D3DB));
  EXPECT_NE(sk.FindSlot("base")->attachment(), nullptr) << "the default skin still backs every skin";
  // An unknown skin name is refused and the current skin stays in place, which the next line
  // confirms.
  EXPECT_FALSE(sk.SetSkin("4"));
  EXPECT_EQ(sk.skin()->name, "2");
}

TEST(SkeletonJson, ErrorsNameTheJsonPath) {
  struct Case {
    const char* doc;
    // A fragment that must appear somewhere in the error; some rows give only the path, others the
    // wording too.
    const char* expected;
  } cases[] = {
      {R"({"bones": []})", "/bones: expected at least one bone"},
      {R"({"bones": [{"name": "a"}, {"name": "b", "parent": "c"}]})", "/bones/1/parent"},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "x"}]})", "/slots/0/bone"},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "attachment": "pic"}]})",
       "/slots/0/attachment: no skin holds \"pic\""},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
           "skins": {"default": {"s": {"p": {"shapes": [{"type": "star"}]}}}}})",
       "/skins/default/s/p/shapes/0/type"},
      {R"({"bones": [{"name": "a"}], "animations": {"run": {"bones": {"a": {"rotate": [
           {"time": 1, "angle": 0}, {"time": 0.5, "angle": 1}]}}}}})",
       "/animations/run/bones/a/rotate/1/time: keys must be in time order"},
      {R"({"bones": [{"name": "a"}], "animations": {"run": {"bones": {"a": {"spin": [{"time": 0}]}}}}})",
       "/animations/run/bones/a/spin"},
      {R"({"bones": [{"name": "a"}, {"name": "b", "parent": "a"}, {"name": "c", "parent": "a"}],
           "ik": [{"name": "k", "bones": ["b", "c"], "target": "a"}]})",
       "/ik/0/bones: the second bone must be a child of the first"},
      {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [{"time": 0, "curve": "wobbly"}]}}}}})",
       "/rotate/0/curve"},
      {R"({"bones": [{"name": "a"})", "doc"},  // malformed JSON: the parser's message, with the source
  };
  for (auto c : cases) {
    std::string error;
    EXPECT_EQ(SkeletonJson::Parse(c.doc, "doc", &error), nullptr) << c.doc;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    // Searching backwards from position 0 can match only at the very start, so this requires the
    // source name passed to Parse to lead the message.
    EXPECT_EQ(error.rfind("doc: ", 0), 0u) << error;
  }
}

TEST(SkeletonJson, CurvesEaseBetweenKeys) {
  const char* doc = R"({"bones": [{"name": "a"}], "animations": {
    "lin":  {"bones": {"a": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 100}]}}},
    "step": {"bones": {"a": {"rotate": [{"time": 0, "angle": 0, "curve": "stepped"}, {"time": 1, "angle": 100}]}}},
    "ease": {"bones": {"a": {"rotate": [{"time": 0, "angle": 0, "curve": "smooth"}, {"time": 1, "angle": 100}]}}},
    "in":   {"bones": {"a": {"rotate": [{"time": 0, "angle": 0, "curve": [0.5, 0, 1, 1]}, {"time": 1, "angle": 100}]}}}}})";
  std::string error;
  auto data = SkeletonJson::Parse(doc, "curves", &error);
  ASSERT_TRUE(data) << error;
  Skeleton sk(data);
  // Samples one animation at one time. Resetting to the setup pose first makes each sample
  // independent of the one before, so the calls can come in any order.
  auto at = [&](const char* anim, float t) {
    sk.SetBonesToSetupPose();
    data->FindAnimation(anim)->Apply(sk, t, 1.0f);
    return sk.FindBone("a")->rotation;
  };
  EXPECT_NEAR(at("lin", 0.25f), 25.0f, 1e-3f);
  // A curve belongs to the key that starts the segment. A stepped key holds its value of 0 right
  // up to the next key and jumps to 100 exactly at time 1.
  EXPECT_NEAR(at("step", 0.99f), 0.0f, 1e-3f);
  EXPECT_NEAR(at("step", 1.0f), 100.0f, 1e-3f);
  EXPECT_NEAR(at("ease", 0.5f), 50.0f, 0.1f);  // symmetric ease: halfway at half time
  EXPECT_LT(at("ease", 0.2f), 20.0f);          // slow start
  EXPECT_GT(at("ease", 0.8f), 80.0f);          // slow finish
  // Linear easing would give 50 here; the four-number curve must still lag well behind at half
  // time and yet reach 100 at the end.
  EXPECT_LT(at("in", 0.5f), 40.0f);
  EXPECT_NEAR(at("in", 1.0f), 100.0f, 1e-3f);
}

}  // namespace
