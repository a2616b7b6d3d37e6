#include "veltrin-box/BoxDataFrames.h"

#include <cmath>
#include <ctime>
#include <memory>

#include "engine-data/EngineBuffer.h"
#include "fusion/BoxFrames.h"
#include "engine-data/EngineScript.h"
#include "sensors/Acceleration_Data.h"
#include "sensors/Altitude_Data.h"
#include "sensors/Attitude_Data.h"
#include "sensors/Engine_Data.h"
#include "sensors/GPS_Data.h"
#include "sensors/GroundSpeed_Data.h"
#include "sensors/Heading_Data.h"
#include "sensors/LocGs_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/Traffic_Data.h"
#include "sensors/TurnRate_Data.h"
#include "sensors/VerticalSpeed_Data.h"
#include "sensors/wire/FusionProtocolParser.h"
#include "util/PackedWriter.h"
#include "util/airData.h"
#include "util/angles.h"
#include "util/matrix.h"

namespace {

constexpr double kMetresPerFoot = 0.3048;
constexpr double kMetresPerSecondPerFpm = 0.00508;
constexpr double kMetresPerSecondPerKnot = 0.514444444;
constexpr double kStandardSeaLevel = 1013.25;
constexpr double kSeaLevelAirDensity = 1.225;
constexpr double kGravity = 9.81;  // m/s^2, as the cockpit takes one g

std::vector<unsigned char> formOf(ISensorData& record) {
    int length = 0;
    const unsigned char* form = record.serialize(&length);
    return std::vector<unsigned char>(form, form + length);
}

BoxFrame recordFrameOf(int type, ISensorData& record) { return recordFrame(type, formOf(record)); }

}  // namespace

const std::vector<int>& boxFlightRecordTypes() {
    static const std::vector<int> types = {ISensorData::GPS,           ISensorData::ATTITUDE,
                                           ISensorData::HEADING,       ISensorData::POSITION,
                                           ISensorData::ALTITUDE,      ISensorData::GROUND_SPEED,
                                           ISensorData::VERTICAL_SPEED, ISensorData::TURN_RATE,
                                           ISensorData::ACCELERATION};
    return types;
}

BoxFrame recordFrame(int type, const std::vector<unsigned char>& form) {
    std::string payload;
    PackedWriter out(payload);
    out.u8(1);
    out.u8(static_cast<uint8_t>(type));
    out.bytes(form.data(), form.size());
    return boxFrame(payload);
}

std::vector<BoxFrame> flightRecordFrames(const FlightState& s, uint32_t ms) {
    const double altitude = s.altitudeFeet * kMetresPerFoot;
    GPS_Data fix;
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    fix.hour = utc.tm_hour;
    fix.minute = utc.tm_min;
    fix.second = utc.tm_sec;
    fix.millisecond = static_cast<int32_t>(ms % 1000);
    fix.day = utc.tm_mday;
    fix.month = utc.tm_mon + 1;
    fix.year = utc.tm_year % 100;
    fix.timeStamp = ms;
    fix.latitude = s.latitude;
    fix.longitude = s.longitude;
    fix.fixQuality = 1;
    fix.satellites = 9;
    fix.altitude = altitude;
    fix.fixType = 3;
    fix.pdop = 1.6;
    fix.hdop = 0.9;
    fix.vdop = 1.3;
    fix.status = 1;
    fix.groundSpeed = s.groundSpeedKnots;
    fix.groundTrack = s.trackDegrees;
    fix.timeAvailable = fix.positionAvailable = fix.altitudeAvailable = fix.dopAvailable = 1;
    fix.dateAvailable = fix.speedAvailable = fix.groundTrackAvailable = 1;

    // As the GDL90 sensor builds it from an AHRS: right wing down and nose up turn the other way.
    Attitude_Data attitude(createYawMatrix(s.headingDegrees * kRadiansPerDegree) *
                           createPitchMatrix(-s.pitchDegrees * kRadiansPerDegree) *
                           createRollMatrix(-s.rollDegrees * kRadiansPerDegree));
    attitude.timeStamp = ms;
    Heading_Data heading(s.headingDegrees, ms);
    Position_Data position(s.longitude, s.latitude, ms);
    Altitude_Data altitudeRecord(altitude, ms);
    GroundSpeed_Data groundSpeed(s.groundSpeedKnots, ms);
    VerticalSpeed_Data verticalSpeed(s.verticalSpeedFpm * kMetresPerSecondPerFpm, ms);
    TurnRate_Data turnRate(s.yawRateDegreesPerSecond, ms);
    // The box measures the acceleration too: as the GDL90 sensor reads an
    // AHRS report, the load along the device's down axis and the slip's side part.
    const double load = loadFactor(s) * kGravity;
    Acceleration_Data acceleration(load * std::sin(s.slipSkidDegrees * kRadiansPerDegree), -load, 0.0);
    acceleration.timeStamp = ms;

    ISensorData* records[] = {&fix,           &attitude,      &heading,  &position,    &altitudeRecord,
                              &groundSpeed,   &verticalSpeed, &turnRate, &acceleration};
    std::vector<BoxFrame> frames;
    for (size_t i = 0; i < boxFlightRecordTypes().size(); ++i)
        frames.push_back(recordFrameOf(boxFlightRecordTypes()[i], *records[i]));
    return frames;
}

