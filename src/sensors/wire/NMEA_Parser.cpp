#include "sensors/wire/NMEA_Parser.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "sensors/RecordBounds.h"
#include "util/StringHelpers.h"

namespace {

// Fields are read the way the classic-locale stream readers read text:
// leading white space skipped, the longest number at the front, 0 when there
// is none (integers out of range are clamped). Written out here because a sentence
// has a dozen numbers and a stream per number would cost more than framing.
bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

const char* skipSpace(const char* p, const char* end) {
    while (p < end && isSpace(*p)) ++p;
    return p;
}

int leadingInt(const char* p, const char* end) {
    p = skipSpace(p, end);
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    int64_t value = 0;
    for (; p < end && isDigit(*p); ++p) {
        value = value * 10 + (*p - '0');
        if (value > int64_t(std::numeric_limits<int>::max()) + 1) value = int64_t(std::numeric_limits<int>::max()) + 1;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

int leadingInt(const std::string& text) {
    return leadingInt(text.data(), text.data() + text.size());
}

double leadingDouble(const char* p, const char* end) {
    p = skipSpace(p, end);
    if (p < end && *p == '+' && p + 1 < end && p[1] != '-') ++p;
    // Only a number: no "inf" or "nan", which a receiver never means.
    const char* first = p < end && *p == '-' ? p + 1 : p;
    if (first >= end || !(isDigit(*first) || *first == '.')) return 0.0;
    double value = 0.0;
    // Beyond the range of a double the field is noise: it reads as 0.0 too.
    if (std::from_chars(p, end, value, std::chars_format::general).ec != std::errc()) return 0.0;
    return value;
}

double leadingDouble(const std::string& text) {
    return leadingDouble(text.data(), text.data() + text.size());
}

// The checksum text as a hexadecimal number up to its first non-digit; the
// low 32 bits of a longer number.
uint32_t leadingHex(const std::string& text) {
    uint32_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else break;
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    return value;
}

int signedByte(char c) {
    return static_cast<int>(static_cast<signed char>(c));
}

// Degrees and decimal minutes ("4807.038" is 48° 7.038'); false, with nothing
// read, when the field has fewer than two characters before its point.
bool readDegrees(const std::string& field, double& degrees) {
    size_t point = field.find('.');
    if (point == std::string::npos) point = field.size();
    if (point <= 1) return false;
    const char* begin = field.data();
    const char* minutes = begin + point - 2;
    degrees = leadingInt(begin, minutes) + leadingDouble(minutes, begin + field.size()) / 60.0;
    return true;
}

struct SentenceRule {
    const char* talker; // null: any address ending in the type
    size_t minFields;
    size_t maxFields;
};

constexpr size_t ANY_COUNT = std::numeric_limits<size_t>::max();

// Per version, the rules of GGA, GSA and RMC.
const SentenceRule rules[4][3] = {
    {{"GP", 15, 15}, {"GP", 18, 18}, {"GP", 12, 13}},
    {{"GN", 15, 15}, {"GN", 18, 18}, {"GN", 12, 13}},
    {{"GN", 15, 15}, {"GN", 19, 19}, {"GN", 12, 14}},
    {{nullptr, 15, ANY_COUNT}, {nullptr, 18, ANY_COUNT}, {nullptr, 12, ANY_COUNT}},
};

const char* const typeNames[3] = {"GGA", "GSA", "RMC"};

} // namespace

int calculateNMEAChecksum(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    if (end > 0 && text[0] == '$') begin = 1;
    if (end > begin && text[end - 1] == '*') --end;
    int sum = 0;
    for (size_t i = begin; i < end; ++i) sum ^= signedByte(text[i]);
    return sum;
}

NMEA_Parser::NMEA_Parser(NMEA_VERSION version, int timeoutMs, SecondsClock clock)
    : timeoutSecs(timeoutMs / 1000.0),
      version(version < TALKER_GP ? TALKER_GP : version > TALKER_ANY ? TALKER_GN_EXTENDED : version),
      clock(clock ? std::move(clock) : SecondsClock(getSecs)) {}

bool NMEA_Parser::doStep(char c) {
    if (c == '$') {
        const bool taken = parse();
        startCollection(1);
        return taken;
    }
    if (framerState == 0) return false;
    if (c == '\n') {
        const bool taken = parse();
        startCollection(2);
        return taken;
    }
    if (++collected > MAX_SENTENCE_LENGTH) {
        resetFramer();
        return false;
    }
    if (c == '*') {
        framerState = 3;
        checksumText.clear();
        return false;
    }
    if (framerState == 3) {
        checksumText += c;
        return false;
    }
    runningChecksum ^= signedByte(c);
    if (c == ',')
        fields.emplace_back();
    else
        fields.back() += c;
    return false;
}

void NMEA_Parser::startCollection(int state) {
    runningChecksum = 0;
    framerState = state;
    collected = 0;
    fields.clear();
    fields.emplace_back();
}

void NMEA_Parser::resetFramer() {
    runningChecksum = 0;
    framerState = 0;
    collected = 0;
    fields.clear();
    checksumText.clear();
}

bool NMEA_Parser::parse() {
    const bool checksumGood = static_cast<uint32_t>(runningChecksum) == leadingHex(checksumText);
    if (checksumGood) {
        if (fields.empty()) return false;
        if (takeSentence()) return true;
    }
    if (additionalParser && !fields.empty()) return additionalParser->parse(fields, checksumGood);
    return false;
}

bool NMEA_Parser::recognised(SentenceKind kind) const {
    const SentenceRule& rule = rules[version][kind];
    if (fields.size() < rule.minFields || fields.size() > rule.maxFields) return false;
    const std::string& address = fields[0];
    const char* type = typeNames[kind];
    if (rule.talker) return address.size() == 5 && address.compare(0, 2, rule.talker) == 0 && address.compare(2, 3, type) == 0;
    return address.size() >= 3 && address.compare(address.size() - 3, 3, type) == 0;
}

// While fixes arrive, a sentence without one is not taken; once none was taken
// for the time-out, the next one is, so that a lost fix shows.
bool NMEA_Parser::takeSentence() {
    const double now = clock();
    const bool stale = now - lastAcceptTime >= timeoutSecs;
    if (recognised(GGA)) {
        hlp_ParseTime(1);
        const int quality = leadingInt(fields[6]);
        if (quality > 0 || stale) {
            takeGGA(quality);
            lastAcceptTime = now;
            return true;
        }
    }
    if (recognised(GSA)) {
        if (!gsaGroupOpen) gsaSatelliteCount = 0;
        gsaGroupOpen = true;
        const int fixType = leadingInt(fields[2]);
        if (fixType > 1 || stale) {
            takeGSA(fixType);
            lastAcceptTime = now;
            return true;
        }
    } else if (gsaGroupOpen) {
        // Receivers send one GSA per satellite system: the sum over the run is
        // published by the next sentence of another type.
        gsaGroupOpen = false;
        gpsData.satellites = gsaSatelliteCount;
    }
    if (recognised(RMC) && (fields[2] == "A" || stale)) {
        takeRMC();
        lastAcceptTime = now;
        return true;
    }
    return false;
}

void NMEA_Parser::takeGGA(int quality) {
    gpsData.fixQuality = quality;
    if (quality != 0 && !fields[2].empty() && !fields[4].empty()) hlp_ParseLatLong(2, 4);
    gpsData.hdop = leadingDouble(fields[8]);
    if (!fields[9].empty() && fields[10] == "M") {
        bool refused = false;
        if (gpsData.fixQuality != 0) {
            const double altitude = leadingDouble(fields[9]);
            refused = !record_bounds::altitudeMetres(altitude);
            if (!refused) gpsData.altitude = altitude;
            // Until a good one, no sentence offers the last altitude again.
            altitudeRead = !refused;
        }
        // A zero altitude is a receiver's "unknown", and an altitude no
        // sentence gave is the record's default: neither is offered as valid.
        if (refused) gpsData.altitudeAvailable = 0;
        else if (altitudeRead && gpsData.altitude != 0.0) gpsData.altitudeAvailable = 1;
    } else {
        gpsData.altitudeAvailable = 0;
    }
}

void NMEA_Parser::takeGSA(int fixType) {
    gpsData.fixType = fixType;
    if (fixType >= 2 && positionRead) gpsData.positionAvailable = 1;
    if (fixType >= 3 && altitudeRead) gpsData.altitudeAvailable = 1;
    for (size_t i = 3; i <= 14; ++i)
        if (!fields[i].empty() && isAnInteger(fields[i])) ++gsaSatelliteCount;
    if (!fields[15].empty() && !fields[16].empty() && !fields[17].empty()) {
        gpsData.dopAvailable = 1;
        gpsData.pdop = leadingDouble(fields[15]);
        gpsData.hdop = leadingDouble(fields[16]);
        gpsData.vdop = leadingDouble(fields[17]);
    } else {
        gpsData.dopAvailable = 0;
    }
}

void NMEA_Parser::takeRMC() {
    hlp_ParseTime(1);
    gpsData.status = fields[2] == "A" ? 1 : 0;
    if (gpsData.status == 1) {
        if (!fields[3].empty() && !fields[5].empty()) hlp_ParseLatLong(3, 5);
        const double speed = leadingDouble(fields[7]);
        const bool speedHolds = !fields[7].empty() && record_bounds::groundSpeedKnots(speed);
        gpsData.speedAvailable = speedHolds ? 1 : 0;
        if (speedHolds) gpsData.groundSpeed = speed;
    } else {
        gpsData.speedAvailable = 0;
    }
    if (!fields[8].empty() && gpsData.status == 1 && record_bounds::headingDegrees(leadingDouble(fields[8]))) {
        gpsData.groundTrackAvailable = 1;
        gpsData.groundTrack = leadingDouble(fields[8]);
    } else {
        gpsData.groundTrackAvailable = 0;
    }
    const std::string& date = fields[9];
    if (date.size() > 5) {
        gpsData.dateAvailable = 1;
        const char* d = date.data();
        gpsData.day = leadingInt(d, d + 2);
        gpsData.month = leadingInt(d + 2, d + 4);
        gpsData.year = leadingInt(d + 4, d + date.size());
    } else {
        gpsData.dateAvailable = 0;
    }
    gpsData.magneticVariationAvailable = 0;
}

void NMEA_Parser::hlp_ParseTime(int index) {
    if (index < 0 || static_cast<size_t>(index) >= fields.size()) return;
    const std::string& field = fields[static_cast<size_t>(index)];
    if (field.size() <= 5) {
        gpsData.timeAvailable = 0;
        return;
    }
    gpsData.timeAvailable = 1;
    const char* f = field.data();
    gpsData.hour = leadingInt(f, f + 2);
    gpsData.minute = leadingInt(f + 2, f + 4);
    gpsData.second = leadingInt(f + 4, f + 6);
    int milliseconds = 0;
    const size_t point = field.find('.');
    if (point != std::string::npos) {
        size_t digits = 0;
        while (point + 1 + digits < field.size() && digits < 3 && isDigit(field[point + 1 + digits])) ++digits;
        static const int scale[4] = {0, 100, 10, 1};
        milliseconds = leadingInt(f + point + 1, f + point + 1 + digits) * scale[digits];
    }
    gpsData.millisecond = milliseconds;
    gpsData.timeStamp = static_cast<uint32_t>(milliseconds + 1000 * gpsData.second + 60000 * gpsData.minute +
                                              3600000 * gpsData.hour);
}

void NMEA_Parser::hlp_ParseLatLong(int latIndex, int lonIndex) {
    if (latIndex < 0 || lonIndex < 0 || static_cast<size_t>(latIndex) + 1 >= fields.size() ||
        static_cast<size_t>(lonIndex) + 1 >= fields.size())
        return;
    const std::string& lat = fields[static_cast<size_t>(latIndex)];
    const std::string& north = fields[static_cast<size_t>(latIndex) + 1];
    const std::string& lon = fields[static_cast<size_t>(lonIndex)];
    const std::string& east = fields[static_cast<size_t>(lonIndex) + 1];
    if (lat.size() <= 3 || (north != "N" && north != "S") || lon.size() <= 3 || (east != "E" && east != "W")) {
        gpsData.positionAvailable = 0;
        return;
    }
    // A place off the earth is no fix: the last value stays, and no
    // sentence offers the position again before a good one.
    const auto offEarth = [this] {
        gpsData.positionAvailable = 0;
        positionRead = false;
    };
    double degrees = 0.0;
    if (!readDegrees(lat, degrees)) return;
    degrees = north == "S" ? -degrees : degrees;
    if (!record_bounds::latitudeDegrees(degrees)) return offEarth();
    gpsData.latitude = degrees;
    if (!readDegrees(lon, degrees)) return;
    degrees = east == "W" ? -degrees : degrees;
    if (!record_bounds::longitudeDegrees(degrees)) return offEarth();
    gpsData.longitude = degrees;
    if (gpsData.latitude != 0.0 && gpsData.longitude != 0.0) {
        gpsData.positionAvailable = 1;
        positionRead = true;
    }
}
