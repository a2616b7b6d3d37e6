#include "fusion/SampleFile.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <sstream>

#include <unistd.h>

#include "util/DiagnosticThrottle.h"
#include "util/TextFileCheck.h"
#include "util/timing.h"

namespace {
enum Words { NUMBERS, NOT_A_NUMBER, NOT_FINITE };

// The numbers after the kind word.
Words numbers(std::istringstream& in, std::vector<double>& out) {
    std::string word;
    while (in >> word) {
        char* end = nullptr;
        const double v = std::strtod(word.c_str(), &end);
        if (end == word.c_str() || *end != '\0') return NOT_A_NUMBER;
        if (!std::isfinite(v)) return NOT_FINITE;
        out.push_back(v);
    }
    return NUMBERS;
}
} // namespace

double SampleFile::duration() const {
    double end = 0.0;
    if (!samples.empty()) end = samples.back().t;
    if (!references.empty() && references.back().t > end) end = references.back().t;
    return end;
}

SampleFile SampleFile::read(std::istream& in, const std::string& name, const Log& log) {
    SampleFile file;
    std::string line;
    int number = 0;
    double lastTime = -INFINITY;
    // A file of junk must not become a line of output per line: ten lines a
    // second name the first bad lines, one line at the end counts the rest.
    DiagnosticThrottle throttle(10, 1000);
    auto refuse = [&](const char* why) {
        if (!log) return;
        std::ostringstream held;
        if (!throttle.admit(held, getMilliSecs())) return;
        if (!held.str().empty()) log(name + ": " + held.str().substr(0, held.str().size() - 1));
        log(name + ":" + std::to_string(number) + ": " + why + ", skipped");
    };
    while (std::getline(in, line)) {
        ++number;
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind) || kind[0] == '#') continue;
        std::vector<double> v;
        const Words read = numbers(words, v);
        const size_t n = v.size();
        RawSample s;
        FixSample f;
        ReferenceSample r;
        bool ok = read == NUMBERS;
        if (kind == "imu" && n == 7) {
            s.kind = RawSample::IMU;
            s.a.set(v[1], v[2], v[3]);
            s.g.set(v[4], v[5], v[6]);
        } else if (kind == "mag" && n == 4) {
            s.kind = RawSample::MAG;
            s.a.set(v[1], v[2], v[3]);
        } else if (kind == "baro" && n == 3) {
            s.kind = RawSample::BARO;
            s.pressure = v[1];
            s.celsius = v[2];
        } else if (kind == "fix" && n == 13) {
            s.kind = RawSample::FIX;
            f.hour = static_cast<int>(v[1]);
            f.minute = static_cast<int>(v[2]);
            f.second = v[3];
            f.latitude = v[4];
            f.longitude = v[5];
            f.altitudeM = v[6];
            f.speedKnots = v[7];
            f.trackDeg = v[8];
            f.quality = static_cast<int>(v[9]);
            f.satellites = static_cast<int>(v[10]);
            f.hdop = v[11];
            f.status = static_cast<int>(v[12]);
            ok = ok && std::fabs(f.latitude) <= 90.0 && std::fabs(f.longitude) <= 360.0;
        } else if (kind == "ref" && (n == 4 || n == 10)) {
            r.t = v[0];
            r.rollDeg = v[1];
            r.pitchDeg = v[2];
            r.headingDeg = v[3];
            r.full = n == 10;
            if (r.full) {
                r.magHeadingDeg = v[4];
                r.latitude = v[5];
                r.longitude = v[6];
                r.altitudeM = v[7];
                r.speedKnots = v[8];
                r.trackDeg = v[9];
            }
        } else {
            ok = false;
        }
        if (!ok) {
            refuse(read == NOT_FINITE ? "not a finite sample" : "not a sample");
            continue;
        }
        if (!(v[0] >= lastTime)) {
            refuse("not in time order");
            continue;
        }
        lastTime = v[0];
        if (kind == "ref") {
            file.references.push_back(r);
            continue;
        }
        s.t = v[0];
        if (s.kind == RawSample::FIX) {
            s.fix = static_cast<int>(file.fixes.size());
            file.fixes.push_back(f);
        }
        file.samples.push_back(s);
    }
    if (log && throttle.getSuppressed() > 0)
        log(name + ": " + std::to_string(throttle.getSuppressed()) + " more lines that are no samples skipped");
    return file;
}

SampleFile SampleFile::readFile(const std::string& path, const Log& log) {
    // A pipe or a device (/dev/zero) would hold the reader or fill memory
    // without end: only a regular file of a bounded size is read.
    std::string damage;
    bool missing = false;
    const int fd = openBoundedFile(path, kMaxFileBytes, "a sample file", damage, &missing);
    if (fd < 0) {
        if (log) log(path + ": " + (missing ? std::string("cannot be read") : damage) + ", nothing played");
        return SampleFile();
    }
    ::close(fd);
    std::ifstream in(path);
    if (!in) {
        if (log) log(path + ": cannot be read, nothing played");
        return SampleFile();
    }
    return read(in, path, log);
}

void SampleFile::write(std::ostream& out) const {
    out << std::setprecision(7);
    size_t r = 0;
    auto writeReference = [&](const ReferenceSample& x) {
        out << "ref " << x.t << ' ' << x.rollDeg << ' ' << x.pitchDeg << ' ' << x.headingDeg;
        if (x.full)
            out << ' ' << x.magHeadingDeg << ' ' << std::setprecision(10) << x.latitude << ' ' << x.longitude
                << std::setprecision(7) << ' ' << x.altitudeM << ' ' << x.speedKnots << ' ' << x.trackDeg;
        out << '\n';
    };
    for (const RawSample& s : samples) {
        while (r < references.size() && references[r].t <= s.t) writeReference(references[r++]);
        switch (s.kind) {
        case RawSample::IMU:
            out << "imu " << s.t << ' ' << s.a.X << ' ' << s.a.Y << ' ' << s.a.Z << ' ' << s.g.X << ' ' << s.g.Y << ' '
                << s.g.Z << '\n';
            break;
        case RawSample::MAG: out << "mag " << s.t << ' ' << s.a.X << ' ' << s.a.Y << ' ' << s.a.Z << '\n'; break;
        case RawSample::BARO: out << "baro " << s.t << ' ' << s.pressure << ' ' << s.celsius << '\n'; break;
        case RawSample::FIX: {
            const FixSample& f = fixes[static_cast<size_t>(s.fix)];
            out << "fix " << s.t << ' ' << f.hour << ' ' << f.minute << ' ' << f.second << ' ' << std::setprecision(10)
                << f.latitude << ' ' << f.longitude << std::setprecision(7) << ' ' << f.altitudeM << ' ' << f.speedKnots
                << ' ' << f.trackDeg << ' ' << f.quality << ' ' << f.satellites << ' ' << f.hdop << ' ' << f.status
                << '\n';
            break;
        }
        }
    }
    while (r < references.size()) writeReference(references[r++]);
}
