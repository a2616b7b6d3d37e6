#include "util/matrix.h"

#include <cmath>
#include <iostream>
#include <locale>
#include <sstream>

namespace {

int clampIndex(int index) {
    return (index == 0 || index == 1) ? index : 2;
}

} // namespace

Matrix3x3::Matrix3x3() : Matrix3x3(1, 0, 0, 0, 1, 0, 0, 0, 1) {}

Matrix3x3::Matrix3x3(double m00, double m01, double m02,
                     double m10, double m11, double m12,
                     double m20, double m21, double m22)
    : m{m00, m01, m02, m10, m11, m12, m20, m21, m22} {}

Matrix3x3::Matrix3x3(const irr::core::vector3d<double>& up, const irr::core::vector3d<double>& forward) {
    setColumn(0, up.crossProduct(forward));
    setColumn(1, up);
    setColumn(2, forward);
}

Matrix3x3::Matrix3x3(double x, double y, double z, double w)
    : Matrix3x3(w * w + x * x - y * y - z * z, 2 * x * y - 2 * w * z, 2 * x * z + 2 * w * y,
                2 * x * y + 2 * w * z, w * w - x * x + y * y - z * z, 2 * y * z - 2 * w * x,
                2 * x * z - 2 * w * y, 2 * y * z + 2 * w * x, w * w - x * x - y * y + z * z) {}

void Matrix3x3::setColumn(int index, const irr::core::vector3d<double>& v) {
    const int c = clampIndex(index);
    m[c] = v.X;
    m[3 + c] = v.Y;
    m[6 + c] = v.Z;
}

void Matrix3x3::setRow(int index, const irr::core::vector3d<double>& v) {
    const int r = clampIndex(index) * 3;
    m[r] = v.X;
    m[r + 1] = v.Y;
    m[r + 2] = v.Z;
}

irr::core::vector3d<double> Matrix3x3::getColumn(int index) const {
    const int c = clampIndex(index);
    return irr::core::vector3d<double>(m[c], m[3 + c], m[6 + c]);
}

irr::core::vector3d<double> Matrix3x3::getRow(int index) const {
    const int r = clampIndex(index) * 3;
    return irr::core::vector3d<double>(m[r], m[r + 1], m[r + 2]);
}

Matrix3x3 Matrix3x3::getTranspose() const {
    return Matrix3x3(m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8]);
}

irr::core::vector3d<double> Matrix3x3::operator*(const irr::core::vector3d<double>& v) const {
    return irr::core::vector3d<double>(m[0] * v.X + m[1] * v.Y + m[2] * v.Z,
                                       m[3] * v.X + m[4] * v.Y + m[5] * v.Z,
                                       m[6] * v.X + m[7] * v.Y + m[8] * v.Z);
}

irr::core::vector3d<float> Matrix3x3::operator*(const irr::core::vector3d<float>& v) const {
    const irr::core::vector3d<double> r = *this * irr::core::vector3d<double>(v.X, v.Y, v.Z);
    return irr::core::vector3d<float>(static_cast<float>(r.X), static_cast<float>(r.Y),
                                      static_cast<float>(r.Z));
}

Matrix3x3 Matrix3x3::operator*(const Matrix3x3& other) const {
    Matrix3x3 result;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            result.m[r * 3 + c] = m[r * 3] * other.m[c] + m[r * 3 + 1] * other.m[3 + c] +
                                  m[r * 3 + 2] * other.m[6 + c];
        }
    }
    return result;
}

std::string Matrix3x3::toString() const {
    std::ostringstream os;
    os.imbue(std::locale::classic());
    os << "/" << m[0] << ", " << m[1] << ", " << m[2] << "\\\n";
    os << "|" << m[3] << ", " << m[4] << ", " << m[5] << "|\n";
    os << "\\" << m[6] << ", " << m[7] << ", " << m[8] << "/\n";
    return os.str();
}

void Matrix3x3::print() const {
    std::cout << toString() << "\n";
}

Matrix3x3 createPitchMatrix(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return Matrix3x3(1, 0, 0, 0, c, -s, 0, s, c);
}

Matrix3x3 createYawMatrix(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return Matrix3x3(c, 0, s, 0, 1, 0, -s, 0, c);
}

Matrix3x3 createRollMatrix(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return Matrix3x3(c, -s, 0, s, c, 0, 0, 0, 1);
}

Matrix3x3 removeHeadingFromMatrix(const Matrix3x3& M) {
    // Heading of the forward column's horizontal part. atan2 does not need it scaled
    // to unit length (scaling tiny values could underflow to 0/0).
    const double a = M.m[2];
    const double b = M.m[8];
    const double heading = (a != 0 || b != 0) ? std::atan2(a, b) : 0.0;
    return createYawMatrix(-heading) * M;
}

irr::core::CMatrix4<float> Matrix3x32Matrix4x4(const Matrix3x3& M) {
    irr::core::CMatrix4<float> result; // identity, no translation
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            result[c * 4 + r] = static_cast<float>(M.m[r * 3 + c]);
        }
    }
    return result;
}

Matrix3x3 Matrix4x42Matrix3x3(const irr::core::CMatrix4<float>& M) {
    Matrix3x3 result;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            result.m[r * 3 + c] = M[c * 4 + r];
        }
    }
    return result;
}
