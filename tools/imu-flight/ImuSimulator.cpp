#include "imu-flight/ImuSimulator.h"

#include <cmath>
#include <cstdio>

#include "sensors/wire/NMEA_Parser.h"
#include "util/Quaternion.h"
#include "util/angles.h"

using Vec = irr::core::vector3d<double>;

namespace {
constexpr double kSimulatorG = 9.81;
constexpr double kMetresPerDegree = 111194.940345393;
constexpr double kFieldMagnitude = 48.0; // µT
constexpr double kInclinationDeg = 64.0;

// The rotation vector (axis times angle, radians) of a rotation matrix.
Vec rotationVector(const Matrix3x3& m) {
    double x, y, z, angle;
    Quaternion q(m);
    if (q.w < 0.0) q = q * -1.0;
    q.toAngleAxis(x, y, z, angle);
    return Vec(x, y, z) * angle;
}

int every(double fast, double slow) {
    if (!(slow > 0.0)) return 0;
    const long n = std::lround(fast / slow);
    return n > 0 ? static_cast<int>(n) : 1;
}

// International Standard Atmosphere below the tropopause, hPa at metres.
double standardPressure(double altitudeM) { return 1013.25 * std::pow(1.0 - 2.25577e-5 * altitudeM, 5.25588); }

std::string withChecksum(const std::string& body) {
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", calculateNMEAChecksum(body));
    return body + tail;
}

std::string degreesMinutes(double value, bool latitude) {
    const double a = std::fabs(value);
    const int degrees = static_cast<int>(a);
    const double minutes = (a - degrees) * 60.0;
    char text[32];
    std::snprintf(text, sizeof text, latitude ? "%02d%07.4f,%c" : "%03d%07.4f,%c", degrees, minutes,
                  latitude ? (value >= 0 ? 'N' : 'S') : (value >= 0 ? 'E' : 'W'));
    return text;
}
} // namespace

ImuErrors ImuErrors::none() {
    ImuErrors e;
    e.gyroBias.set(0.0, 0.0, 0.0);
    e.gyroBiasWalk = e.gyroNoise = e.accNoise = e.magNoise = e.fixNoiseM = e.pressureNoise = 0.0;
    e.accScale.set(1.0, 1.0, 1.0);
    e.hardIron.set(0.0, 0.0, 0.0);
    e.installPitchDeg = e.installRollDeg = e.installYawDeg = 0.0;
    e.badFixEvery = 0;
    return e;
}

ImuSimulator::ImuSimulator(ImuTrajectory trajectory, ImuErrors errors, ImuRates rates, double latitude,
                           double longitude)
    : trajectory(std::move(trajectory)),
      errors(errors),
      rates(rates),
      latitude(latitude),
      longitude(longitude) {}

Matrix3x3 ImuSimulator::installation() const {
    return ImuTrajectory::attitudeOf(errors.installYawDeg, errors.installPitchDeg, errors.installRollDeg);
}

Vec ImuSimulator::earthField() {
    const double h = kFieldMagnitude * std::cos(kInclinationDeg * kRadiansPerDegree);
    const double v = kFieldMagnitude * std::sin(kInclinationDeg * kRadiansPerDegree);
    const double d = kDeclinationDeg * kRadiansPerDegree;
    return Vec(h * std::sin(d), -v, h * std::cos(d));
}

Vec ImuSimulator::biasAt(double t) const {
    Vec bias = errors.gyroBias;
    for (const auto& b : biasTrack) {
        if (b.first > t) break;
        bias = b.second;
    }
    return bias;
}