BoxFrame engineRecordFrame(double seconds, const FlightState& s) {
    static const EngineScript run = EngineScript::run(true);
    EngineBuffer buffer = encodeEngineMoment(run.momentAt(seconds));
    // Port 0 static, port 1 total pressure, in tenths of a hectopascal.
    const double staticPressure = calcPressureFromAltitude(s.altitudeFeet * kMetresPerFoot, kStandardSeaLevel);
    const double speed = s.indicatedAirspeedKnots * kMetresPerSecondPerKnot;
    const double totalPressure = staticPressure + 0.5 * kSeaLevelAirDensity * speed * speed / 100.0;
    PackedWriter(buffer.data(), 4).u16(static_cast<uint16_t>(staticPressure * 10.0 + 0.5));
    PackedWriter(buffer.data(), 8).u16(static_cast<uint16_t>(totalPressure * 10.0 + 0.5));
    return recordFrame(ISensorData::ENGINE, std::vector<unsigned char>(buffer.begin(), buffer.end()));
}

BoxFrame statusFrame(double pitch, double yaw, double roll) {
    std::string payload;
    PackedWriter out(payload);
    out.u8(0);
    out.u8(1);  // gyro calibrated
    out.u8(1);  // calibration version
    out.zeros(4);
    out.f64(pitch);
    out.f64(yaw);
    out.f64(roll);
    std::vector<int> types = boxFlightRecordTypes();
    for (int derived : {ISensorData::AIR_SPEED, ISensorData::PRESSURE_OUTSIDE, ISensorData::TEMPERATURE_OUTSIDE,
                        ISensorData::ENGINE})
        types.push_back(derived);
    for (int type : types) {
        out.u8(static_cast<uint8_t>(type));
        out.u8(0);
    }
    return boxFrame(payload);
}

BoxFrame detailsFrame(const std::string& text) {
    std::string payload;
    PackedWriter out(payload);
    out.u8(2);
    out.string(text);
    return boxFrame(payload);
}

BoxFrame messageFrame(const std::string& text, int32_t displayMs, bool warning) {
    std::string payload;
    PackedWriter out(payload);
    out.u8(3);
    out.flag(warning);
    out.i32(displayMs);
    out.string(text);
    return boxFrame(payload);
}

BoxFrame receiverTableFrame(const std::vector<BoxRadio>& radios) {
    std::string payload;
    PackedWriter out(payload);
    out.u8(2);
    out.u8(static_cast<uint8_t>(radios.size()));
    for (const BoxRadio& r : radios) out.u64(r.capabilities);
    for (const BoxRadio& r : radios) out.u8(r.used);
    for (const BoxRadio& r : radios) out.u64(r.frequencyHz);
    return boxFrame(payload);
}

BoxFrame receiverRecordFrame(int radio, int type, const std::vector<unsigned char>& form) {
    std::string payload;
    PackedWriter out(payload);
    out.u8(1);
    out.u8(static_cast<uint8_t>(radio));
    out.u8(static_cast<uint8_t>(type));
    out.bytes(form.data(), form.size());
    return boxFrame(payload);
}

BoxFrame signalFrame(int radio, bool localizer, float amplitude90Hz, float amplitude150Hz) {
    LocGs_Data signal(localizer);
    signal.amplitude90Hz = amplitude90Hz;
    signal.amplitude150Hz = amplitude150Hz;
    return receiverRecordFrame(radio, signal.getType(), formOf(signal));
}

BoxFrame trafficFrame(int radio, const FlightState& s) {
    Traffic_Data traffic;
    const struct {
        uint32_t address;
        const char* name;
        double east, north;  // degrees from the own position
        int feetAbove;
    } targets[] = {{0x3C4A5B, "DEMO1", 0.03, 0.02, 500}, {0x4B1234, "DEMO2", -0.02, -0.04, -300}};
    for (const auto& t : targets) {
        auto element = std::make_unique<TrafficElement>();
        element->name = t.name;
        element->icaoAddress = t.address;
        element->longitude = s.longitude + t.east;
        element->latitude = s.latitude + t.north;
        element->altitude = static_cast<int32_t>(s.altitudeFeet) + t.feetAbove;
        element->velocity = 95;
        element->climbRate = 0;
        element->track = 90.0f;
        traffic.traffic[t.address] = std::move(element);
    }
    return receiverRecordFrame(radio, ISensorData::TRAFFIC, formOf(traffic));
}

BoxFrame damaged(BoxFrame frame) {
    if (frame.size() >= 10) frame[frame.size() - 5] ^= 0x5A;
    return frame;
}

BoxFrame shortened(const BoxFrame& frame) {
    if (frame.size() < 15) return frame;
    // Payload without its last three bytes, framed anew.
    return makeSFFrame(std::vector<unsigned char>(frame.begin() + 4, frame.end() - 8));
}
