#include "util/mathUtils.h"

#include "util/angles.h"
#include "util/mathDetail.h"

#include <climits>

using irr::core::vector3d;
using namespace mathdetail;

namespace {

const double METRES_PER_DEGREE = 111194.940345393;
const double EARTH_RADIUS = 6371000.785;
const double EARTH_RADIUS_KM_SQ = 40589651.00247062;
const double POLAR_LATITUDE = 89.9;
const double POLAR_COSINE = 0.0017453281610231236;  // cos(89.9°)
const double BOX_HALF = 10000.0;
const double BOX_FULL = 20000.0;
const double BOX_HALF_LAT = 0.08993214951092257;
const double BOX_FULL_LAT = 0.17986429902184514;
const double POLAR_BOX_HALF_LON = 51.5273583038984;
const double POLAR_BOX_FULL_LON = 103.0547166077968;
const double LOCAL_FRAME_CHORD = 0.001;
const double MIN_DIRECTION_LENGTH = 1e-8;

double fold(double value) {
    double r = std::fmod(value, 360.0);
    if (r > 180.0)
        r -= 360.0;
    else if (r < -180.0)
        r += 360.0;
    return r;
}

double wrap(double value) {
    double r = std::fmod(value, 360.0);
    if (r < 0.0) r += 360.0;
    return r;
}

bool isPolar(double latitude) { return latitude < -POLAR_LATITUDE || latitude > POLAR_LATITUDE; }

// Longitude of the box's west edge and its width in degrees for the 10 km
// box, as the back conversion uses them.
void standardBoxLongitudes(double centreLatitude, double centreLongitude, double& west, double& width) {
    if (isPolar(centreLatitude)) {
        width = POLAR_BOX_FULL_LON;
        west = wrap(centreLongitude - POLAR_BOX_HALF_LON);
    } else {
        width = BOX_FULL / std::cos(centreLatitude / kDegreesPerRadian) / METRES_PER_DEGREE;
        west = wrap(centreLongitude - width / 2.0);
    }
}

// Position x metres east and z metres north of the centre (10 km box).
ChartPosition fromLocalFrame(const ChartPosition& centre, double x, double z) {
    double west = 0.0, width = 0.0;
    standardBoxLongitudes(centre.latitude, centre.longitude, west, width);
    ChartPosition p;
    p.longitude = (BOX_HALF + x) / BOX_FULL * width + west;
    p.latitude = centre.latitude + BOX_HALF_LAT - (BOX_HALF - z) / BOX_FULL * BOX_FULL_LAT;
    return p;
}

vector3d<double> unitVector(const ChartPosition& p) {
    return normalised(calcVectorFromChartPositionf64(p.longitude, p.latitude));
}

// Great-circle path whenever the local frame would be wrong: chords above the
// threshold, and positions beyond the polar limit, where the frame's substitute
// cosine would stretch longitudes many times over.
bool useLocalFrame(const ChartPosition& a, const ChartPosition& b, const vector3d<double>& ua,
                   const vector3d<double>& ub) {
    return (ua - ub).getLength() < LOCAL_FRAME_CHORD && !isPolar(a.latitude) && !isPolar(b.latitude);
}

}  // namespace

// ---- Positions and frames -------------------------------------------------

LocalFrame::LocalFrame(const ChartPosition& centre, double halfSize) : halfSize(halfSize) {
    const double c = isPolar(centre.latitude) ? POLAR_COSINE : std::cos(centre.latitude / kDegreesPerRadian);
    const double halfLon = (2.0 * halfSize / c / METRES_PER_DEGREE) * 0.5;
    const double halfLat = (2.0 * halfSize / METRES_PER_DEGREE) * 0.5;

    west = wrap(centre.longitude - halfLon);
    double east = fold(centre.longitude + halfLon);
    while (east <= west) east += 360.0;
    mid = (west + east) * 0.5;
    width = fold(east - west);
    top = centre.latitude + halfLat;
    bottom = centre.latitude - halfLat;
}

