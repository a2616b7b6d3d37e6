#include "util/matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <sstream>

namespace {

const double PI = 3.14159265358979323846;

typedef irr::core::vector3d<double> Vec;

void expectMatrixNear(const Matrix3x3& expected, const Matrix3x3& actual, double tol) {
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(expected.m[i], actual.m[i], tol) << "element " << i << "\nexpected\n"
                                                     << expected.toString() << "actual\n"
                                                     << actual.toString();
    }
}

void expectVecNear(const Vec& expected, const Vec& actual, double tol) {
    EXPECT_NEAR(expected.X, actual.X, tol);
    EXPECT_NEAR(expected.Y, actual.Y, tol);
    EXPECT_NEAR(expected.Z, actual.Z, tol);
}

// A general attitude: heading, pitch and roll all non-zero.
Matrix3x3 sampleAttitude() {
    return createYawMatrix(0.7) * createPitchMatrix(-0.3) * createRollMatrix(0.45);
}

} // namespace

TEST(Matrix3x3Test, ConstructorsAndElementLayout) {
    const Matrix3x3 id;
    expectMatrixNear(Matrix3x3(1, 0, 0, 0, 1, 0, 0, 0, 1), id, 0);

    // Row by row: (r, c) at r * 3 + c.
    const Matrix3x3 a(1, 2, 3, 4, 5, 6, 7, 8, 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(i + 1, a.m[i]);
    }
    expectVecNear(Vec(1, 4, 7), a.getColumn(0), 0);
    expectVecNear(Vec(2, 5, 8), a.getUpVector(), 0);
    expectVecNear(Vec(3, 6, 9), a.getForwardVector(), 0);
    expectVecNear(Vec(4, 5, 6), a.getRow(1), 0);
    // Any index other than 0 and 1 selects 2.
    expectVecNear(Vec(3, 6, 9), a.getColumn(5), 0);
    expectVecNear(Vec(7, 8, 9), a.getRow(5), 0);
    expectVecNear(Vec(7, 8, 9), a.getRow(-1), 0);

    expectMatrixNear(Matrix3x3(1, 4, 7, 2, 5, 8, 3, 6, 9), a.getTranspose(), 0);
}

TEST(Matrix3x3Test, SetRowAndColumn) {
    Matrix3x3 a;
    a.setColumn(1, Vec(7, 8, 9));
    expectMatrixNear(Matrix3x3(1, 7, 0, 0, 8, 0, 0, 9, 1), a, 0);
    a.setRow(9, Vec(-1, -2, -3));
    expectMatrixNear(Matrix3x3(1, 7, 0, 0, 8, 0, -1, -2, -3), a, 0);
    a.setColumn(0, Vec(4, 5, 6));
    a.setRow(0, Vec(10, 11, 12));
    expectMatrixNear(Matrix3x3(10, 11, 12, 5, 8, 0, 6, -2, -3), a, 0);
}

TEST(Matrix3x3Test, UpForwardConstructorBuildsYaw) {
    for (double psi : {0.0, 0.4, -2.0, PI}) {
        const Matrix3x3 m(Vec(0, 1, 0), Vec(std::sin(psi), 0, std::cos(psi)));
        expectMatrixNear(createYawMatrix(psi), m, 1e-15);
    }
    // Not normalised: the first column is the plain cross product.
    const Matrix3x3 m(Vec(0, 2, 0), Vec(0, 0, 3));
    expectVecNear(Vec(6, 0, 0), m.getColumn(0), 0);
    expectVecNear(Vec(0, 2, 0), m.getUpVector(), 0);
    expectVecNear(Vec(0, 0, 3), m.getForwardVector(), 0);
}

TEST(Matrix3x3Test, QuaternionConstructorIsHomogeneousForm) {
    // 90 degrees about y: forward (0,0,1) goes to (1,0,0) like the yaw matrix.
    const double s = std::sqrt(0.5);
    expectMatrixNear(createYawMatrix(PI / 2), Matrix3x3(0, s, 0, s), 1e-15);
    // Not normalised: a quaternion of norm 2 scales the rotation by 4.
    const Matrix3x3 scaled(0, 0, 0, 2);
    expectMatrixNear(Matrix3x3(4, 0, 0, 0, 4, 0, 0, 0, 4), scaled, 0);
    // A general unit quaternion gives a proper rotation: R * R^T = I.
    const double n = std::sqrt(0.1 * 0.1 + 0.2 * 0.2 + 0.3 * 0.3 + 0.9 * 0.9);
    const Matrix3x3 r(0.1 / n, 0.2 / n, 0.3 / n, 0.9 / n);
    expectMatrixNear(Matrix3x3(), r * r.getTranspose(), 1e-15);
}

TEST(Matrix3x3Test, Products) {
    const Matrix3x3 a(1, 2, 3, 4, 5, 6, 7, 8, 10);
    const Matrix3x3 b(2, 0, 1, -1, 3, 0, 0, 1, -2);
    // this * other, worked by hand.
    expectMatrixNear(Matrix3x3(0, 9, -5, 3, 21, -8, 6, 34, -13), a * b, 0);
    expectMatrixNear(a, a * Matrix3x3(), 0);
    expectMatrixNear(a, Matrix3x3() * a, 0);

    expectVecNear(Vec(14, 32, 53), a * Vec(1, 2, 3), 0);
    const irr::core::vector3d<float> vf = a * irr::core::vector3d<float>(1, 2, 3);
    EXPECT_FLOAT_EQ(14.0f, vf.X);
    EXPECT_FLOAT_EQ(32.0f, vf.Y);
    EXPECT_FLOAT_EQ(53.0f, vf.Z);
}

