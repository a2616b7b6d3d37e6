#pragma once

// 3x3 rotation / general matrix of doubles. Vectors are the engine's header-only
// math types; nothing here needs the engine library itself.

#include <irrlicht/matrix4.h>
#include <irrlicht/vector3d.h>

#include <string>

class Matrix3x3 {
public:
    // Row by row: element (r, c) at m[r * 3 + c]. Vectors are columns.
    double m[9];

    // Identity.
    Matrix3x3();
    Matrix3x3(double m00, double m01, double m02,
              double m10, double m11, double m12,
              double m20, double m21, double m22);
    // Columns: up x forward, up, forward. Not normalised.
    Matrix3x3(const irr::core::vector3d<double>& up, const irr::core::vector3d<double>& forward);
    // Homogeneous rotation matrix of the quaternion (x, y, z, w); not normalised, so a
    // non-unit quaternion gives a rotation scaled by its squared norm.
    Matrix3x3(double x, double y, double z, double w);

    // Index 0 and 1 select column/row 0 and 1, any other index selects 2.
    void setColumn(int index, const irr::core::vector3d<double>& v);
    void setRow(int index, const irr::core::vector3d<double>& v);
    irr::core::vector3d<double> getColumn(int index) const;
    irr::core::vector3d<double> getRow(int index) const;

    irr::core::vector3d<double> getUpVector() const { return getColumn(1); }
    irr::core::vector3d<double> getForwardVector() const { return getColumn(2); }

    Matrix3x3 getTranspose() const;

    irr::core::vector3d<double> operator*(const irr::core::vector3d<double>& v) const;
    // Computed in double precision.
    irr::core::vector3d<float> operator*(const irr::core::vector3d<float>& v) const;
    // this * other
    Matrix3x3 operator*(const Matrix3x3& other) const;

    // Three lines "/a, b, c\", "|d, e, f|", "\g, h, i/", each ended by a newline.
    std::string toString() const;
    // toString and one more newline to standard output.
    void print() const;
};

// Elementary rotations, angle in radians: pitch about x, yaw about y (up), roll about z (forward).
Matrix3x3 createPitchMatrix(double a);
Matrix3x3 createYawMatrix(double a);
Matrix3x3 createRollMatrix(double a);

// The attitude with its rotation about the vertical axis removed: the forward column
// gets no x component, pitch and roll stay. The argument is not changed.
Matrix3x3 removeHeadingFromMatrix(const Matrix3x3& M);

// The engine multiplies row vectors, so its first three rows are this matrix's columns.
irr::core::CMatrix4<float> Matrix3x32Matrix4x4(const Matrix3x3& M);
Matrix3x3 Matrix4x42Matrix3x3(const irr::core::CMatrix4<float>& M);