vector3d<double> LocalFrame::toLocal(const ChartPosition& target, double height) const {
    // Move the target by whole turns toward the box, so the seam never splits it.
    double t = wrap(target.longitude);
    while (std::fabs(mid - t) > std::fabs(mid - (t + 360.0))) t += 360.0;

    const double dLon = fold(t - west);
    const double x = dLon / width * 2.0 * halfSize - halfSize;
    const double z = halfSize - (top - target.latitude) / (top - bottom) * 2.0 * halfSize;
    return vector3d<double>(x, height, z);
}

vector3d<double> ChartPosition2Vector3df64(const ChartPosition& centre, const ChartPosition& target, double height,
                                           double halfSize) {
    return LocalFrame(centre, halfSize).toLocal(target, height);
}

vector3d<float> ChartPosition2Vector3df(const ChartPosition& centre, const ChartPosition& target, float height) {
    return toFloat(ChartPosition2Vector3df64(centre, target, height, BOX_HALF));
}

ChartPosition Vector3df642ChartPosition(const ChartPosition& centre, const vector3d<double>& v) {
    return fromLocalFrame(centre, v.X, v.Z);
}

ChartPosition Vector3df2ChartPosition(const ChartPosition& centre, const vector3d<float>& v) {
    return Vector3df642ChartPosition(centre, toDouble(v));
}

vector3d<double> calcVectorFromChartPositionf64(double longitude, double latitude) {
    const double lon = longitude / kDegreesPerRadian;
    const double lat = latitude / kDegreesPerRadian;
    return vector3d<double>(std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon));
}

vector3d<float> calcVectorFromChartPosition(double longitude, double latitude) {
    return toFloat(calcVectorFromChartPositionf64(longitude, latitude));
}

void calcChartPositionFromVector(const vector3d<double>& v, double& longitude, double& latitude) {
    const double n = v.getLength();
    if (n < MIN_DIRECTION_LENGTH) {
        latitude = 0.0;
    } else {
        const double s = v.Y / n;
        if (std::fabs(s) >= 1.0)
            latitude = s < 0.0 ? -90.0 : 90.0;
        else
            latitude = Latitudinize(std::asin(s) * kDegreesPerRadian);
    }

    const double r = std::sqrt(v.X * v.X + v.Z * v.Z);
    if (r < MIN_DIRECTION_LENGTH) {
        longitude = 0.0;
    } else {
        const double q = v.X / r;
        if (std::fabs(q) >= 1.0)
            longitude = q < 0.0 ? 180.0 : 0.0;
        else
            longitude = std::acos(q) * kDegreesPerRadian;
        if (v.Z < 0.0) longitude = 360.0 - longitude;
    }
}

void calcChartPositionFromVector(const vector3d<float>& v, double& longitude, double& latitude) {
    calcChartPositionFromVector(toDouble(v), longitude, latitude);
}

void calcRectangleAround(ChartPosition& northWest, ChartPosition& southEast, const ChartPosition& centre,
                         double size) {
    const double half = size / 2.0;
    northWest = fromLocalFrame(centre, -half, half);
    southEast = fromLocalFrame(centre, half, -half);
}

bool calculateBoundingBox(ChartPosition& northWest, ChartPosition& southEast, double& area,
                          const std::vector<ChartPosition>& points) {
    area = 0.0;
    if (points.empty()) return false;
    const ChartPosition& first = points.front();
    northWest = first;
    southEast = first;
    if (points.size() == 1) return false;

    double minX = 0.0, maxX = 0.0, minZ = 0.0, maxZ = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const vector3d<double> v = ChartPosition2Vector3df64(first, points[i], 0.0, BOX_HALF);
        if (v.X < minX) {
            minX = v.X;
            northWest.longitude = points[i].longitude;
        }
        if (v.Z > maxZ) {
            maxZ = v.Z;
            northWest.latitude = points[i].latitude;
        }
        if (v.X > maxX) {
            maxX = v.X;
            southEast.longitude = points[i].longitude;
        }
        if (v.Z < minZ) {
            minZ = v.Z;
            southEast.latitude = points[i].latitude;
        }
    }
    area = std::fabs(minZ - maxZ) * std::fabs(maxX - minX);
    return true;
}