TEST(Matrix3x3Test, ElementaryRotationsTurnTheRightWay) {
    const double a = 0.3;
    // Yaw turns forward toward +x, pitch toward -y, roll turns right toward +y.
    expectVecNear(Vec(std::sin(a), 0, std::cos(a)), createYawMatrix(a) * Vec(0, 0, 1), 1e-15);
    expectVecNear(Vec(0, -std::sin(a), std::cos(a)), createPitchMatrix(a) * Vec(0, 0, 1), 1e-15);
    expectVecNear(Vec(std::cos(a), std::sin(a), 0), createRollMatrix(a) * Vec(1, 0, 0), 1e-15);
    // The axis of each rotation stays put.
    expectVecNear(Vec(1, 0, 0), createPitchMatrix(a) * Vec(1, 0, 0), 0);
    expectVecNear(Vec(0, 1, 0), createYawMatrix(a) * Vec(0, 1, 0), 0);
    expectVecNear(Vec(0, 0, 1), createRollMatrix(a) * Vec(0, 0, 1), 0);
    // Opposite angles cancel.
    expectMatrixNear(Matrix3x3(), createRollMatrix(a) * createRollMatrix(-a), 1e-15);
}

TEST(Matrix3x3Test, TextForm) {
    EXPECT_EQ("/1, 0, 0\\\n|0, 1, 0|\n\\0, 0, 1/\n", Matrix3x3().toString());
    // Default stream formatting: six significant digits, exponent form when shorter.
    const Matrix3x3 a(0.5, -1.25, 1234567.0, 1e-7, 3.14159265, 100, -0.0001, 2, 1.0 / 3);
    EXPECT_EQ("/0.5, -1.25, 1.23457e+06\\\n|1e-07, 3.14159, 100|\n\\-0.0001, 2, 0.333333/\n",
              a.toString());

    std::ostringstream captured;
    std::streambuf* old = std::cout.rdbuf(captured.rdbuf());
    Matrix3x3().print();
    std::cout.rdbuf(old);
    EXPECT_EQ(Matrix3x3().toString() + "\n", captured.str());
}

TEST(Matrix3x3Test, RemoveHeading) {
    // A pure heading leaves nothing.
    for (double psi : {0.0, 0.5, -1.2, 3.0, PI, -PI}) {
        expectMatrixNear(Matrix3x3(), removeHeadingFromMatrix(createYawMatrix(psi)), 1e-15);
    }
    // Pure pitch has no heading to remove.
    const Matrix3x3 pitch = createPitchMatrix(0.4);
    expectMatrixNear(pitch, removeHeadingFromMatrix(pitch), 1e-15);

    // Pitch and roll survive any heading in front of them.
    const Matrix3x3 tilt = createPitchMatrix(-0.3) * createRollMatrix(0.45);
    Matrix3x3 attitude = sampleAttitude();
    const Matrix3x3 before = attitude;
    const Matrix3x3 level = removeHeadingFromMatrix(attitude);
    expectMatrixNear(tilt, level, 1e-14);
    EXPECT_NEAR(0.0, level.m[2], 1e-15);
    EXPECT_NEAR(std::hypot(attitude.m[2], attitude.m[8]), level.m[8], 1e-15);
    expectMatrixNear(before, attitude, 0); // argument unchanged

    // Nose straight up or down: the forward column has no horizontal part, nothing turns.
    const Matrix3x3 vertical = createPitchMatrix(-PI / 2) * createRollMatrix(0.2);
    Matrix3x3 exact = vertical;
    exact.m[2] = 0;
    exact.m[8] = 0;
    expectMatrixNear(exact, removeHeadingFromMatrix(exact), 0);
    // Tiny horizontal parts still give a finite result.
    exact.m[2] = 1e-200;
    const Matrix3x3 tiny = removeHeadingFromMatrix(exact);
    for (double v : tiny.m) {
        EXPECT_TRUE(std::isfinite(v));
    }
}

TEST(Matrix3x3Test, EngineMatrixConversion) {
    const Matrix3x3 a = sampleAttitude();
    const irr::core::CMatrix4<float> e = Matrix3x32Matrix4x4(a);
    // The engine's rows are this matrix's columns; the rest is identity.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_FLOAT_EQ(static_cast<float>(a.m[r * 3 + c]), e[c * 4 + r]);
        }
        EXPECT_EQ(0.0f, e[r * 4 + 3]);
        EXPECT_EQ(0.0f, e[12 + r]);
    }
    EXPECT_EQ(1.0f, e[15]);

    // The engine (row vectors) turns a vector the same way as this matrix.
    irr::core::vector3df v(0.2f, -0.5f, 0.8f);
    e.rotateVect(v);
    const irr::core::vector3df expected = a * irr::core::vector3df(0.2f, -0.5f, 0.8f);
    EXPECT_NEAR(expected.X, v.X, 1e-6);
    EXPECT_NEAR(expected.Y, v.Y, 1e-6);
    EXPECT_NEAR(expected.Z, v.Z, 1e-6);

    expectMatrixNear(a, Matrix4x42Matrix3x3(e), 1e-7);
    const Matrix3x3 general(1.5, -2, 3, 4e3, 5, -6, 7, 8e-3, 9);
    const Matrix3x3 back = Matrix4x42Matrix3x3(Matrix3x32Matrix4x4(general));
    for (int i = 0; i < 9; ++i) {
        EXPECT_FLOAT_EQ(static_cast<float>(general.m[i]), static_cast<float>(back.m[i]));
    }
}
