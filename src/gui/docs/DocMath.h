// Number conversions and rectangle helpers shared by the hypertext elements
// and the parsers. Page numbers are not bounded by the format, so none of these
// may overflow.
#pragma once

#include <position2d.h>
#include <rect.h>

#include <string>

// Cuts toward zero; NaN gives 0 and values beyond the int range give its ends.
int truncToInt(double v);

// A style field: optional sign and decimal digits, the rest ignored; anything
// else reads as 0; the value wraps to 32 bits as a signed integer.
int readHTIInt(const std::string& field);

// A figure field: a decimal floating-point number (sign, fraction, exponent),
// the rest ignored; anything else reads as 0.
float readHTIFloat(const std::string& field);

// A double as a float; beyond the float range the infinity of its sign.
float toFloat(double v);

// Scale factor 1.1 to the power of steps (zoom and style sizes).
double sizeFactor(int steps);

// The rectangle moved by the offset, each coordinate kept inside the int range.
irr::core::rect<irr::s32> movedBy(const irr::core::rect<irr::s32>& r, irr::core::position2di offset);

// Both ranges overlap, touching edges included.
bool overlaps(const irr::core::rect<irr::s32>& a, const irr::core::rect<irr::s32>& b);

// The engine's "inside", edges included.
bool contains(const irr::core::rect<irr::s32>& r, irr::core::position2di p);
