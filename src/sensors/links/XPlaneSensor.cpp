#include "sensors/links/XPlaneSensor.h"

#include <cmath>

#include "sensors/AOneValueData.h"
#include "sensors/Acceleration_Data.h"
#include "sensors/Attitude_Data.h"
#include "sensors/GPS_Data.h"
#include "sensors/LocGs_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/RecordBounds.h"
#include "sensors/Traffic_Data.h"
#include "sensors/links/XPlaneSensorFactory.h"
#include "sensors/manager/SensorFactoryNames.h"
#include "sensors/manager/SensorManager.h"
#include "util/SocketSupport.h"
#include "util/UDPSocket.h"
#include "util/angles.h"
#include "util/mathUtils.h"
#include "util/matrix.h"
#include "util/units.h"

const wchar_t* const XPlaneSensor::NOTICE =
    L"XPlane Sensor Interface is in use.\nThe visualizations do NOT represent the actual situation.";

namespace {

constexpr double kGravity = 9.81; // the acceleration record's one g

// The whole part of a value towards zero; `fallback` for one no int can hold
// (not a number among them), which a simulator's bad value must not turn
// into undefined behaviour.
int32_t truncated(float value, int32_t fallback) {
    return std::fabs(value) < 2147483520.0f ? static_cast<int32_t>(value) : fallback;
}

// A received localizer or glideslope deflection in dots as the two modulation
// depths: full deflection one way at -2.5 dots, the other way at +2.5.
void setAmplitudes(LocGs_Data* record, float deflection) {
    if (!record) return;
    double u = (static_cast<double>(deflection) + 2.5) / 5.0;
    if (u < 0.0) u = 0.0;
    if (u > 1.0) u = 1.0;
    record->amplitude90Hz = static_cast<float>(u / 0.8064516129032259);
    record->amplitude150Hz = static_cast<float>(1.0 - u);
}

} // namespace

XPlaneSensor::XPlaneSensor(XPlaneSensorFactory* factory, SensorManager* manager, const LinkEnvironment& environment,
                           WarningLevel freshLevel, int port, int bufferSize)
    : buffer(bufferSize > 0 ? bufferSize : 1),
      bufferSize(static_cast<int>(buffer.size())),
      socket(new IPv4UDPSocket()),
      factory(factory),
      env(environment),
      freshLevel(freshLevel),
      gate("X-Plane", env.log, env.milliSecs),
      manager(manager),
      turnRates(0.0, 0.0, nullptr, nullptr, 0.001, 2.0, true, 2.0) {
    socket->setBindAddress(env.bindAddress);
    // A second receiver on a shared port would get only some of the datagrams.
    socket->setAddressReuse(false);
    open = socket->bind(port, false);
    if (!open && env.log) env.log("XPlaneSensor: cannot bind UDP port " + std::to_string(port));
    if (manager && factory)
        for (ISensorData::Type type : factory->getSupportedDataTypes())
            if (type >= 0 && type < ISensorData::TYPE_COUNT && !records[type])
                records[type] = manager->createSensorData(type);
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) oneValue[t] = dynamic_cast<AOneValueData*>(records[t]);
    gps = record<GPS_Data>(ISensorData::GPS);
    attitude = record<Attitude_Data>(ISensorData::ATTITUDE);
    acceleration = record<Acceleration_Data>(ISensorData::ACCELERATION);
    position = record<Position_Data>(ISensorData::POSITION);
    traffic = record<Traffic_Data>(ISensorData::TRAFFIC);
    localizer = record<LocGs_Data>(ISensorData::LOCALIZER);
    glideslope = record<LocGs_Data>(ISensorData::GLIDESLOPE);
    if (gps) {
        gps->fixQuality = 1;
        gps->satellites = 99;
        gps->fixType = 3;
        gps->pdop = 1.4142135623730951;
        gps->hdop = 1.0;
        gps->vdop = 1.0;
        gps->status = 1;
        gps->day = 1;
        gps->month = 1;
        gps->year = 2099;
        gps->timeAvailable = gps->positionAvailable = gps->altitudeAvailable = gps->dopAvailable = 1;
        gps->dateAvailable = gps->speedAvailable = gps->groundTrackAvailable = 1;
        gps->magneticVariationAvailable = 0;
    }
    for (auto& track : tracks) track.reset(new SampleList<double, double>(0.0, 0.0, nullptr, nullptr, 0.001, 2.0, true, 2.0));
    lastReceptionMs = env.milliSecs();
}

XPlaneSensor::~XPlaneSensor() {
    for (ISensorData* r : records) delete r;
}

std::string XPlaneSensor::getName() { return sensor_factory_names::kXPlane; }