ChartPosition calcChartPositionCenter(const ChartPosition& a, const ChartPosition& b) {
    const double d = fold(b.longitude - a.longitude);
    ChartPosition c;
    c.longitude = wrap(a.longitude + d * 0.5);
    c.latitude = (a.latitude + b.latitude) * 0.5;
    return c;
}

// ---- Distances, bearings, lengths and areas --------------------------------

double calcDistance2(const ChartPosition& a, const ChartPosition& b) {
    const vector3d<double> ua = unitVector(a);
    const vector3d<double> ub = unitVector(b);
    if (useLocalFrame(a, b, ua, ub)) return ChartPosition2Vector3df64(a, b, 0.0, BOX_HALF).getLength();
    return calcDistance(ua, ub);
}

double calcBearing2(const ChartPosition& from, const ChartPosition& to) {
    const vector3d<double> ua = unitVector(from);
    const vector3d<double> ub = unitVector(to);
    if (!useLocalFrame(from, to, ua, ub)) return calcBearing(ua, ub);
    const vector3d<double> v = normalised(ChartPosition2Vector3df64(from, to, 0.0, BOX_HALF));
    const double f = std::acos(clampUnit(v.Z)) * kDegreesPerRadian;
    return v.X < 0.0 ? 360.0 - f : f;
}

double calcDistance(const vector3d<double>& a, const vector3d<double>& b) {
    // The angle between the directions, acos(a . b), in its atan2 form: acos
    // loses precision near 1, which would make coincident points centimetres
    // apart.
    const vector3d<double> na = normalised(a);
    const vector3d<double> nb = normalised(b);
    return std::atan2(na.crossProduct(nb).getLength(), na.dotProduct(nb)) * EARTH_RADIUS;
}

double calcDistance(const vector3d<float>& a, const vector3d<float>& b) {
    return calcDistance(toDouble(a), toDouble(b));
}

double calcBearing(const vector3d<double>& from, const vector3d<double>& to) {
    const vector3d<double> a = normalised(from);
    const vector3d<double> b = normalised(to);
    const vector3d<double> p = vector3d<double>(0.0, 1.0, 0.0) - a;
    const vector3d<double> north = normalised(p - a * p.dotProduct(a));
    const vector3d<double> d = b - a;
    const vector3d<double> dir = normalised(d - a * d.dotProduct(a));
    const double f = std::acos(clampUnit(north.dotProduct(dir))) * kDegreesPerRadian;
    return dir.dotProduct(a.crossProduct(north)) >= 0.0 ? f : 360.0 - f;
}

double calcBearing(const vector3d<float>& from, const vector3d<float>& to) {
    return calcBearing(toDouble(from), toDouble(to));
}

double calcPolyLineLength(const std::vector<ChartPosition>& points) {
    double sum = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i) sum += calcDistance2(points[i - 1], points[i]);
    return sum;
}

double calcPolyLineArea(const std::vector<ChartPosition>& points) {
    return calcPolyLineArea<std::vector<ChartPosition>>(points);
}

double calcConstrainedArea(const ChartPosition& a, const ChartPosition& b) {
    double east = std::fmod(b.longitude, 360.0);
    const double west = std::fmod(a.longitude, 360.0);
    while (west > east) east += 360.0;
    return EARTH_RADIUS_KM_SQ *
           std::fabs(std::sin(a.latitude / kDegreesPerRadian) - std::sin(b.latitude / kDegreesPerRadian)) *
           ((east - west) / kDegreesPerRadian);
}

// ---- Angles ----------------------------------------------------------------

double Angle360(double a) { return a == 360.0 ? 360.0 : wrap(a); }

double Angle0to360(double a) { return wrap(a); }

double Angle180(double a) { return fold(a); }

vector3d<double> Angle180(const vector3d<double>& v) { return vector3d<double>(fold(v.X), fold(v.Y), fold(v.Z)); }

double Latitudinize(double a) {
    const double f = fold(a);
    if (f > 90.0) return 180.0 - f;
    if (f < -90.0) return -180.0 - f;
    return f;
}

double transformLongitude(double longitude, double reference) { return fold(longitude - reference); }

