/*
 * Pins down how a pose value of position, rotation and scale compares, hashes, prints and
 * interpolates, and how it is read from and written to a scene transform. The value tests share
 * two constant snapshots and derive their variants through With calls, so they need no scene. The
 * transform tests get a fresh parent and child from a fixture, take or apply a snapshot in local
 * or world space, then read the transform back. Number formatting is checked on its own as well,
 * because the snapshot text is built from formatted components. Exact comparison is used where a
 * value must survive unchanged, and a small tolerance where it passes through the parent's
 * rotation or scale.
 */
#include <any>
#include <cmath>
#include <limits>
#include <locale>
#include <string>

#include <gtest/gtest.h>

#include "../framework_fixture.h"
#include "framework/core/standard_errors.h"
#include "framework/utility/numeric_format.h"
#include "framework/utility/snapshot.h"
#include "framework/utility/snapshot_extensions.h"

namespace {

using namespace Lumfield::Ostrel::Common::Snapshotting;
using Lumfield::Ostrel::Common::Core::ArgumentOutOfRangeError;
using Lumfield::Ostrel::Common::Utility::FormatNumber;
using Lumfield::Ostrel::Common::Utility::NumericFormatError;
using framework_testing::FrameworkTest;

// glm spells quaternions (w, x, y, z); the tests read them as x, y, z, w.
host::Quat Q(float x, float y, float z, float w) { return host::Quat(w, x, y, z); }

// Sine and cosine of 45 degrees, so a quaternion with this value in both y and w is a quarter turn
// about y. Printed with three decimals it reads 0.707.
const float kHalfSqrt2 = 0.70710677f;
const Snapshot kOrigin;  // origin, identity, unit scale
const Snapshot kPose({1.5f, -2.0f, 3.0f}, Q(0.0f, kHalfSqrt2, 0.0f, kHalfSqrt2), {2.0f, 2.0f, 2.0f});

// The operators == and != follow the approximate comparison, while Equals wants every component to
// match. At 1.5 neighbouring floats lie about 0.00000012 apart, so a millionth is a real
// difference that Equals must see and == must forgive. A negated quaternion describes the same
// orientation, yet both comparisons treat it as different.
TEST(SnapshotEquality, ApproximateAndExactEqualityDiffer) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        Snapshot other;
        bool approx;
        bool exact;
    } cases[] = {
        {"a copy", Snapshot(kPose), true, true},
        {"a millionth off on one axis", kPose.WithPosition({1.500001f, -2.0f, 3.0f}), true, false},
        {"a ten-thousandth off", kPose.WithPosition({1.5001f, -2.0f, 3.0f}), false, false},
        {"scale a millionth off", kPose.WithScale({2.0f, 2.000001f, 2.0f}), true, false},
        {"the negated rotation", kPose.WithRotation(-kPose.Rotation()), false, false},
        {"a slightly turned rotation", kPose.WithRotation(glm::normalize(Q(0.01f, kHalfSqrt2, 0.0f, kHalfSqrt2))),
         false, false},
        {"another pose", kOrigin, false, false},
    };
    // Each row is checked through all four comparisons, so == cannot drift away from ApproxEquals,
    // nor != from being its opposite.
    for (const Case& c : cases) {
        EXPECT_EQ(kPose.ApproxEquals(c.other), c.approx) << c.what;
        EXPECT_EQ(kPose == c.other, c.approx) << c.what;
        EXPECT_EQ(kPose != c.other, !c.approx) << c.what;
        EXPECT_EQ(kPose.Equals(c.other), c.exact) << c.what;
    }

    // NaN rotation components are equal to each other for Equals only.
    const Snapshot withNaN = kOrigin.WithRotation(Q(nan, 0.0f, 0.0f, 1.0f));
    // A snapshot holding NaN is not even == to its own copy. Code that has to recognise such a
    // snapshot again needs Equals.
    EXPECT_TRUE(withNaN.Equals(Snapshot(withNaN)));
    EXPECT_FALSE(withNaN == Snapshot(withNaN));

    // The any-value forms: only a held Snapshot can be equal.
    EXPECT_TRUE(kPose.Equals(kPose.Clone()));
    EXPECT_TRUE(kPose.ApproxEquals(std::any(kPose.WithPosition({1.500001f, -2.0f, 3.0f}))));
    // A held value of another type, or an empty any, gives false and must not let a bad_any_cast
    // escape.
    EXPECT_FALSE(kPose.Equals(std::any(42)));
    EXPECT_FALSE(kPose.ApproxEquals(std::any()));
}

