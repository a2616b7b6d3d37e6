#include "sensors/links/AutopilotSentences.h"

#include <algorithm>
#include <cmath>

#include "navigation/IProcedure.h"
#include "navigation/ProcedureManager.h"
#include "sensors/Altitude_Data.h"
#include "sensors/GPS_Data.h"
#include "sensors/GroundSpeed_Data.h"
#include "sensors/VerticalSpeed_Data.h"
#include "sensors/links/NMEAFieldWriters.h"
#include "sensors/manager/SensorManager.h"
#include "util/mathUtils.h"
#include "util/units.h"

const std::string voidGPRMC = appendNMEAChecksum("$GPRMC,000000,V,0000.00,N,00000.00,E,000.0,000.0,010100,,*");
const std::string voidGPRMB =
    appendNMEAChecksum("$GPRMB,V,0,L,-,-,0000.00,N,00000.00,E,000.0,000.0,000.0,V*");
const std::string voidGPXTE = appendNMEAChecksum("$GPXTE,V,A,0,L,N*");
const std::string voidGPAPB = appendNMEAChecksum("$GPAPB,V,V,0,R,N,A,A,0,T,---,0,T,0,T*");
const std::string voidPGRMH = appendNMEAChecksum("$PGRMH,V,0,0,0,0,0,0,0*");