double AngleDiff(double a, double b) {
    const double d = a - b;
    if (d > 180.0) return d - 360.0;
    if (d < -180.0) return d + 360.0;
    return d;
}

double headingDiff(double a, double b) {
    const double d = std::fabs(a - b);
    return d > 180.0 ? 360.0 - d : d;
}

double hlp_Flip(double a) { return 180.0 - a; }

double lerpAngle(double a, double b, double t) {
    const double r = std::atan2((1.0 - t) * std::sin(a) + t * std::sin(b), (1.0 - t) * std::cos(a) + t * std::cos(b));
    const double pi = 3.141592653589793;
    return r == -pi ? pi : r;  // atan2 of -0 and a negative gives -pi
}

uint64_t getGlideSlopeFrequency(uint64_t localizerHz) {
    // ILS channel pairing (localizer kHz -> glide path kHz).
    static const struct {
        uint32_t localizer, glidePath;
    } pairs[] = {
        {108100, 334700}, {108150, 334550}, {108300, 334100}, {108350, 333950}, {108500, 329900},
        {108550, 329750}, {108700, 330500}, {108750, 330350}, {108900, 329300}, {108950, 329150},
        {109100, 331400}, {109150, 331250}, {109300, 332000}, {109350, 331850}, {109500, 332600},
        {109550, 332450}, {109700, 333200}, {109750, 333050}, {109900, 333800}, {109950, 333650},
        {110100, 334400}, {110150, 334250}, {110300, 335000}, {110350, 334850}, {110500, 329600},
        {110550, 329450}, {110700, 330200}, {110750, 330050}, {110900, 330800}, {110950, 330650},
        {111100, 331700}, {111150, 331550}, {111300, 332300}, {111350, 332150}, {111500, 332900},
        {111550, 332750}, {111700, 333500}, {111750, 333350}, {111900, 331100}, {111950, 330950},
    };
    const uint64_t kHz = localizerHz / 1000;
    for (const auto& p : pairs)
        if (p.localizer == kHz) return static_cast<uint64_t>(p.glidePath) * 1000;
    return 0;
}

// ---- Screen rectangles, clipping, time stamps ------------------------------

irr::core::rect<int> makeXic(irr::core::rect<int> r, float ratio) {
    const int w = r.LowerRightCorner.X - r.UpperLeftCorner.X;
    const int h = r.LowerRightCorner.Y - r.UpperLeftCorner.Y;
    const float want = static_cast<float>(h) * ratio;
    if (static_cast<float>(w) >= want) {
        const int cx = (r.UpperLeftCorner.X + r.LowerRightCorner.X) / 2;
        const int half = static_cast<int>(want * 0.5f);
        r.UpperLeftCorner.X = cx - half;
        r.LowerRightCorner.X = cx + half;
    } else {
        const int cy = (r.UpperLeftCorner.Y + r.LowerRightCorner.Y) / 2;
        const int half = static_cast<int>((static_cast<float>(w) / ratio) * 0.5f);
        r.UpperLeftCorner.Y = cy - half;
        r.LowerRightCorner.Y = cy + half;
    }
    return r;
}

irr::core::rect<int> makeQuadratic(irr::core::rect<int> r) {
    // 64 bits: the sides of a rectangle spanning the whole int range do not fit
    // an int, and an inverted rectangle can move its corners past the limits.
    const long long w = static_cast<long long>(r.LowerRightCorner.X) - r.UpperLeftCorner.X;
    const long long h = static_cast<long long>(r.LowerRightCorner.Y) - r.UpperLeftCorner.Y;
    const long long m = h <= w ? h : w;
    const long long dx = w / 2 - m / 2;
    const long long dy = h / 2 - m / 2;
    auto toInt = [](long long v) {
        return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, v)));
    };
    return irr::core::rect<int>(toInt(r.UpperLeftCorner.X + dx), toInt(r.UpperLeftCorner.Y + dy),
                                toInt(r.LowerRightCorner.X - dx), toInt(r.LowerRightCorner.Y - dy));
}

