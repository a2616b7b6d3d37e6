// Vectors and matrices in the packed forms: doubles, x y z or row by row.
#pragma once

#include <irrlicht/vector3d.h>

#include "util/PackedReader.h"
#include "util/PackedWriter.h"
#include "util/matrix.h"

void packVector(PackedWriter& out, const irr::core::vector3d<double>& v); // 24 bytes
void unpackVector(PackedReader& in, irr::core::vector3d<double>& v);
void packMatrix(PackedWriter& out, const Matrix3x3& m); // 72 bytes
void unpackMatrix(PackedReader& in, Matrix3x3& m);

// The same on a raw buffer and a running offset, which each call advances.
// The caller guarantees the room: 24 bytes for a vector, 72 for a matrix.
void writeVector(const irr::core::vector3d<double>& v, unsigned char* buffer, int& offset);
void readVector(irr::core::vector3d<double>& v, const unsigned char* buffer, int& offset);
void writeMatrix(const Matrix3x3& m, unsigned char* buffer, int& offset);
void readMatrix(Matrix3x3& m, const unsigned char* buffer, int& offset);
