#include "gui/docs/DocMath.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

int truncToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

int readHTIInt(const std::string& field) {
    size_t i = 0;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    std::uint32_t value = 0;  // wraps like the 32-bit field it fills
    for (; i < field.size() && std::isdigit(static_cast<unsigned char>(field[i])); ++i)
        value = value * 10u + static_cast<std::uint32_t>(field[i] - '0');
    if (negative) value = 0u - value;
    return static_cast<int>(value);
}

float readHTIFloat(const std::string& field) {
    // The longest prefix of the decimal form; no "inf", "nan" or hexadecimal.
    size_t i = 0;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) ++i;
    const auto digits = [&field](size_t& k) {
        const size_t from = k;
        while (k < field.size() && std::isdigit(static_cast<unsigned char>(field[k]))) ++k;
        return k - from;
    };
    size_t mantissa = digits(i);
    if (i < field.size() && field[i] == '.') {
        ++i;
        mantissa += digits(i);
    }
    if (mantissa == 0) return 0.0f;
    size_t end = i;
    if (i < field.size() && (field[i] == 'e' || field[i] == 'E')) {
        size_t k = i + 1;
        if (k < field.size() && (field[k] == '+' || field[k] == '-')) ++k;
        if (digits(k) > 0) end = k;
    }
    // The program keeps the "C" locale, so the decimal point is '.'.
    const double value = std::strtod(field.substr(0, end).c_str(), nullptr);
    return toFloat(value);
}

float toFloat(double v) {
    if (std::fabs(v) > std::numeric_limits<float>::max())
        return v < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

double sizeFactor(int steps) { return std::pow(1.1, static_cast<double>(steps)); }

irr::core::rect<irr::s32> movedBy(const irr::core::rect<irr::s32>& r, irr::core::position2di offset) {
    const auto add = [](irr::s32 a, irr::s32 b) { return truncToInt(static_cast<double>(a) + b); };
    return irr::core::rect<irr::s32>(add(r.UpperLeftCorner.X, offset.X), add(r.UpperLeftCorner.Y, offset.Y),
                                     add(r.LowerRightCorner.X, offset.X), add(r.LowerRightCorner.Y, offset.Y));
}

bool overlaps(const irr::core::rect<irr::s32>& a, const irr::core::rect<irr::s32>& b) {
    return a.UpperLeftCorner.X <= b.LowerRightCorner.X && b.UpperLeftCorner.X <= a.LowerRightCorner.X &&
           a.UpperLeftCorner.Y <= b.LowerRightCorner.Y && b.UpperLeftCorner.Y <= a.LowerRightCorner.Y;
}

bool contains(const irr::core::rect<irr::s32>& r, irr::core::position2di p) {
    return r.UpperLeftCorner.X <= p.X && p.X <= r.LowerRightCorner.X && r.UpperLeftCorner.Y <= p.Y &&
           p.Y <= r.LowerRightCorner.Y;
}