uint16_t XPlaneSensor::getLocalPort() const { return open ? localEndpointOf(socket->getSocketHandle()).second : 0; }

bool XPlaneSensor::Update() {
    if (!noticeShown) {
        noticeShown = true;
        if (env.notice) env.notice(NOTICE);
    }
    newData.fill(false);
    if (!open) return false;
    int length = socket->recv(buffer.data(), static_cast<unsigned>(bufferSize), false);
    const uint32_t nowMs = env.milliSecs();
    const double nowSecs = env.secs();
    if (length <= 0) return false;
    for (unsigned reads = 1;; ++reads) {
        takeDatagram(length, nowMs, nowSecs);
        if (reads >= MAX_READS_PER_UPDATE) break;
        length = socket->recv(buffer.data(), static_cast<unsigned>(bufferSize), false);
        if (length <= 0) break;
    }
    everReceived = true;
    lastReceptionMs = nowMs;
    return true;
}

void XPlaneSensor::takeDatagram(int length, uint32_t nowMs, double nowSecs) {
    const size_t count = xplane::recordCount(static_cast<size_t>(length));
    for (size_t k = 0; k < count; ++k) takeRecord(xplane::readRecord(buffer.data(), k), nowMs, nowSecs);
}

void XPlaneSensor::takeRecord(const xplane::Record& r, uint32_t nowMs, double nowSecs) {
    const std::array<float, 8>& v = r.values;
    switch (r.index) {
    case 1: { // time of day, decimal hours
        if (gps) {
            const float h = v[5];
            gps->hour = truncated(h, -1);
            const float f = (h - static_cast<float>(gps->hour)) * 60.0f;
            gps->minute = truncated(f, -1);
            const float g = (f - static_cast<float>(gps->minute)) * 60.0f;
            gps->second = truncated(g, -1);
            gps->millisecond = truncated((g - static_cast<float>(gps->second)) * 1000.0f, -1);
            gps->timeStamp = nowMs;
        }
        mark(ISensorData::GPS);
        break;
    }
    case 3: // speeds: indicated air speed and ground speed in knots
        setValue(ISensorData::AIR_SPEED, v[0], nowMs);
        if (setValue(ISensorData::GROUND_SPEED, v[3], nowMs) && gps) {
            gps->groundSpeed = v[3];
            gps->timeStamp = nowMs;
        }
        mark(ISensorData::AIR_SPEED);
        mark(ISensorData::GPS);
        mark(ISensorData::GROUND_SPEED);
        break;
    case 6: { // outside air: pressure in inches of mercury, temperature in degrees Celsius
        const double hPa = static_cast<double>(v[0]) * kHectopascalsPerInchOfMercury;
        setValue(ISensorData::PRESSURE_OUTSIDE, hPa, nowMs);
        setValue(ISensorData::PRESSURE_INSIDE, hPa, nowMs);
        setValue(ISensorData::TEMPERATURE_OUTSIDE, v[2], nowMs);
        setValue(ISensorData::TEMPERATURE_INSIDE, v[2], nowMs);
        for (ISensorData::Type t : {ISensorData::PRESSURE_OUTSIDE, ISensorData::PRESSURE_INSIDE,
                                    ISensorData::TEMPERATURE_OUTSIDE, ISensorData::TEMPERATURE_INSIDE})
            mark(t);
        break;
    }
    case 16: // yaw rate in radians per second, smoothed into the turn rate
        // A refused rate never enters the list, whose every mean it would spoil.
        if (gate.admit(ISensorData::TURN_RATE, static_cast<double>(v[2]) * kDegreesPerRadian)) {
            turnRates.addSample(static_cast<double>(v[2]) * kDegreesPerRadian, nowSecs);
            setValue(ISensorData::TURN_RATE, smoothed(turnRates, turnRateCache, false), nowMs);
        }
        mark(ISensorData::TURN_RATE);
        break;
    case 17: { // pitch, roll and true heading in degrees
        const double pitch = v[0], roll = v[1], heading = v[2];
        if (setValue(ISensorData::HEADING, heading, nowMs) && gps) {
            gps->groundTrack = heading;
            gps->timeStamp = nowMs;
        }
        if (gate.judge(ISensorData::ATTITUDE, record_bounds::refusedAttitude(pitch / kDegreesPerRadian,
                                                                             roll / kDegreesPerRadian, heading)) &&
            attitude) {
            attitude->matrix = (createYawMatrix(heading / kDegreesPerRadian) *
                                createPitchMatrix(-pitch / kDegreesPerRadian)) *
                               createRollMatrix(-roll / kDegreesPerRadian);
            attitude->timeStamp = nowMs;
        }
        mark(ISensorData::GPS);
        mark(ISensorData::ATTITUDE);
        mark(ISensorData::HEADING);
        break;
    }
    case 18: // the slip angle in degrees gives the side force; one g down
        if (acceleration) {
            Acceleration_Data side(std::tan(static_cast<double>(v[7]) / kDegreesPerRadian) * -kGravity, -kGravity,
                                   0.0);
            // Stamped like every other record: the gauges count a record
            // whose stamp never moves as stale, and would show NO DATA.
            side.timeStamp = nowMs;
            gate.take(*acceleration, side);
        }
        mark(ISensorData::ACCELERATION);
        break;
    case 20: { // latitude, longitude in degrees, altitude in feet above mean sea level
        const double altitude = static_cast<double>(v[2]) * kMetresPerFoot;
        const Position_Data place(v[1], v[0], nowMs);
        // The fix holds the same place: it is refused with the position.
        const bool placed = gate.admit(place) && gate.judge(ISensorData::GPS, "");
        if (!placed) gate.judge(ISensorData::GPS, record_bounds::refusedValue(place));
        if (placed && position) *position = place;
        if (setValue(ISensorData::ALTITUDE, altitude, nowMs) && gps) gps->altitude = altitude;
        if (placed && gps) {
            gps->latitude = v[0];
            gps->longitude = v[1];
            gps->timeStamp = nowMs;
        }
        mark(ISensorData::GPS);
        mark(ISensorData::POSITION);
        mark(ISensorData::ALTITUDE);
        break;
    }
    case 21: // vertical speed in metres per second
        setValue(ISensorData::VERTICAL_SPEED, v[4], nowMs);
        mark(ISensorData::VERTICAL_SPEED);
        break;
    case 22:
    case 23:
    case 24:
        takeTraffic(r, nowSecs);
        mark(ISensorData::TRAFFIC);
        break;
    case 99: // localizer and glideslope deflections in dots
        setAmplitudes(localizer, v[5]);
        setAmplitudes(glideslope, v[6]);
        mark(ISensorData::LOCALIZER);
        mark(ISensorData::GLIDESLOPE);
        break;
    default:
        break;
    }
}