TEST(SnapshotHash, FollowsTheComponentBitPatterns) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The hashes are fixed literals, so changing the mixing steps or the order of the components
    // fails here even if equal snapshots would still hash alike.
    EXPECT_EQ(kOrigin.GetHashCode(), -224395264);
    EXPECT_EQ(kPose.GetHashCode(), 925365681);
    // Both zeros hash alike, and every NaN like positive infinity.
    EXPECT_EQ(kOrigin.WithPosition({-0.0f, 0.0f, -0.0f}).GetHashCode(), kOrigin.GetHashCode());
    // Replacing x of the rotation by NaN or by infinity gives the same number, so equal hashes do
    // not prove equal snapshots.
    EXPECT_EQ(kOrigin.WithRotation(Q(nan, 0.0f, 0.0f, 1.0f)).GetHashCode(), -1927282688);
    EXPECT_EQ(kOrigin.WithRotation(Q(inf, 0.0f, 0.0f, 1.0f)).GetHashCode(), -1927282688);
}

// A locale writing decimal commas and dot groups, as many European ones do.
struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The last entry of a grouping string repeats, so a single 3 splits off every three digits:
    // 1234.5 with one decimal becomes 1.234,5.
    std::string do_grouping() const override { return "\3"; }
};

TEST(SnapshotText, WritesEveryComponentInTheFormat) {
    EXPECT_EQ(kOrigin.ToString(), "Snapshot[ P: (0.0, 0.0, 0.0) | R: (0.0, 0.0, 0.0, 1.0) | S: (1.0, 1.0, 1.0) ]");
    EXPECT_EQ(kOrigin.ToString(""), kOrigin.ToString());
    EXPECT_EQ(kPose.ToString("F3"),
              "Snapshot[ P: (1.500, -2.000, 3.000) | R: (0.000, 0.707, 0.000, 0.707) | S: (2.000, 2.000, 2.000) ]");
    // The locale takes ownership of the facet and deletes it when the last locale using it is
    // gone, so the bare new needs no matching delete.
    const std::locale comma(std::locale::classic(), new CommaDecimals);
    // The locale changes the digits only: the comma and space between components stay as they are.
    // With one decimal 0.25 becomes 0,3, because halves are rounded away from zero.
    EXPECT_EQ(kPose.WithPosition({1234.5f, 0.25f, 0.0f}).ToString("N1", comma),
              "Snapshot[ P: (1.234,5, 0,3, 0,0) | R: (0,0, 0,7, 0,0, 0,7) | S: (2,0, 2,0, 2,0) ]");
    EXPECT_THROW((void)kOrigin.ToString("Q"), NumericFormatError);
}

TEST(NumericFormat, StandardFormats) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float value;
        const char* format;
        const char* text;
    } cases[] = {
        {0.125f, "F2", "0.13"},  // halves go away from zero
        {-0.125f, "F2", "-0.13"},
        {2.5f, "F0", "3"},
        {9.96f, "F1", "10.0"},
        {0.1f, "F10", "0.1000000015"},  // the float's exact value
        {3.0f, "F", "3.00"},
        {1234567.5f, "N2", "1,234,567.50"},
        {-999.5f, "N0", "-1,000"},
        {1234.5f, "E3", "1.235E+003"},
        {0.00012f, "e2", "1.20e-004"},
        {0.0f, "E", "0.000000E+000"},
        {1e10f, "G", "1E+10"},
        {123456789.0f, "G", "123456790"},
        {0.0001f, "G", "0.0001"},
        {0.00001f, "R", "1E-05"},
        {0.1f, "R", "0.1"},
        {1234.5678f, "G3", "1.23E+03"},
        {12.5f, "G3", "12.5"},
        {0.125f, "P1", "12.5 %"},
        {-0.0f, "F1", "-0.0"},
        {nan, "F1", "NaN"},
        {-std::numeric_limits<float>::infinity(), "N2", "-Infinity"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.value, c.format), c.text) << c.value << " " << c.format;
    // These must be refused, not guessed at: unknown letters, a precision that is too large or not
    // a number, and a custom digit pattern. F10 is accepted above, F100 is not.
    for (const char* bad : {"X", "F100", "Fx", "C2", "0.00"})
        EXPECT_THROW((void)FormatNumber(1.0f, bad), NumericFormatError) << bad;
}

