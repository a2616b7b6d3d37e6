#include "chart/view/Map2DView.h"

#include "util/angles.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
int roundHalfAway(double v) { return static_cast<int>(std::lround(v)); }
} // namespace

void Map2DView::setPanelSize(int width, int height) {
    frame.width = std::max(1, width);
    frame.height = std::max(1, height);
    update();
}

void Map2DView::setScreenSize(int width, int height) {
    screenWidth = std::max(1, width);
    screenHeight = std::max(1, height);
}

void Map2DView::setCentre(const ChartPosition& position) {
    centre.longitude = wrap180(position.longitude);
    centre.latitude = std::clamp(position.latitude, -90.0, 90.0);
    update();
}

void Map2DView::setLatitudeSpan(double span) {
    if (!std::isfinite(span)) return;
    latitudeSpan = std::clamp(span, kMinLatitudeSpan, kMaxLatitudeSpan);
    update();
}

double Map2DView::getLongitudeSpan() const {
    double c = std::max(0.01, std::cos(centre.latitude * kRadiansPerDegree));
    return latitudeSpan * frame.width / (frame.height * c);
}

void Map2DView::update() {
    double lonSpan = getLongitudeSpan();
    frame.west = centre.longitude - lonSpan / 2;
    frame.east = centre.longitude + lonSpan / 2;
    frame.north = centre.latitude + latitudeSpan / 2;
    frame.south = centre.latitude - latitudeSpan / 2;
}

double Map2DView::zoomMeasure() const {
    double panelShare = double(frame.width) * frame.height / (double(screenWidth) * screenHeight);
    return getLongitudeSpan() * latitudeSpan / panelShare;
}

double Map2DView::verticalResolution() const { return latitudeSpan * kMetresPerDegree / frame.height; }

double Map2DView::visibleAreaSqm() const {
    double c = std::cos(std::clamp(frame.north, -90.0, 90.0) * kRadiansPerDegree);
    return getLongitudeSpan() * c * kMetresPerDegree * latitudeSpan * kMetresPerDegree;
}

int Map2DView::elementSize(double factor) const {
    return roundHalfAway(factor * std::sqrt(double(screenWidth) * screenHeight));
}

double Map2DView::remainder360(double degrees) {
    double d = std::fmod(degrees, 360.0);
    return d < 0 ? d + 360.0 : d;
}

void Map2DView::projectAll(const MapFrame& f, const ChartPosition* positions, std::size_t count,
                           irr::core::vector2d<float>* out) {
#if defined(__SSE2__)
    // projectExact's operations on the pair (x, y): x = width * wrapped / (east - west) + width / 2 and
    // y = height * (north - latitude) / (north - south) + -0, and adding -0 leaves every double as it is.
    const double middle = (f.west + f.east) / 2;
    const __m128d scale = _mm_set_pd(f.height, f.width);
    const __m128d divisor = _mm_set_pd(f.north - f.south, f.east - f.west);
    const __m128d shift = _mm_set_pd(-0.0, f.width / 2.0);
    for (std::size_t i = 0; i < count; ++i) {
        const __m128d offsets = _mm_set_pd(f.north - positions[i].latitude, wrap180(positions[i].longitude - middle));
        const __m128d xy = _mm_add_pd(_mm_div_pd(_mm_mul_pd(scale, offsets), divisor), shift);
        _mm_storel_pi(reinterpret_cast<__m64*>(&out[i].X), _mm_cvtpd_ps(xy));
    }
#else
    for (std::size_t i = 0; i < count; ++i) out[i] = project(f, positions[i].longitude, positions[i].latitude);
#endif
}

irr::core::vector2d<int> Map2DView::projectRounded(const MapFrame& f, double longitude, double latitude) {
    double x, y;
    projectExact(f, longitude, latitude, x, y);
    return {roundHalfAway(x), roundHalfAway(y)};
}

ChartPosition Map2DView::unproject(const MapFrame& f, const irr::core::vector2d<float>& pixel) {
    ChartPosition p;
    p.longitude = wrap180(f.west + (f.east - f.west) * pixel.X / f.width);
    p.latitude = f.north - (f.north - f.south) * pixel.Y / f.height;
    return p;
}


bool Map2DView::isInside(const MapFrame& f, const ChartPosition& position, double marginLon, double marginLat) {
    if (position.latitude > f.north + marginLat || position.latitude < f.south - marginLat) return false;
    double span = f.east - f.west + 2 * marginLon;
    if (span >= 360.0) return true;
    double offset = std::fmod(position.longitude - (f.west - marginLon), 360.0);
    if (offset < 0) offset += 360.0;
    return offset <= span;
}
