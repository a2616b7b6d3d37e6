#include "fusion/SampleReplay.h"

#include <cmath>
#include <cstdlib>
#include <iostream>

#include "fusion/FusionClock.h"
#include "sensors/GPS_Data.h"
#include "util/Quaternion.h"

using Vec = irr::core::vector3d<double>;

namespace {
Matrix3x3 rotationOf(const Vec& rate, double dt) {
    const double w = rate.getLength();
    if (!(w > 0.0) || !(dt > 0.0)) return Matrix3x3();
    Quaternion q;
    q.fromAngleAxis(rate.X / w, rate.Y / w, rate.Z / w, w * dt);
    return q.toMatrix();
}

} // namespace

GPS_Data fixRecord(const FixSample& f, double t) {
    GPS_Data d;
    d.hour = f.hour;
    d.minute = f.minute;
    d.second = static_cast<int>(std::floor(f.second));
    d.millisecond = static_cast<int>(std::floor((f.second - std::floor(f.second)) * 1000.0 + 0.5));
    const double ms = std::floor(t * 1000.0);
    d.timeStamp = ms > 0.0 ? static_cast<uint32_t>(static_cast<uint64_t>(ms)) : 0u;
    d.latitude = f.latitude;
    d.longitude = f.longitude;
    d.altitude = f.altitudeM;
    d.fixQuality = f.quality;
    d.satellites = f.satellites;
    d.fixType = f.quality > 0 ? 3 : 1;
    d.hdop = f.hdop;
    d.pdop = f.hdop * 1.5;
    d.vdop = f.hdop * 1.2;
    d.status = f.status;
    d.groundSpeed = f.speedKnots;
    d.groundTrack = f.trackDeg;
    const bool valid = f.quality > 0 && f.status == 1;
    d.timeAvailable = 1;
    d.positionAvailable = valid;
    d.altitudeAvailable = valid;
    d.dopAvailable = 1;
    d.speedAvailable = valid;
    d.groundTrackAvailable = valid;
    return d;
}

SampleReplay::SampleReplay(SampleFile file, double startSecs, bool loop)
    : file(std::move(file)),
      start(startSecs),
      loop(loop),
      deltaStart(startSecs),
      lastGyroTime(startSecs) {}

void SampleReplay::writeDue(InternalRawDataSource& source, double nowSecs) {
    const InternalRawDataSource::HandedBack corrections = source.takeHandedBack();
    if (corrections.attitudeNew) attitude = corrections.attitude;
    const double duration = file.duration();
    bool rotated = false;
    while (!file.samples.empty()) {
        if (next >= file.samples.size()) {
            // A file of one instant cannot loop: it would replay forever at once.
            if (!loop || !(duration > 0.0)) break;
            next = 0;
            passOffset += duration;
        }
        const RawSample& s = file.samples[next];
        // The samples at the start of a later pass are those at the end of
        // the previous one (the flight ends as it began): they are skipped.
        if (passOffset > 0.0 && s.t <= 0.0) {
            ++next;
            continue;
        }
        const double t = start + passOffset + s.t;
        if (t > nowSecs) break;
        write(source, s, t, corrections);
        rotated = rotated || s.kind == RawSample::IMU;
        ++next;
        ++written;
    }
    if (rotated) {
        source.writeIntegratedMatrix(attitude);
        source.writeDelta(delta, deltaStart, lastGyroTime);
    } else {
        // Nothing turned since the last interval: an empty one at its end.
        source.writeDelta(Matrix3x3(), lastGyroTime, lastGyroTime);
    }
    delta = Matrix3x3();
    deltaStart = lastGyroTime;
}

void SampleReplay::write(InternalRawDataSource& source, const RawSample& s, double t,
                         const InternalRawDataSource::HandedBack& c) {
    switch (s.kind) {
    case RawSample::IMU: {
        const Vec rate = c.installation * (s.g + c.gyroCorrection);
        Vec acc = s.a;
        const double length = acc.getLength();
        if (length > 0.0) acc *= (length + c.accLengthCorrection) / length;
        if (!source.writeAcc(c.installation * acc) || !source.writeGyro(rate)) return;
        // A rate sample is the mean rate over the interval behind it (as an
        // inertial unit's delta angle is): that interval turns with it.
        if (haveGyro) {
            const Matrix3x3 turn = rotationOf(rate, t - lastGyroTime);
            attitude = attitude * turn;
            delta = delta * turn;
        } else {
            deltaStart = t;
        }
        haveGyro = true;
        lastGyroTime = t;
        break;
    }
    case RawSample::MAG: source.writeMag(c.installation * (s.a + c.magOffset), s.a); break;
    case RawSample::BARO:
        source.writePressure(s.pressure);
        if (s.celsius > -300.0) source.writeTemperature(s.celsius);
        break;
    case RawSample::FIX: source.writeGPS(fixRecord(file.fixes[static_cast<size_t>(s.fix)], t)); break;
    }
}

bool attachReplayFromEnvironment(InternalRawDataSource& source) {
    const char* path = std::getenv(SampleReplay::kEnvironmentVariable);
    if (!path || !*path) return false;
    SampleFile file = SampleFile::readFile(path, [](const std::string& line) { std::cerr << line << '\n'; });
    if (file.samples.empty()) {
        std::cerr << path << ": no samples to play\n";
        return false;
    }
    source.setFeeder(std::make_unique<SampleReplay>(std::move(file), FusionClock::getSecs(), true));
    return true;
}

std::unique_ptr<InternalRawDataSource> createInternalRawDataSource(ThreadInfo* thread, int timeoutMs) {
    auto source = std::make_unique<InternalRawDataSource>(thread, timeoutMs);
    attachReplayFromEnvironment(*source);
    return source;
}