TEST(SnapshotLerp, ClampsAndEndsExactlyOnEitherSnapshot) {
    const Snapshot a({0.0f, 0.0f, 0.0f}, Q(0.0f, 0.0f, 0.0f, 1.0f), {1.0f, 1.0f, 1.0f});
    // A rotation with a negative dot product against a: the short path flips
    // it, yet the end must still be b's own quaternion.
    const Snapshot b({10.0f, -4.0f, 2.0f}, Q(0.0f, kHalfSqrt2, 0.0f, -kHalfSqrt2), {3.0f, 1.0f, 5.0f});
    // Equals is used on purpose. At t = 1.7, clamped to 1, an interpolated rotation could come out
    // with its sign flipped, which is the same orientation but not the same components.
    EXPECT_TRUE(Snapshot::Lerp(a, b, 1.7f).Equals(b));
    EXPECT_TRUE(Snapshot::Lerp(a, b, -1.0f).Equals(a));
    EXPECT_TRUE(a.LerpTowards(b, 1.0f).Equals(b));

    // Positions and scales meet at their means: x is (0 + 10) / 2 = 5 and the z scale (1 + 5) / 2
    // = 3, all exact in binary. The rotation of b is a turn of -90 degrees about y, so half of it
    // is -45.
    const Snapshot half = Snapshot::Lerp(a, b, 0.5f);
    EXPECT_EQ(half.Position(), host::Vec3(5.0f, -2.0f, 1.0f));
    EXPECT_EQ(half.Scale(), host::Vec3(2.0f, 1.0f, 3.0f));
    // Half of a quarter turn about y, the short way.
    EXPECT_NEAR(std::abs(glm::dot(half.Rotation(), host::Quat(host::EulerDegrees({0.0f, -45.0f, 0.0f})))), 1.0f,
                1e-6f);
}

// Worked through for the child: local (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2, 0) and
// moved to world (10, 2, 0). Its world scale is 2 * 3 = 6.
class SnapshotTransformTest : public FrameworkTest {
protected:
    // A parent turned a quarter about z, moved and scaled by 2; the child
    // stands at local (1, 0, 0) with local scale 3.
    SnapshotTransformTest() {
        parent_.GetTransform().SetLocalPosition({10.0f, 0.0f, 0.0f});
        parent_.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
        parent_.GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f});
        child_.GetTransform().SetLocalPosition({1.0f, 0.0f, 0.0f});
        child_.GetTransform().SetLocalScale({3.0f, 3.0f, 3.0f});
    }
    host::Transform& Child() { return child_.GetTransform(); }

    // Members are initialised in the order they are declared, before the constructor body runs.
    // The parent has to stay first because the child's initialiser takes its address.
    host::SceneObject& parent_ = Host().CreateObject("Parent");
    host::SceneObject& child_ = Host().CreateObject("Child", &parent_);
};

// Compares by the distance between the points, so the tolerance covers all three axes together,
// and prints the actual point on failure.
void ExpectNear(host::Vec3 actual, host::Vec3 expected) {
    EXPECT_NEAR(glm::distance(actual, expected), 0.0f, 1e-5f) << actual.x << ", " << actual.y << ", " << actual.z;
}

