// Recorded or simulated raw samples as a text file, one sample a line, in the
// device frame and the signs of IRawSource.h, times in seconds from the
// recording's start:
//   imu  t ax ay az gx gy gz          acceleration m/s², rotation rate rad/s
//   mag  t mx my mz                   negated field, µT
//   baro t hPa celsius                celsius -300: none
//   fix  t hh mm ss.sss lat lon altM speedKnots trackDeg quality satellites hdop status
//   ref  t rollDeg pitchDeg headingDeg [magHeadingDeg lat lon altM speedKnots trackDeg]
// "ref" is the attitude beside the samples (a simulator's truth, a
// recording's own estimate): replays skip it. Blank lines and lines starting
// with '#' are comments. Lines must come in time order.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include <irrlicht/vector3d.h>

struct RawSample {
    enum Kind { IMU, MAG, BARO, FIX };
    Kind kind = IMU;
    double t = 0.0;
    irr::core::vector3d<double> a; // imu: acceleration; mag: field
    irr::core::vector3d<double> g; // imu: rotation rate
    double pressure = 0.0, celsius = -300.0;
    int fix = -1; // index into SampleFile::fixes
};

struct FixSample {
    int hour = 0, minute = 0;
    double second = 0.0;
    double latitude = 0.0, longitude = 0.0, altitudeM = 0.0;
    double speedKnots = 0.0, trackDeg = 0.0;
    int quality = 1, satellites = 8;
    double hdop = 1.0;
    int status = 1;
};

struct ReferenceSample {
    double t = 0.0;
    double rollDeg = 0.0, pitchDeg = 0.0, headingDeg = 0.0, magHeadingDeg = 0.0;
    double latitude = 0.0, longitude = 0.0, altitudeM = 0.0, speedKnots = 0.0, trackDeg = 0.0;
    bool full = false; // the optional fields were given
};

struct SampleFile {
    std::vector<RawSample> samples;
    std::vector<FixSample> fixes;
    std::vector<ReferenceSample> references;

    double duration() const;

    // The largest sample file read: some hours of samples at the rates of a
    // phone's sensors. A larger one, a pipe or a device is refused unread.
    static constexpr unsigned long long kMaxFileBytes = 256ull * 1024 * 1024;

    // One line about a line that is not a sample (or not in time order, or
    // not finite) goes to `log`, naming the source and the line, at the rate
    // of the diagnostics about bad input; one line at the end counts those
    // held back. The rest is read. An unreadable file gives one line and an
    // empty result.
    using Log = std::function<void(const std::string&)>;
    static SampleFile read(std::istream& in, const std::string& name, const Log& log);
    static SampleFile readFile(const std::string& path, const Log& log);

    // Writes the samples and references merged in time order.
    void write(std::ostream& out) const;
};
