#include "terrain/TerrainColor.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

std::atomic<bool> shaderSupportedFlag{false};

// Nearest integer, halves away from zero, into 0..255; NaN gives 0.
unsigned channel(float value) {
    const float rounded = std::round(value);
    if (!(rounded >= 0.0f)) return 0;
    return static_cast<unsigned>(std::min(rounded, 255.0f));
}

} // namespace

void setTerrainShaderSupported(bool supported) { shaderSupportedFlag.store(supported, std::memory_order_relaxed); }
bool isTerrainShaderSupported() { return shaderSupportedFlag.load(std::memory_order_relaxed); }

irr::video::SColor calcTerrainColor(float a, float h, float m, float M, bool warningColours, bool overlay) {
    return calcTerrainColor(a, h, m, M, warningColours, overlay, isTerrainShaderSupported());
}

irr::video::SColor calcTerrainColor(float a, float h, float m, float M, bool warningColours, bool overlay,
                                    bool shaderSupported) {
    const float d = M - m;
    float r;
    if (std::fabs(d) < 305.0f) {
        const float low = m - d;
        const float range = M - low;
        // A zero range has no relative height: black, as NaN would give.
        r = range != 0.0f ? std::fabs((h - low) / range) : NAN;
    } else {
        r = M != 0.0f ? std::fabs(h) / M : NAN;
    }
    float t = M > 150.0f ? 0.2f + 0.8f * r : 0.5f + 0.5f * r;

    const float s = (d - 400.0f) / 100.0f;
    float v, u;
    if (s < 0.0f) {
        v = 1.0f;
        u = 2.0f;
    } else if (s > 1.0f) {
        v = 0.4f;
        u = 0.8f;
    } else { // also NaN limits: the grey stop is then never reached
        v = 0.4f * s + (1.0f - s);
        u = 0.8f * s + 2.0f * (1.0f - s);
    }

    const bool sea = std::fabs(static_cast<double>(h)) < 0.0001;
    float red, green, blue;
    if (sea) {
        red = 0.0f, green = 80.0f, blue = 145.0f;
        t = 1.0f;
    } else if (r <= v) {
        const float g = r / v;
        red = 79.0f * (1 - g) + 111.0f * g, green = 133.0f * (1 - g) + 75.0f * g, blue = 54.0f * (1 - g);
    } else if (r <= u) {
        const float f = (r - v) / (u - v);
        red = 111.0f * (1 - f) + 200.0f * f, green = 75.0f * (1 - f) + 200.0f * f, blue = 200.0f * f;
    } else if (r > u) {
        red = green = blue = 200.0f;
    } else { // no relative height (NaN): black whatever the band
        red = green = blue = 0.0f;
    }
    const bool unknown = !sea && std::isnan(r);

    const float e = a - h;
    bool band = false;
    float addRed = 0.0f, addGreen = 0.0f;
    if (warningColours && e <= kTerrainWarningBand) {
        band = true;
        addRed = 191.25f;
        if (e >= kTerrainWarningRed) addGreen = 191.25f * ((e - kTerrainWarningRed) / 153.0f);
    } else if (!warningColours && !shaderSupported && std::fabs(e) <= kTerrainWarningBand) {
        band = true;
        const float ae = std::fabs(e);
        if (ae < kTerrainWarningRed) {
            addRed = 124.5f;
        } else {
            const float w = (ae - kTerrainWarningRed) / 153.0f;
            addRed = 0.75f * (166.0f * (1 - w) + 204.0f * w);
            addGreen = 153.0f * w;
        }
    }
    if (band) {
        red = 0.25f * red + addRed;
        green = 0.25f * green + addGreen;
        blue = 0.25f * blue;
        t = 0.5f * t + 0.5f;
    }

    unsigned alpha = 255;
    if (warningColours && overlay) alpha = e <= kTerrainWarningBand ? 192 : (sea ? 128 : 0);
    if (unknown) return irr::video::SColor(alpha, 0, 0, 0);
    return irr::video::SColor(alpha, channel(red * t), channel(green * t), channel(blue * t));
}
