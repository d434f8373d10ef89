/*
 * Pins the numeric rules of the math types, seeded random numbers and noise with fixed inputs and
 * known answers. The tests share no variables, so each can be read alone. Exact comparison is used
 * where a rule gives one right value, a tolerance where trigonometry or a matrix inverse rounds.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/random.h"
#include "engine/math/color.h"
#include "engine/math/mathf.h"
#include "engine/math/matrix2d.h"
#include "engine/math/vector2.h"

using namespace engine;

TEST(Mathf, BankersRoundingAndHelpers) {
  // Halves go to the even neighbour: 0.5 to 0, 1.5 to 2, 2.5 to 2. The expected -0.0 also matches
  // 0.0, as the two compare equal, so the sign of zero is not tested.
  struct Case {
    float in;
    float out;
  } cases[] = {{0.5f, 0.0f}, {1.5f, 2.0f}, {2.5f, 2.0f}, {-0.5f, -0.0f}, {-1.5f, -2.0f}, {2.4f, 2.0f}, {2.6f, 3.0f}};
  for (auto c : cases) EXPECT_EQ(Mathf::Round(c.in), c.out) << c.in;
  EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5.0f);
  // 0.25 * 0.25 * (3 - 2 * 0.25) = 0.15625, times the range of 10.
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.25f), 1.5625f);
  // A factor of 2 is clamped to 1, so the result stops at the end value.
  EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 2.0f), 4.0f);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20.0f);
}

// Sizes and radii from files can be huge or NaN; converting them must not be undefined.
TEST(Mathf, FloatToIntConversionsSaturate) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(Mathf::FloorToInt(1e10f), std::numeric_limits<int>::max());
  EXPECT_EQ(Mathf::CeilToInt(inf), std::numeric_limits<int>::max());
  EXPECT_EQ(Mathf::RoundToInt(-inf), std::numeric_limits<int>::min());
  EXPECT_EQ(Mathf::FloorToInt(nan), 0);
  EXPECT_EQ(Mathf::CeilToInt(-2147483648.0f), std::numeric_limits<int>::min());
  EXPECT_EQ(Mathf::FloorToInt(-2.5f), -3);
  EXPECT_EQ(Mathf::CeilToInt(2147483520.0f), 2147483520);  // the largest float below 2^31
}

TEST(Vector2, NormaliseWithZeroThresholdAndSignedAngle) {
  EXPECT_EQ(Vector2(1e-6f, 0).Normalized(), Vector2::Zero());
  EXPECT_FLOAT_EQ(Vector2(3, 4).Normalized().x, 0.6f);
  EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {0, 1}), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {0, -1}), -90.0f, 1e-4f);
  Vector2 r = Vector2::Rotate({1, 0}, 90);
  EXPECT_NEAR(r.x, 0.0f, 1e-6f);
  EXPECT_NEAR(r.y, 1.0f, 1e-6f);
}

TEST(Matrix2D, InverseRoundTripsWithMirroring) {
  // Scales of -2 and 0.5 give a determinant of -1, whatever the rotation.
  Matrix2D m = Matrix2D::TRS({3, -2}, 30, {-2, 0.5f});
  Vector2 p{1.25f, 7.5f};
  Vector2 back = m.Inverse().MultiplyPoint(m.MultiplyPoint(p));
  EXPECT_NEAR(back.x, p.x, 1e-4f);
  EXPECT_NEAR(back.y, p.y, 1e-4f);
  EXPECT_LT(m.Determinant(), 0.0f);
}

TEST(Color, ParsesHtmlColours) {
  Color c;
  ASSERT_TRUE(Color::TryParseHtml("#3FB8F5", c));
  EXPECT_EQ(c.R8(), 0x3F);
  EXPECT_EQ(c.B8(), 0xF5);
  ASSERT_TRUE(Color::TryParseHtml("FF000080", c));
  EXPECT_EQ(c.A8(), 0x80);
  EXPECT_FALSE(Color::TryParseHtml("#12345", c));
  EXPECT_FALSE(Color::TryParseHtml("#GG0000", c));
}

TEST(Random, RangesFollowEngineRulesAndSeedRepeats) {
  Random a(7), b(7);
  for (int i = 0; i < 20000; ++i) {
    int v = a.NextInt(0, 3);
    EXPECT_EQ(v, b.NextInt(0, 3));
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    float f = a.NextFloat(0.0f, 1.0f);
    // b draws too, and its value is dropped: both generators must take the same steps or the next
    // NextInt could differ.
    b.NextFloat(0.0f, 1.0f);
    ASSERT_GE(f, 0.0f);
    ASSERT_LE(f, 1.0f);
  }
  EXPECT_EQ(a.NextInt(5, 5), 5);
  EXPECT_EQ(a.NextFloat(2.5f, 2.5f), 2.5f);
  for (float x = 0; x < 5; x += 0.37f) {
    float n = Perlin::Noise(x, x * 0.5f);
    EXPECT_GE(n, 0.0f);
    EXPECT_LE(n, 1.0f);
  }
}
