#include "sensors/links/FlightGearSensor.h"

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

    acceleration.x = -d.acceleration[1];
    acceleration.y = -d.acceleration[2];
    acceleration.z = d.acceleration[0];
    acceleration.timeStamp = nowMs;
    airSpeed = AirSpeed_Data(d.indicatedAirspeed, nowMs);
    altitude = Altitude_Data(d.altitude, nowMs);
    attitude.matrix = createYawMatrix(d.heading) * createPitchMatrix(-d.pitch) * createRollMatrix(-d.roll);
    attitude.reset = 0;
    attitude.timeStamp = nowMs;

    gps.hour = d.hour;
    gps.minute = d.minute;
    gps.second = d.second;
    gps.millisecond = static_cast<int32_t>(nowMs % 1000);
    gps.timeStamp = nowMs;
    gps.latitude = d.latitude;
    gps.longitude = d.longitude;
    gps.altitude = d.altitude;
    gps.fixQuality = 1;
    gps.satellites = 99;
    gps.fixType = 3;
    gps.pdop = gps.hdop = gps.vdop = 1.0;
    gps.status = 1;
    gps.day = d.day;
    gps.month = d.month;
    gps.year = d.year;
    gps.groundSpeed = d.groundSpeed;
    gps.groundTrack = d.groundTrack;
    gps.timeAvailable = gps.positionAvailable = gps.altitudeAvailable = gps.dopAvailable = 1;
    gps.dateAvailable = gps.speedAvailable = gps.groundTrackAvailable = 1;
    gps.magneticVariationAvailable = 0;

    groundSpeed = GroundSpeed_Data(d.groundSpeed, nowMs);
    const double headingDegrees = d.heading * kDegreesPerRadian;
    heading = Heading_Data(headingDegrees, nowMs);
    position = Position_Data(d.longitude, d.latitude, nowMs);
    pressure = Pressure_Data(d.outsidePressure, false, nowMs);
    temperature = Temperature_Data(d.outsideTemperature, false, nowMs);

    // Within one call only the first datagram gives a sample (the list's spacing).
    headings.addSample(headingDegrees, nowSecs);
    turnRate = TurnRate_Data(headings.getDerivativeList()->calcLastValueBlured(), nowMs);
    verticalSpeed = VerticalSpeed_Data(d.verticalSpeed, nowMs);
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

ISensor::WarningLevel FlightGearSensor::getWarning(ISensorData::Type) {
    // Nothing received yet is no data, however young the program.
    if (!everReceived) return WRONG;
    const uint32_t silence = env.milliSecs() - lastDatagramMs;
    return silence >= static_cast<uint32_t>(SILENCE_MS) ? WRONG : GOOD;
}
