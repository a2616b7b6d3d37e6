#include "sensors/PackedMath.h"

void packVector(PackedWriter& out, const irr::core::vector3d<double>& v) {
    out.f64(v.X);
    out.f64(v.Y);
    out.f64(v.Z);
}

void unpackVector(PackedReader& in, irr::core::vector3d<double>& v) {
    v.X = in.f64();
    v.Y = in.f64();
    v.Z = in.f64();
}

void packMatrix(PackedWriter& out, const Matrix3x3& m) {
    for (double v : m.m) out.f64(v);
}

void unpackMatrix(PackedReader& in, Matrix3x3& m) {
    for (double& v : m.m) v = in.f64();
}

void writeVector(const irr::core::vector3d<double>& v, unsigned char* buffer, int& offset) {
    PackedWriter out(buffer + offset);
    packVector(out, v);
    offset += 24;
}

void readVector(irr::core::vector3d<double>& v, const unsigned char* buffer, int& offset) {
    PackedReader in(buffer + offset, 24);
    unpackVector(in, v);
    offset += 24;
}

void writeMatrix(const Matrix3x3& m, unsigned char* buffer, int& offset) {
    PackedWriter out(buffer + offset);
    packMatrix(out, m);
    offset += 72;
}

void readMatrix(Matrix3x3& m, const unsigned char* buffer, int& offset) {
    PackedReader in(buffer + offset, 72);
    unpackMatrix(in, m);
    offset += 72;
}
