// The level attitude of an acceleration direction and the heading of an
// attitude and a magnetometer reading, over the axes and on degenerate input.
#include <gtest/gtest.h>

#include <cmath>

#include "fusion/AttitudeHelpers.h"
#include "util/angles.h"

using Vec = irr::core::vector3d<double>;

namespace {
void expectRotation(const Matrix3x3& m, const char* what) {
    const Matrix3x3 p = m * m.getTranspose();
    for (int i = 0; i < 9; ++i) {
        ASSERT_TRUE(std::isfinite(m.m[i])) << what;
        EXPECT_NEAR(p.m[i], (i % 4 == 0) ? 1.0 : 0.0, 1e-9) << what;
    }
}
} // namespace

TEST(AttitudeHelpers, AccelerationGivesTheLevelAttitudeOverTheAxes) {
    const double s = std::sqrt(0.5);
    const struct {
        const char* what;
        Vec a;
    } cases[] = {
        {"level", Vec(0, -1, 0)},
        {"upside down", Vec(0, 1, 0)},
        {"nose up 45", Vec(0, -s, -s)},
        {"nose down 45", Vec(0, -s, s)},
        {"right wing down", Vec(s, -s, 0)},
        {"on its left edge", Vec(-1, 0, 0)},
        {"on its right edge", Vec(1, 0, 0)},
        {"nose straight down", Vec(0, 0, 1)},
        {"nose straight up", Vec(0, 0, -1)},
        {"almost nose down", Vec(0, 1e-10, 1)},
    };
    for (const auto& c : cases) {
        const Matrix3x3 m = Acceleration2RotationMatrix(c.a);
        expectRotation(m, c.what);
        // The device's acceleration maps onto straight down in the level frame.
        const Vec down = m * c.a;
        EXPECT_NEAR(down.X, 0.0, 1e-9) << c.what;
        EXPECT_NEAR(down.Y, -1.0, 1e-9) << c.what;
        EXPECT_NEAR(down.Z, 0.0, 1e-9) << c.what;
    }
    const Matrix3x3 level = Acceleration2RotationMatrix(Vec(0, -1, 0));
    for (int i = 0; i < 9; ++i) EXPECT_EQ(level.m[i], (i % 4 == 0) ? 1.0 : 0.0);
}

TEST(AttitudeHelpers, DegenerateAccelerationGivesADefinedAttitude) {
    for (const Vec& a : {Vec(0, 0, 0), Vec(NAN, -1, 0), Vec(0, -INFINITY, 0)}) {
        const Matrix3x3 m = Acceleration2RotationMatrix(a);
        for (int i = 0; i < 9; ++i) EXPECT_EQ(m.m[i], (i % 4 == 0) ? 1.0 : 0.0);
    }
}

TEST(AttitudeHelpers, HeadingFromTheNegatedField) {
    const double s = std::sqrt(0.5);
    const struct {
        Matrix3x3 r;
        Vec m;
        double heading;
    } cases[] = {
        {Matrix3x3(), Vec(0, 0, -1), 0.0},
        {Matrix3x3(), Vec(-1, 0, 0), 270.0},
        {Matrix3x3(), Vec(1, 0, 0), 90.0},
        {Matrix3x3(), Vec(0, 0, 1), 180.0},
        {Matrix3x3(), Vec(s, 0.8, -s), 45.0}, // the vertical part does not count
        // A device turned a quarter about its up axis reads the field on another axis.
        {createYawMatrix(0.5 * 3.14159265358979), Vec(0, 0, -1), 270.0},
    };
    // The program's degrees per radian lie 1.3e-10 low: 180 degrees come out 2.4e-8 short.
    for (const auto& c : cases) EXPECT_NEAR(RotationAndMag2Heading(c.r, c.m), c.heading, 1e-7) << c.m.X << c.m.Z;
    const double h = RotationAndMag2Heading(Matrix3x3(), Vec(1e-12, 0, -1));
    EXPECT_GE(h, 0.0);
    EXPECT_LT(h, 360.0);
}
