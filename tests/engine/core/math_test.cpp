// Axis and angle conventions: forward +Z, right +X, up +Y; (pitch, yaw, roll) in degrees.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/harness.hpp"

namespace ic {
namespace {

constexpr float kTol = 1e-4f;

::testing::AssertionResult near(const Vec3& got, const Vec3& want) {
    // Measures the distance between the two points, not each axis on its own. A result that is not
    // a number fails the comparison and so counts as a mismatch.
    if (glm::length(got - want) <= kTol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << "), want ("
                                         << want.x << ", " << want.y << ", " << want.z << ")";
}

// Angles compared round the circle, so 359.9999 equals 0.
::testing::AssertionResult sameAngles(const Vec3& got, const Vec3& want) {
    // Both sides are expected within one turn, 0 to 360, so that 360 - d is the gap the other way
    // round the circle and the smaller of the two is the real difference.
    for (int i = 0; i < 3; ++i) {
        const float d = std::fabs(got[i] - want[i]);
        if (std::fmin(d, 360 - d) > 1e-3f)
            return ::testing::AssertionFailure()
                   << "got (" << got.x << ", " << got.y << ", " << got.z << "), want (" << want.x << ", "
                   << want.y << ", " << want.z << ")";
    }
    return ::testing::AssertionSuccess();
}

// A quaternion and its negative describe the same rotation, hence the absolute value. Both must
// have unit length; the dot product is then the cosine of half the angle between them, and this
// limit allows about half a degree.
bool sameRotation(const Quat& a, const Quat& b) { return std::fabs(glm::dot(a, b)) > 1 - 1e-5f; }

// The mixed case can be followed by hand: pitch 30 takes forward to (0, -0.5, 0.866), then yaw 60
// splits 0.866 into 0.866 * sin 60 = 0.75 on X and 0.866 * cos 60 = 0.433 on Z.
TEST(Rotation, AxesAndTheDirectionOfEachAngle) {
    const Quat none = fromEuler({0, 0, 0});
    EXPECT_TRUE(near(none * kForward, {0, 0, 1}));
    EXPECT_TRUE(near(none * kRight, {1, 0, 0}));
    EXPECT_TRUE(near(none * kUp, {0, 1, 0}));

    // Positive pitch tilts forward downwards; yaw 90 turns forward to +X; roll keeps forward.
    EXPECT_TRUE(near(fromEuler({30, 0, 0}) * kForward, {0, -0.5f, std::sqrt(3.0f) / 2}));
    EXPECT_TRUE(near(fromEuler({90, 0, 0}) * kForward, {0, -1, 0}));
    EXPECT_TRUE(near(fromEuler({0, 90, 0}) * kForward, {1, 0, 0}));
    EXPECT_TRUE(near(fromEuler({0, 90, 0}) * kRight, {0, 0, -1}));
    EXPECT_TRUE(near(fromEuler({0, 0, 40}) * kForward, {0, 0, 1}));

    // Roll first, then pitch about right, then yaw about up.
    EXPECT_TRUE(near(fromEuler({30, 60, 0}) * kForward, {0.75f, -0.5f, 0.4330127f}));
    // In a quaternion product the rightmost factor acts first, so roll stands last here.
    EXPECT_TRUE(sameRotation(fromEuler({20, 50, 70}),
                             fromEuler({0, 50, 0}) * fromEuler({20, 0, 0}) * fromEuler({0, 0, 70})));
}

struct EulerCase {
    Vec3 in;
    Vec3 readBack;
    friend void PrintTo(const EulerCase& c, std::ostream* os) {
        *os << "(" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")";
    }
};

class EulerReadBack : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerReadBack, IsWithinZeroTo360AndNamesTheSameRotation) {
    const EulerCase& c = GetParam();
    const Vec3 e = toEuler(fromEuler(c.in));
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(e[i], 0.0f);
        // The upper bound is strict, and rounding can break it: -1e-6 + 360 is exactly 360 as a
        // float, so the wrap has to bring that back to 0. One of the cases below covers it.
        EXPECT_LT(e[i], 360.0f);
    }
    EXPECT_TRUE(sameAngles(e, c.readBack));
    // The angles may differ from those put in, but they must still name the same rotation.
    EXPECT_TRUE(sameRotation(fromEuler(e), fromEuler(c.in)));
}

// Pitch reads back within 90 degrees of level, so 120 becomes 60 with yaw and roll both turned by
// 180. Looking straight down, yaw and roll turn about the same line and only their difference
// counts: yaw 30 with roll 20 reads back as yaw 10 and roll 0.
INSTANTIATE_TEST_SUITE_P(
    Rotation, EulerReadBack,
    ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 0}}, EulerCase{{30, 45, 60}, {30, 45, 60}},
                      EulerCase{{-30, -45, -60}, {330, 315, 300}}, EulerCase{{0, 450, 0}, {0, 90, 0}},
                      EulerCase{{0, -90, 0}, {0, 270, 0}}, EulerCase{{10, 370, -370}, {10, 10, 350}},
                      EulerCase{{45, 180, 0}, {45, 180, 0}}, EulerCase{{120, 0, 0}, {60, 180, 180}},
                      EulerCase{{-1e-6f, 0, 0}, {0, 0, 0}},
                      // Straight down or up: the turn about the vertical is all yaw.
                      EulerCase{{90, 30, 0}, {90, 30, 0}}, EulerCase{{90, 30, 20}, {90, 10, 0}},
                      EulerCase{{-90, 0, 0}, {270, 0, 0}}));