namespace {

// The largest values the fields hold: a cross track beyond 9.99 NM, or a
// distance beyond 999.9 NM, is written as the cap.
constexpr double kMaxCrossTrackNM = 9.99;
constexpr double kMaxDistanceNM = 999.9;
// GPRMB's waypoint field holds this many characters.
constexpr size_t kRMBNameLength = 15;
// The heading to steer turns at most this far from the leg, and by this much
// per nautical mile off the course at kReferenceSpeed knots.
constexpr double kMaxCorrection = 30.0;
constexpr double kReferenceSpeed = 120.0;

ISensorData* defaultRecord(SensorManager* sensors, ISensorData::Type type) {
    if (!sensors) return nullptr;
    ISensor* sensor = sensors->getDefaultSensor(type);
    return sensor ? sensor->getData(type) : nullptr;
}

template <class Record>
const Record* recordOf(const AutopilotSources& in, ISensorData::Type type) {
    return dynamic_cast<const Record*>(defaultRecord(in.sensors, type));
}

bool defaultSensorVouches(SensorManager* sensors, ISensorData::Type type) {
    ISensor* sensor = sensors ? sensors->getDefaultSensor(type) : nullptr;
    return sensor && sensor->getWarning(type) != ISensor::WRONG;
}

// The fix, when it is usable: the caller vouched for it and its position is a number.
const GPS_Data* usableFix(const AutopilotSources& in, bool fixValid) {
    if (!fixValid) return nullptr;
    const GPS_Data* fix = recordOf<GPS_Data>(in, ISensorData::GPS);
    if (!fix || !std::isfinite(fix->latitude) || !std::isfinite(fix->longitude)) return nullptr;
    return fix;
}

// The current procedure, unless the plan is empty.
IProcedure* activeProcedure(const AutopilotSources& in) {
    if (!in.plan) return nullptr;
    IProcedure* p = in.plan->getCurrentProcedure();
    return p && p != in.plan->getNullProcedure() ? p : nullptr;
}

std::string voidSentence(const std::string& sentence, const std::string& sentenceEnd) {
    return sentence + sentenceEnd;
}

void fillCrossTrack(std::string& out, const IProcedure& p) {
    fillFixed(out, std::min(p.crossTrack, kMaxCrossTrackNM), 2);
    out += p.steerRight ? ",R," : ",L,";
}

// "ddmmyy,"; a fix without a date leaves the field empty.
void fillDate(std::string& out, const GPS_Data& fix) {
    if (fix.day >= 1 && fix.day <= 31 && fix.month >= 1 && fix.month <= 12 && fix.year >= 0) {
        const int digits[3] = {fix.day, fix.month, fix.year % 100};
        for (int d : digits) {
            out += static_cast<char>('0' + d / 10);
            out += static_cast<char>('0' + d % 10);
        }
    }
    out += ',';
}

// The name cut to at most n bytes, never inside a UTF-8 character.
std::string cutName(const std::string& name, size_t n) {
    if (name.size() <= n) return name;
    size_t end = n;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return name.substr(0, end);
}

std::string targetName(const AutopilotSources& in) { return sentenceTargetName(in.plan->getCurrentProcedureTargetName()); }

double distanceNM(const GPS_Data& fix, const ChartPosition& to) {
    return calcDistance2(ChartPosition{fix.longitude, fix.latitude}, to) / kMetresPerNM;
}

std::string buildGPRMC(const AutopilotSources& in, const std::string& end, bool fixValid) {
    const GPS_Data* fix = usableFix(in, fixValid);
    if (!fix) return voidSentence(voidGPRMC, end);
    std::string out = "$GPRMC,";
    fillUTC(out, fix->hour, fix->minute, fix->second, fix->millisecond);
    out += "A,";
    fillPos(out, fix->latitude, fix->longitude);
    fill3Digits1Prec(out, fix->groundSpeed);
    fill3Digits1Prec(out, fix->groundTrack);
    fillDate(out, *fix);
    out += ",*";
    fillSentenceEnd(out, end);
    return out;
}

std::string buildGPRMB(const AutopilotSources& in, const std::string& end, bool fixValid) {
    IProcedure* p = activeProcedure(in);
    const GPS_Data* fix = usableFix(in, fixValid);
    const GroundSpeed_Data* speed = recordOf<GroundSpeed_Data>(in, ISensorData::GROUND_SPEED);
    if (!p || !fix || !speed) return voidSentence(voidGPRMB, end);
    std::string out = "$GPRMB,A,";
    fillCrossTrack(out, *p);
    out += "---,";
    out += cutName(targetName(in), kRMBNameLength);
    out += ',';
    fillPos(out, p->steerPosition.latitude, p->steerPosition.longitude);
    fill3Digits1Prec(out, std::min(distanceNM(*fix, p->steerPosition), kMaxDistanceNM));
    fill3Digits1Prec(out, Angle0to360(p->getBearing()));
    fill3Digits1Prec(out, speed->value);
    out += "V*";
    fillSentenceEnd(out, end);
    return out;
}

std::string buildGPXTE(const AutopilotSources& in, const std::string& end, bool fixValid) {
    IProcedure* p = activeProcedure(in);
    if (!p || !usableFix(in, fixValid)) return voidSentence(voidGPXTE, end);
    std::string out = "$GPXTE,A,A,";
    fillCrossTrack(out, *p);
    out += "N*";
    fillSentenceEnd(out, end);
    return out;
}

std::string buildGPGGA(const AutopilotSources& in, const std::string& end, bool fixValid) {
    const GPS_Data* fix = usableFix(in, fixValid);
    if (!fix) return std::string();
    std::string out = "$GPGGA,";
    fillUTC(out, fix->hour, fix->minute, fix->second, fix->millisecond);
    fillPos(out, fix->latitude, fix->longitude);
    out += "1,";
    fillRounded(out, std::clamp(fix->satellites, 0, 99));
    out += ',';
    fillFixed(out, std::max(fix->hdop, 1.0), 1);
    out += ',';
    fillFixed(out, fix->altitude, 1);
    out += ",M,";
    if (in.geoidUndulation) fillFixed(out, in.geoidUndulation(fix->longitude, fix->latitude), 1);
    out += ",M,,*";
    fillSentenceEnd(out, end);
    return out;
}

std::string buildGPAPB(const AutopilotSources& in, const std::string& end, bool fixValid) {
    IProcedure* p = activeProcedure(in);
    if (!p || !usableFix(in, fixValid)) return voidSentence(voidGPAPB, end);
    const bool decimals = useNonIntegerCourseValues();
    std::string out = "$GPAPB,A,A,";
    fillCrossTrack(out, *p);
    out += "N,V,V,";
    fillCourse(out, p->closestBearing, decimals);
    out += "T,";
    out += targetName(in);
    out += ',';
    fillCourse(out, p->getBearing(), decimals);
    out += "T,";
    fillCourse(out, calcHeadingToSteer(*p), decimals);
    out += "T*";
    fillSentenceEnd(out, end);
    return out;
}

std::string buildPGRMZ(const AutopilotSources& in, const std::string& end, bool fixValid) {
    const GPS_Data* fix = usableFix(in, fixValid);
    if (!fix) return std::string();
    std::string out = "$PGRMZ,";
    fillRounded(out, fix->altitude / kMetresPerFoot);
    out += ",f,";
    fillRounded(out, fix->fixType);
    out += '*';
    fillSentenceEnd(out, end);
    return out;
}

// Feet per minute to climb (negative: descend) from the altitude to reach the
// steer point's altitude there; 0 at the steer point, and while standing.
double verticalSpeedToSteerPoint(const IProcedure& p, const GPS_Data& fix, double altitudeFeet, double groundSpeedKnots) {
    const double metres = calcDistance2(ChartPosition{fix.longitude, fix.latitude}, p.steerPosition);
    const double seconds = metres / (groundSpeedKnots * kMetresPerSecondPerKnot);
    if (!(seconds > 0.0) || !std::isfinite(seconds)) return 0.0;
    return (p.steerAltitude - altitudeFeet) / seconds * 60.0;
}

std::string buildPGRMH(const AutopilotSources& in, const std::string& end, bool fixValid) {
    IProcedure* p = activeProcedure(in);
    const GPS_Data* fix = usableFix(in, fixValid);
    const GroundSpeed_Data* speed = recordOf<GroundSpeed_Data>(in, ISensorData::GROUND_SPEED);
    const VerticalSpeed_Data* climb = recordOf<VerticalSpeed_Data>(in, ISensorData::VERTICAL_SPEED);
    const Altitude_Data* altitude = recordOf<Altitude_Data>(in, ISensorData::ALTITUDE);
    if (!p || !fix || !speed || !climb || !altitude || !defaultSensorVouches(in.sensors, ISensorData::VERTICAL_SPEED) ||
        !defaultSensorVouches(in.sensors, ISensorData::ALTITUDE))
        return voidSentence(voidPGRMH, end);
    const double altitudeFeet = altitude->value / kMetresPerFoot;
    std::string out = "$PGRMH,A,";
    fillRounded(out, climb->value / kMetresPerFoot * 60.0);
    out += ',';
    fillRounded(out, std::clamp(p->altitudeDeviation, -999.0, 999.0));
    out += ',';
    fillRounded(out, std::clamp(-12.0 * p->altitudeDeviation, -1000.0, 1000.0));
    out += ',';
    fillRounded(out, verticalSpeedToSteerPoint(*p, *fix, altitudeFeet, speed->value));
    out += ',';
    // Hundreds of feet above the terrain; left empty while the terrain is
    // unknown, since 0 would read as "on the ground".
    const std::optional<double> terrain = in.terrainElevation ? in.terrainElevation() : std::nullopt;
    if (terrain) fillRounded(out, std::trunc((altitude->value - *terrain) / kMetresPerFoot / 100.0) * 100.0);
    out += ',';
    fillRounded(out, calcHeadingToSteer(*p));
    out += ',';
    fillRounded(out, p->steerCourse);
    out += '*';
    fillSentenceEnd(out, end);
    return out;
}

} // namespace