bool XPlaneSensor::setValue(ISensorData::Type type, double value, uint32_t stamp) {
    if (!gate.admit(type, value)) return false;
    if (AOneValueData* one = oneValue[type]) {
        one->value = value;
        one->timeStamp = stamp;
    }
    return true;
}

double XPlaneSensor::smoothed(const SampleList<double, double>& list, Smoothed& cache, bool foldAngles) {
    if (cache.count == list.getCount() && cache.newestTime == list.getNewestTime()) return cache.value;
    // The Gaussian-weighted mean of the samples by their age behind the
    // newest (sigma 2 s). Samples more than six sigmas old weigh less than
    // e^-18 each and are left out: a full list costs what its last seconds cost.
    constexpr double kSigma = 2.0, kSigmas = 6.0;
    const auto& values = list.getValues();
    const auto& times = list.getTimes();
    const double newestValue = values.back(), newestTime = times.back();
    double sum = 0.0, weights = 0.0;
    for (size_t k = values.size(); k-- > 0;) {
        const double q = (newestTime - times[k]) / kSigma;
        if (q > kSigmas) break;
        const double w = std::exp(-0.5 * q * q);
        sum += w * (foldAngles ? Angle180(values[k] - newestValue) : values[k] - newestValue);
        weights += w;
    }
    cache.count = list.getCount();
    cache.newestTime = newestTime;
    cache.value = newestValue + (weights > 0.0 ? sum / weights : 0.0);
    return cache.value;
}

bool XPlaneSensor::lastTimeUpdated(ISensorData::Type type) {
    return type >= 0 && type < ISensorData::TYPE_COUNT && newData[type];
}

ISensorData* XPlaneSensor::getData(ISensorData::Type type) {
    return type >= 0 && type < ISensorData::TYPE_COUNT ? records[type] : nullptr;
}

bool XPlaneSensor::isDataTypeSupported(ISensorData::Type type) { return getData(type) != nullptr; }

std::vector<ISensorData::Type> XPlaneSensor::getSupportedDataTypes() {
    return factory ? factory->getSupportedDataTypes() : std::vector<ISensorData::Type>();
}

ISensor::WarningLevel XPlaneSensor::getWarning(ISensorData::Type type) {
    // Before the first datagram nothing is live, however young the sensor.
    if (!everReceived) return WRONG;
    return env.milliSecs() - lastReceptionMs >= SILENCE_MS ? WRONG : gate.level(type, freshLevel);
}