TEST(Rotation, LookRotationPointsForwardAlongTheDirectionWithUpKeptUp) {
    EXPECT_TRUE(sameAngles(toEuler(lookRotation({1, 0, 0})), {0, 90, 0}));
    EXPECT_TRUE(sameAngles(toEuler(lookRotation({0, 0, -1})), {0, 180, 0}));
    EXPECT_TRUE(sameAngles(toEuler(lookRotation({0, -1, 1})), {45, 0, 0}));
    const Vec3 dir = glm::normalize(Vec3(1, 0.5f, 1));
    const Quat q = lookRotation(dir);
    EXPECT_TRUE(near(q * kForward, dir));
    // Without roll the right axis stays level, so its height is 0. The next check rules out the
    // upside-down answer, which would also have a level right axis.
    EXPECT_NEAR((q * kRight).y, 0, kTol) << "no roll";
    EXPECT_GT((q * kUp).y, 0);
    // A zero vector has no direction and can't be normalized, so the result must be the identity.
    EXPECT_TRUE(sameRotation(lookRotation({0, 0, 0}), Quat(1, 0, 0, 0)));
    EXPECT_TRUE(near(lookRotation({0, 2, 0}) * kForward, {0, 1, 0})) << "straight up still points up";
}

TEST(Rotation, ObjectsComposeWithTheirParentsAndReadBackInRange) {
    test::Harness h;
    Object& parent = h.engine.createObject("Parent");
    Object& child = h.engine.createObject("Child", &parent);
    parent.setEulerAngles({0, 90, 0});
    child.setLocalEulerAngles({0, 90, 0});
    child.setLocalPosition({0, 0, 2});
    // The two yaws of 90 add up to 180. The parent's yaw also turns the child's offset (0, 0, 2)
    // into (2, 0, 0), while the child's own rotation leaves its position alone.
    EXPECT_TRUE(sameAngles(child.eulerAngles(), {0, 180, 0}));
    EXPECT_TRUE(near(child.position(), {2, 0, 0}));
    EXPECT_TRUE(near(child.forward(), {0, 0, -1}));

    parent.setEulerAngles({0, -30, 0});
    EXPECT_TRUE(sameAngles(parent.eulerAngles(), {0, 330, 0}));

    Object& gun = h.engine.createObject("Gun");
    gun.setPosition({1, 1, 1});
    // The argument is a point in the world, not a direction: (1, 1, 6) lies 5 ahead along +Z from
    // the gun, so no turn is needed, and (6, 1, 1) lies along +X.
    gun.lookAt({1, 1, 6});
    EXPECT_TRUE(sameAngles(gun.eulerAngles(), {0, 0, 0}));
    gun.lookAt({6, 1, 1});
    EXPECT_TRUE(near(gun.forward(), {1, 0, 0}));
    EXPECT_TRUE(near(gun.right(), {0, 0, -1}));
}

}  // namespace
}  // namespace ic