const std::array<AutopilotPackageBuilder, kAutopilotSlotCount> createAutopilotPackage = {
    buildGPRMC, buildGPRMB, buildGPXTE, buildGPGGA, buildGPAPB, buildPGRMZ, buildPGRMH,
};

const std::string& voidAutopilotSentence(int slot) {
    static const std::string none;
    switch (slot) {
    case SLOT_GPRMC: return voidGPRMC;
    case SLOT_GPRMB: return voidGPRMB;
    case SLOT_GPXTE: return voidGPXTE;
    case SLOT_GPAPB: return voidGPAPB;
    case SLOT_PGRMH: return voidPGRMH;
    default: return none;
    }
}

double calcHeadingToSteer(const IProcedure& p) {
    // Degrees of correction per nautical mile off the course shrink as the
    // planned speed grows. A planned speed of 0 or less takes the formula's
    // limit: the full correction once off the course, none on it.
    double correction = p.targetGroundSpeed > 0.0 ? kMaxCorrection / (p.targetGroundSpeed / kReferenceSpeed) * p.crossTrack
                        : p.crossTrack > 0.0    ? kMaxCorrection
                                                : 0.0;
    correction = std::clamp(correction, 0.0, kMaxCorrection);
    const double signedCorrection = p.steerRight ? correction : -correction;
    const double d = std::clamp(Angle180(p.getBearing() + signedCorrection - p.closestBearing), -kMaxCorrection,
                                kMaxCorrection);
    const double offset = std::fabs(d) > correction ? d : signedCorrection;
    return Angle0to360(p.closestBearing + offset);
}

bool& useNonIntegerCourseValues() {
    static bool nonInteger = true;
    return nonInteger;
}

std::string sentenceTargetName(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        if (c == ',' || c == '$' || c == '*' || c == '\n' || c == '\r') c = '-';
    return out;
}