TEST_F(SnapshotTransformTest, TakesEachChannelInItsSpace) {
    const Snapshot local(Child(), CoordinateSpace::Self, CoordinateSpace::Self, CoordinateSpace::Self);
    EXPECT_EQ(local.Position(), host::Vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(local.Scale(), host::Vec3(3.0f));

    // With the last flag false the scale is the world one, 6. The same flag set to true below
    // yields the local scale, 3, beside a world position.
    const Snapshot world = SnapshotExtensions::TakeSnapshot(Child(), CoordinateSpace::World, false);
    ExpectNear(world.Position(), {10.0f, 2.0f, 0.0f});
    ExpectNear(world.Scale(), {6.0f, 6.0f, 6.0f});
    // The child has no rotation of its own, so its world rotation is the parent's. The absolute
    // value accepts either sign of the quaternion.
    EXPECT_GT(std::abs(glm::dot(world.Rotation(), parent_.GetTransform().Rotation())), 0.999999f);

    const Snapshot mixed(Child(), CoordinateSpace::World, true);
    ExpectNear(mixed.Position(), {10.0f, 2.0f, 0.0f});
    EXPECT_EQ(mixed.Scale(), host::Vec3(3.0f));

    const auto bad = static_cast<CoordinateSpace>(7);
    // One space per row is invalid, so the parameter name in the error shows which check fired.
    struct Case {
        const char* param;
        CoordinateSpace position, rotation, scale;
    } cases[] = {{"positionGetSpace", bad, CoordinateSpace::Self, CoordinateSpace::Self},
                 {"rotationGetSpace", CoordinateSpace::Self, bad, CoordinateSpace::Self},
                 {"scaleGetSpace", CoordinateSpace::Self, CoordinateSpace::World, bad}};
    for (const Case& c : cases) {
        try {
            Snapshot(Child(), c.position, c.rotation, c.scale);
            // Reached when the constructor returns normally, which would otherwise let the row
            // pass without any check.
            ADD_FAILURE() << c.param << " was accepted";
        } catch (const ArgumentOutOfRangeError& e) {
            EXPECT_EQ(e.ParamName(), c.param);
            EXPECT_EQ(e.ActualValue(), "7");
        }
    }
}

TEST_F(SnapshotTransformTest, PutsTheTransformBackIntoAPose) {
    const Snapshot pose({4.0f, 5.0f, 6.0f}, host::Quat(host::EulerDegrees({0.0f, 30.0f, 0.0f})), {0.5f, 0.5f, 0.5f});
    pose.SetTransform(Child(), CoordinateSpace::World, true, true, true);
    ExpectNear(Child().Position(), pose.Position());
    EXPECT_GT(std::abs(glm::dot(Child().Rotation(), pose.Rotation())), 0.999999f);
    EXPECT_EQ(Child().LocalScale(), pose.Scale());  // scale is always local

    // Only the position flag is on. The rotation and scale flags are off, so the scale set by the
    // previous call has to survive.
    SnapshotExtensions::SetFromSnapshot(Child(), kOrigin, true, CoordinateSpace::Self, false, CoordinateSpace::World,
                                        false);
    EXPECT_EQ(Child().LocalPosition(), host::Vec3(0.0f));
    EXPECT_EQ(Child().LocalScale(), pose.Scale());  // untouched

    const auto bad = static_cast<CoordinateSpace>(-1);
    try {
        pose.SetTransformPosition(Child(), bad);
        ADD_FAILURE() << "an unknown space was accepted";
    } catch (const ArgumentOutOfRangeError& e) {
        EXPECT_EQ(e.ParamName(), "");
    }
    EXPECT_THROW(pose.SetTransformRotation(Child(), bad), ArgumentOutOfRangeError);
    EXPECT_THROW(SnapshotExtensions::LerpPosition(Child(), pose, 0.5f, bad), ArgumentOutOfRangeError);
}

TEST_F(SnapshotTransformTest, LerpsTheTransformPartWay) {
    const Snapshot target({3.0f, 0.0f, 0.0f}, host::Quat(host::EulerDegrees({0.0f, 0.0f, 90.0f})), {5.0f, 5.0f, 5.0f});
    // The child starts at local x = 1, so half-way to 3 is 2. The call both moves the transform
    // and returns the new value.
    EXPECT_EQ(SnapshotExtensions::LerpPosition(Child(), target, 0.5f, CoordinateSpace::Self), host::Vec3(2.0f, 0, 0));
    EXPECT_EQ(Child().LocalPosition(), host::Vec3(2.0f, 0.0f, 0.0f));
    // A factor of 4 is clamped to 1, so scale and rotation land on the target instead of shooting
    // past it.
    SnapshotExtensions::Lerp(Child(), target, 4.0f, CoordinateSpace::Self, false, true, true);
    EXPECT_EQ(Child().LocalScale(), target.Scale());
    EXPECT_GT(std::abs(glm::dot(Child().LocalRotation(), target.Rotation())), 0.999999f);
    EXPECT_EQ(Child().LocalPosition(), host::Vec3(2.0f, 0.0f, 0.0f));  // not asked

    // Reaching a world position under a turned and scaled parent goes through the parent's
    // transform, hence the tolerance instead of exact equality.
    const host::Vec3 world = SnapshotExtensions::LerpPosition(Child(), target, 1.0f, CoordinateSpace::World);
    ExpectNear(world, target.Position());
    ExpectNear(Child().Position(), target.Position());
}

}  // namespace