SampleFile ImuSimulator::fly() {
    std::mt19937 random(errors.seed);
    std::normal_distribution<double> normal(0.0, 1.0);
    auto noise = [&](double sigma) {
        return Vec(sigma * normal(random), sigma * normal(random), sigma * normal(random));
    };
    SampleFile file;
    biasTrack.clear();
    const double dt = 1.0 / rates.imuHz;
    const long count = static_cast<long>(std::floor(trajectory.duration() * rates.imuHz + 1e-6));
    const int magEvery = every(rates.imuHz, rates.magHz), baroEvery = every(rates.imuHz, rates.baroHz);
    const int fixEvery = every(rates.imuHz, rates.fixHz), truthEvery = every(rates.imuHz, rates.truthHz);
    const Matrix3x3 install = installation();
    const Vec field = earthField();
    Vec bias = errors.gyroBias;
    Matrix3x3 previous;
    int fixes = 0;
    Vec fixError;
    for (long i = 0; i <= count; ++i) {
        const double t = i * dt;
        const ImuState& s = trajectory.advanceTo(t);
        const Matrix3x3 device = s.attitude * install;
        const Matrix3x3 toDevice = device.getTranspose();
        if (i > 0) bias += noise(errors.gyroBiasWalk * std::sqrt(dt));
        biasTrack.emplace_back(t, bias);

        RawSample imu;
        imu.kind = RawSample::IMU;
        imu.t = t;
        const Vec specificForce = s.acceleration + Vec(0.0, kSimulatorG, 0.0);
        const Vec force = toDevice * specificForce;
        imu.a = Vec(-force.X * errors.accScale.X, -force.Y * errors.accScale.Y, -force.Z * errors.accScale.Z) +
                noise(errors.accNoise);
        const Vec rate = i > 0 ? rotationVector(previous.getTranspose() * device) / dt : Vec();
        imu.g = rate + bias + noise(errors.gyroNoise);
        previous = device;
        file.samples.push_back(imu);

        if (magEvery && i % magEvery == 0) {
            RawSample mag;
            mag.kind = RawSample::MAG;
            mag.t = t;
            mag.a = -(toDevice * field) + errors.hardIron + noise(errors.magNoise);
            file.samples.push_back(mag);
        }
        if (baroEvery && i % baroEvery == 0) {
            RawSample baro;
            baro.kind = RawSample::BARO;
            baro.t = t;
            baro.pressure = standardPressure(s.position.Y) + errors.pressureNoise * normal(random);
            baro.celsius = 15.0 - 0.0065 * s.position.Y;
            file.samples.push_back(baro);
        }
        const double lat = latitude + s.position.Z / kMetresPerDegree;
        const double lon = longitude + s.position.X / (kMetresPerDegree * std::cos(latitude * kRadiansPerDegree));
        if (fixEvery && i % fixEvery == 0 && !s.gpsOutage) {
            ++fixes;
            const bool bad = errors.badFixEvery > 0 && fixes % errors.badFixEvery == 0;
            const Vec fresh = noise(errors.fixNoiseM);
            const double keep = errors.fixNoiseSecs > 0.0 && fixes > 1 ? std::exp(-fixEvery * dt / errors.fixNoiseSecs) : 0.0;
            fixError = fixError * keep + fresh * std::sqrt(1.0 - keep * keep);
            const Vec offset = fixError + (bad ? Vec(350.0, 0.0, -280.0) : Vec());
            FixSample f;
            const double clock = 36000.0 + t;
            f.hour = static_cast<int>(clock / 3600.0);
            f.minute = static_cast<int>(std::fmod(clock, 3600.0) / 60.0);
            f.second = std::fmod(clock, 60.0);
            f.latitude = lat + offset.Z / kMetresPerDegree;
            f.longitude = lon + offset.X / (kMetresPerDegree * std::cos(latitude * kRadiansPerDegree));
            f.altitudeM = s.position.Y + offset.Y;
            f.speedKnots = s.speedKnots;
            f.trackDeg = s.trackDeg;
            f.satellites = bad ? 4 : 9;
            f.hdop = bad ? 6.0 : 0.9;
            RawSample fix;
            fix.kind = RawSample::FIX;
            fix.t = t;
            fix.fix = static_cast<int>(file.fixes.size());
            file.fixes.push_back(f);
            file.samples.push_back(fix);
        }
        if (truthEvery && i % truthEvery == 0) {
            ReferenceSample r;
            r.t = t;
            r.rollDeg = s.rollDeg;
            r.pitchDeg = s.pitchDeg;
            r.headingDeg = s.headingDeg;
            r.magHeadingDeg = std::fmod(s.headingDeg - kDeclinationDeg + 360.0, 360.0);
            r.latitude = lat;
            r.longitude = lon;
            r.altitudeM = s.position.Y;
            r.speedKnots = s.speedKnots;
            r.trackDeg = s.trackDeg;
            r.full = true;
            file.references.push_back(r);
        }
    }
    return file;
}

std::string ImuSimulator::nmeaOf(const SampleFile& file, bool timed) {
    std::string out;
    for (const RawSample& s : file.samples) {
        if (s.kind != RawSample::FIX) continue;
        const FixSample& f = file.fixes[static_cast<size_t>(s.fix)];
        char time[16], numbers[96];
        std::snprintf(time, sizeof time, "%02d%02d%05.2f", f.hour, f.minute, f.second);
        const std::string position = degreesMinutes(f.latitude, true) + "," + degreesMinutes(f.longitude, false);
        std::snprintf(numbers, sizeof numbers, ",%d,%02d,%.1f,%.1f,M,47.0,M,,", f.quality, f.satellites, f.hdop,
                      f.altitudeM);
        const std::string gga = withChecksum(std::string("$GPGGA,") + time + "," + position + numbers);
        std::snprintf(numbers, sizeof numbers, ",%.1f,%.1f,190426,,,A", f.speedKnots, f.trackDeg);
        const std::string rmc = withChecksum(std::string("$GPRMC,") + time + "," + (f.status == 1 ? "A" : "V") + "," +
                                             position + numbers);
        if (timed) {
            char stamp[32];
            std::snprintf(stamp, sizeof stamp, "%.3f ", s.t);
            out += stamp + gga + stamp + rmc;
        } else {
            out += gga + rmc;
        }
    }
    return out;
}