namespace {

const int OUT_LEFT = 1, OUT_RIGHT = 2, OUT_BELOW = 4, OUT_ABOVE = 8;

// from + (to - from) * num / den, truncated toward zero. The product of two
// 33-bit differences needs more than 64 bits; the quotient lies between
// from and to (|num| <= |den| on every call), so it always fits an int.
int crossing(long long from, long long to, long long num, long long den) {
    const __int128 q = static_cast<__int128>(to - from) * num / den;
    return static_cast<int>(from + static_cast<long long>(q));
}

}  // namespace

int ComputeOutCode(int x, int y, const int& xmin, const int& xmax, const int& ymin, const int& ymax) {
    int code = 0;
    if (x < xmin)
        code |= OUT_LEFT;
    else if (x > xmax)
        code |= OUT_RIGHT;
    if (y < ymin)
        code |= OUT_BELOW;
    else if (y > ymax)
        code |= OUT_ABOVE;
    return code;
}

bool clipline(int& x0, int& y0, int& x1, int& y1, const int& xmin, const int& xmax, const int& ymin,
              const int& ymax) {
    // Nothing lies inside an inverted rectangle; bailing out early also keeps
    // the loop from chasing edges that cross each other.
    if (xmin > xmax || ymin > ymax) return false;
    int code0 = ComputeOutCode(x0, y0, xmin, xmax, ymin, ymax);
    int code1 = ComputeOutCode(x1, y1, xmin, xmax, ymin, ymax);
    // Each pass puts one endpoint on an edge it was outside of; four passes per
    // endpoint suffice, the bound only guards against a frozen caller.
    for (int pass = 0; pass < 16; ++pass) {
        if ((code0 | code1) == 0) return true;
        if (code0 & code1) return false;
        const int out = code0 ? code0 : code1;
        int x, y;
        if (out & OUT_ABOVE) {
            x = crossing(x0, x1, static_cast<long long>(ymax) - y0, static_cast<long long>(y1) - y0);
            y = ymax;
        } else if (out & OUT_BELOW) {
            x = crossing(x0, x1, static_cast<long long>(ymin) - y0, static_cast<long long>(y1) - y0);
            y = ymin;
        } else if (out & OUT_RIGHT) {
            y = crossing(y0, y1, static_cast<long long>(xmax) - x0, static_cast<long long>(x1) - x0);
            x = xmax;
        } else {
            y = crossing(y0, y1, static_cast<long long>(xmin) - x0, static_cast<long long>(x1) - x0);
            x = xmin;
        }
        if (out == code0) {
            x0 = x;
            y0 = y;
            code0 = ComputeOutCode(x0, y0, xmin, xmax, ymin, ymax);
        } else {
            x1 = x;
            y1 = y;
            code1 = ComputeOutCode(x1, y1, xmin, xmax, ymin, ymax);
        }
    }
    return false;
}

namespace {

float cross(const irr::core::vector2d<float>& u, const irr::core::vector2d<float>& s,
            const irr::core::vector2d<float>& e) {
    return (u.X - s.X) * (e.Y - s.Y) - (u.Y - s.Y) * (e.X - s.X);
}

// p and the opposite corner strictly on the same side of the edge s->e.
bool sameSide(const irr::core::vector2d<float>& p, const irr::core::vector2d<float>& opposite,
              const irr::core::vector2d<float>& s, const irr::core::vector2d<float>& e) {
    const float margin = 0.0001f;
    const float cp = cross(p, s, e);
    const float co = cross(opposite, s, e);
    return (cp >= margin && co >= margin) || (cp <= -margin && co <= -margin);
}

}  // namespace

bool isPointInTriangle(const irr::core::vector2d<float>& p, const irr::core::vector2d<float>& a,
                       const irr::core::vector2d<float>& b, const irr::core::vector2d<float>& c) {
    return sameSide(p, c, a, b) && sameSide(p, a, b, c) && sameSide(p, b, c, a);
}

int TimeDiff(unsigned int a, unsigned int b) {
    const unsigned int d = a - b;  // modulo 2^32
    if (d == 0x80000000u) return INT_MAX;
    return d < 0x80000000u ? static_cast<int>(d) : static_cast<int>(0u - d);
}
