#include "sensors/links/FlightGearSensor.h"

#include "sensors/RecordBounds.h"
#include "sensors/manager/ISensorFactory.h"
#include "util/matrix.h"
#include "util/angles.h"

namespace {

// The lists start with one sample long before the program ran: its Gaussian
// weight is nil, so the first turn rate comes from two received headings and
// not from a made-up heading of 0 at time 0.
constexpr double kLongBefore = -1.0e9;

} // namespace

const wchar_t* const FlightGearSensor::NOTICE =
    L"FlightGear Sensor Interface is in use.\nThe visualizations do NOT represent the actual situation.";

FlightGearSensor::FlightGearSensor(ISensorFactory* factory, const LinkEnvironment& environment, uint16_t port)
    : factory(factory),
      env(environment),
      socket(port, env.bindAddress, env.log),
      gate("FlightGear", env.log, env.milliSecs),
      headings(0.0, kLongBefore, nullptr,
               new SampleList<double, double>(0.0, kLongBefore, nullptr, nullptr, 0.001, 1.0, false, 0.0), 0.01, 1.0,
               true, 0.0) {}

FlightGearSensor::~FlightGearSensor() = default;

bool FlightGearSensor::Update() {
    if (!noticeShown) {
        noticeShown = true;
        if (env.notice) env.notice(NOTICE);
    }
    newData = false;
    const uint32_t nowMs = env.milliSecs();
    const double nowSecs = env.secs();
    for (unsigned reads = 0; reads < MAX_READS_PER_UPDATE && socket.recv(last); ++reads) takeDatagram(nowMs, nowSecs);
    return newData;
}

void FlightGearSensor::takeDatagram(uint32_t nowMs, double nowSecs) {
    const FlightGearData& d = last;
    newData = true;
    everReceived = true;
    lastDatagramMs = nowMs;

    // Each record is built apart and taken only when its values hold; a
    // refused one keeps its last values and reads as not available.
    Acceleration_Data a(-d.acceleration[1], -d.acceleration[2], d.acceleration[0]);
    a.timeStamp = nowMs;
    gate.take(acceleration, a);
    gate.take(airSpeed, AirSpeed_Data(d.indicatedAirspeed, nowMs));
    gate.take(altitude, Altitude_Data(d.altitude, nowMs));
    const double headingDegrees = d.heading * kDegreesPerRadian;
    if (gate.judge(ISensorData::ATTITUDE, record_bounds::refusedAttitude(d.pitch, d.roll, headingDegrees))) {
        attitude.matrix = createYawMatrix(d.heading) * createPitchMatrix(-d.pitch) * createRollMatrix(-d.roll);
        attitude.reset = 0;
        attitude.timeStamp = nowMs;
    }

    GPS_Data fix;
    fix.hour = d.hour;
    fix.minute = d.minute;
    fix.second = d.second;
    fix.millisecond = static_cast<int32_t>(nowMs % 1000);
    fix.timeStamp = nowMs;
    fix.latitude = d.latitude;
    fix.longitude = d.longitude;
    fix.altitude = d.altitude;
    fix.fixQuality = 1;
    fix.satellites = 99;
    fix.fixType = 3;
    fix.pdop = fix.hdop = fix.vdop = 1.0;
    fix.status = 1;
    fix.day = d.day;
    fix.month = d.month;
    fix.year = d.year;
    fix.groundSpeed = d.groundSpeed;
    fix.groundTrack = d.groundTrack;
    fix.timeAvailable = fix.positionAvailable = fix.altitudeAvailable = fix.dopAvailable = 1;
    fix.dateAvailable = fix.speedAvailable = fix.groundTrackAvailable = 1;
    fix.magneticVariationAvailable = 0;
    gate.take(gps, fix);

    gate.take(groundSpeed, GroundSpeed_Data(d.groundSpeed, nowMs));
    gate.take(position, Position_Data(d.longitude, d.latitude, nowMs));
    gate.take(pressure, Pressure_Data(d.outsidePressure, false, nowMs));
    gate.take(temperature, Temperature_Data(d.outsideTemperature, false, nowMs));
    gate.take(verticalSpeed, VerticalSpeed_Data(d.verticalSpeed, nowMs));

    // A refused heading never enters the list: one NaN there would make
    // every smoothed rate over its window NaN.
    if (!gate.take(heading, Heading_Data(headingDegrees, nowMs))) return;
    // Within one call only the first datagram gives a sample (the list's spacing).
    headings.addSample(headingDegrees, nowSecs);
    gate.take(turnRate, TurnRate_Data(headings.getDerivativeList()->calcLastValueBlured(), nowMs));
}

bool FlightGearSensor::lastTimeUpdated(ISensorData::Type) { return newData; }

ISensorData* FlightGearSensor::getData(ISensorData::Type type) {
    switch (type) {
    case ISensorData::GPS: return &gps;
    case ISensorData::ATTITUDE: return &attitude;
    case ISensorData::HEADING: return &heading;
    case ISensorData::ACCELERATION: return &acceleration;
    case ISensorData::POSITION: return &position;
    case ISensorData::ALTITUDE: return &altitude;
    case ISensorData::GROUND_SPEED: return &groundSpeed;
    case ISensorData::VERTICAL_SPEED: return &verticalSpeed;
    case ISensorData::TURN_RATE: return &turnRate;
    case ISensorData::AIR_SPEED: return &airSpeed;
    case ISensorData::PRESSURE_OUTSIDE: return &pressure;
    case ISensorData::TEMPERATURE_OUTSIDE: return &temperature;
    default: return nullptr;
    }
}

bool FlightGearSensor::isDataTypeSupported(ISensorData::Type type) { return getData(type) != nullptr; }

std::vector<ISensorData::Type> FlightGearSensor::getSupportedDataTypes() {
    return factory ? factory->getSupportedDataTypes() : std::vector<ISensorData::Type>();
}

ISensor::WarningLevel FlightGearSensor::getWarning(ISensorData::Type type) {
    // Nothing received yet is no data, however young the program.
    if (!everReceived) return WRONG;
    const uint32_t silence = env.milliSecs() - lastDatagramMs;
    return silence >= static_cast<uint32_t>(SILENCE_MS) ? WRONG : gate.level(type, GOOD);
}
