#include "gui/draw/Contrast.h"

#include <array>
#include <cmath>
#include <utility>

using irr::video::SColor;

namespace {

// A channel's share of light: the sRGB curve, looked up (labels ask every frame).
double linear(unsigned channel) {
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (unsigned i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            t[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return table[channel & 0xff];
}

// The box mixed by t (0: as it is, 1: the end colour).
SColor mixed(SColor box, unsigned end, double t) {
    auto channel = [&](unsigned c) { return unsigned(std::lround(c + (double(end) - c) * t)); };
    return SColor(box.getAlpha(), channel(box.getRed()), channel(box.getGreen()), channel(box.getBlue()));
}

// The least mix toward the end colour that reaches the ratio; false when even the end colour does not.
bool mixUntil(SColor text, SColor box, unsigned end, double minimum, SColor& result) {
    if (contrastRatio(text, mixed(box, end, 1.0)) < minimum) return false;
    double low = 0.0, high = 1.0;
    // Steps of 1/256 and finer: below one level of a channel.
    for (int i = 0; i < 10; ++i) {
        const double middle = (low + high) / 2;
        (contrastRatio(text, mixed(box, end, middle)) >= minimum ? high : low) = middle;
    }
    result = mixed(box, end, high);
    // Rounding the channels may land a hair short: the end colour then.
    if (contrastRatio(text, result) < minimum) result = mixed(box, end, 1.0);
    return true;
}

} // namespace

double relativeLuminance(SColor colour) {
    return 0.2126 * linear(colour.getRed()) + 0.7152 * linear(colour.getGreen()) + 0.0722 * linear(colour.getBlue());
}

double contrastRatio(SColor a, SColor b) {
    double la = relativeLuminance(a), lb = relativeLuminance(b);
    if (la < lb) std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

SColor contrastingBox(SColor text, SColor box, double minimum) {
    if (contrastRatio(text, box) >= minimum) return box;
    const bool textLighter = relativeLuminance(text) >= relativeLuminance(box);
    const unsigned first = textLighter ? 0u : 255u, second = textLighter ? 255u : 0u;
    SColor result;
    if (mixUntil(text, box, first, minimum, result) || mixUntil(text, box, second, minimum, result)) return result;
    // Out of reach (a minimum above 4.58 for some colours): the end with the better ratio.
    const SColor black = mixed(box, 0u, 1.0), white = mixed(box, 255u, 1.0);
    return contrastRatio(text, black) >= contrastRatio(text, white) ? black : white;
}
