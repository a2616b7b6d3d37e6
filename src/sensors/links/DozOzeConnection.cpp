#include "sensors/links/DozOzeConnection.h"

#include <cmath>
#include <list>

#include "sensors/Acceleration_Data.h"
#include "sensors/AirSpeed_Data.h"
#include "sensors/Altitude_Data.h"
#include "sensors/Attitude_Data.h"
#include "sensors/GPS_Data.h"
#include "sensors/GroundSpeed_Data.h"
#include "sensors/Heading_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/Pressure_Data.h"
#include "sensors/TurnRate_Data.h"
#include "sensors/RecordBounds.h"
#include "sensors/VerticalSpeed_Data.h"
#include "util/ICommunicationEndpoint.h"
#include "util/IPAddress.h"
#include "util/angles.h"
#include "util/airData.h"
#include "util/mathUtils.h"
#include "util/matrix.h"

namespace {

constexpr double kGravity = 9.81;
// ln 4: the old filtered rate's weight halves every 0.5 s.
constexpr double kTurnRateDecay = 1.3862943611198906;
// A QNH at or below this is no reading (a device without one sends 0).
constexpr double kLowestQnh = 100.0;

bool isUsable(double a) { return std::isfinite(a); }

bool plausibleQnh(double qnh) { return isUsable(qnh) && qnh > kLowestQnh; }

template <class Record>
Record& slot(DozOzeData& table, ISensorData::Type type) {
    table.updated[type] = true;
    return static_cast<Record&>(*table.records[type]);
}

} // namespace

DozOzeConnection::DozOzeConnection(DozOzeConnectState* s)
    : state(s),
      link(s->link),
      parser(NMEA_Parser::TALKER_ANY, 5000, s->link.secs),
      gate("DozOze", s->link.log, s->link.milliSecs),
      table(createDozOzeData()),
      taken(new DozOzeSentenceSet),
      buffer(kReceiveBufferSize) {
    parser.setAdditionalParser(&deviceParser);
}

DozOzeConnection::~DozOzeConnection() = default;

bool DozOzeConnection::pass() {
    bool stop = false;
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        // The sensor's latest sentences come in; the set taken last pass goes
        // back (emptied once it was sent).
        std::swap(taken, state->sentences);
        state->connected = socket != nullptr;
        stop = state->stop;
        bool handed = false;
        for (int i = 0; i < ISensorData::TYPE_COUNT; ++i) {
            if (!table->updated[i]) continue;
            std::swap(table->records[i], state->data->records[i]);
            state->data->refused[i] = table->refused[i];
            table->updated[i] = false;
            state->data->updated[i] = true;
            handed = true;
        }
        if (handed && plausibleQnh(deviceParser.qnh)) state->qnh = deviceParser.qnh;
    }
    const double now = link.secs();
    if (socket) {
        std::string joined;
        for (std::string& text : *taken) {
            joined += text;
            text.clear();
        }
        if (!joined.empty())
            socket->send(reinterpret_cast<const unsigned char*>(joined.data()), static_cast<unsigned>(joined.size()));
        const int count = socket->recv(buffer.data(), static_cast<unsigned>(buffer.size()));
        if (count > 0) {
            // Stamped after the read: bytes that came in while it waited are no older than its end, and
            // the silence counted from an earlier time would end before four seconds of it.
            feed(buffer.data(), static_cast<size_t>(count), link.secs());
        } else if (now - lastReceived > kSilenceSeconds) {
            socket.reset();
            lastAttempt = now;
        }
    } else if (!attempted || now - lastAttempt > kRetrySeconds) {
        tryConnect(now);
    }
    return stop;
}

void DozOzeConnection::tryConnect(double now) {
    attempted = true;
    std::list<IIPAddress*> addresses;
    for (const DozOzeAddress& a : link.addresses) addresses.push_back(new IPv4Address(a.host, a.port));
    socket.reset(link.connect ? link.connect(addresses, link.connectTimeoutMs) : nullptr);
    for (IIPAddress* a : addresses) delete a;
    // The last heading before the outage is no base for a rate on this connection.
    if (socket) restartRate();
    lastAttempt = now;
    lastReceived = now;
}

void DozOzeConnection::restartRate() {
    headingSeen = false;
    filterStarted = false;
}

void DozOzeConnection::feed(const unsigned char* bytes, size_t count, double now) {
    for (size_t i = 0; i < count; ++i) {
        if (!parser.doStep(static_cast<char>(bytes[i]))) continue;
        if (deviceParser.newSentence) {
            deviceParser.newSentence = false;
            deriveDeviceValues(now);
        } else {
            takeFix();
        }
    }
    lastReceived = now;
}

void DozOzeConnection::deriveDeviceValues(double now) {
    const uint32_t stamp = link.milliSecs();
    const DozOzeParser& p = deviceParser;
    const double heading = p.heading * kDegreesPerRadian;
    const double corrected = Angle0to360(Angle180(heading - headingAtFix) + trackAtFix);

    // Each record is written only from values it can hold: one the device
    // sent no number for keeps its last value (and is not handed over); one
    // no aircraft can have keeps it too, and the type reads as not available.
    const auto holds = [this](ISensorData::Type type, double value) {
        if (!isUsable(value)) return false;
        const bool good = gate.admit(type, value);
        refuse(type, !good);
        return good;
    };
    const auto accelerationHolds = [this](double value) {
        if (!isUsable(value)) return false;
        Acceleration_Data a(kGravity * value, -kGravity, 0.0);
        const bool good = gate.admit(a);
        refuse(ISensorData::ACCELERATION, !good);
        return good;
    };
    if (accelerationHolds(p.accelerationX)) {
        auto& a = slot<Acceleration_Data>(*table, ISensorData::ACCELERATION);
        a.x = kGravity * p.accelerationX;
        a.y = -kGravity;
        a.z = 0.0;
        a.timeStamp = stamp;
    }
    if (holds(ISensorData::AIR_SPEED, p.airspeed)) {
        auto& s = slot<AirSpeed_Data>(*table, ISensorData::AIR_SPEED);
        s.value = p.airspeed;
        s.timeStamp = stamp;
    }
    if (isUsable(corrected) && isUsable(p.pitch) && isUsable(p.roll) &&
        refuse(ISensorData::ATTITUDE, !gate.judge(ISensorData::ATTITUDE,
                                                  record_bounds::refusedAttitude(p.pitch, p.roll, corrected)))) {
        auto& a = slot<Attitude_Data>(*table, ISensorData::ATTITUDE);
        a.matrix = createYawMatrix(corrected * kRadiansPerDegree) * createPitchMatrix(p.pitch) * createRollMatrix(p.roll);
        a.reset = 0;
        a.timeStamp = stamp;
    }
    if (isUsable(corrected)) {
        auto& h = slot<Heading_Data>(*table, ISensorData::HEADING);
        h.value = corrected;
        h.timeStamp = stamp;
    }
    if (isUsable(heading)) {
        const double sinceHeading = now - previousHeadingTime;
        if (headingSeen && sinceHeading > kRateGapSeconds) restartRate();
        // The first heading only starts the rate: against the initial 0 it
        // would show a turn the aircraft never flew.
        if (headingSeen && sinceHeading > kMinimumStepSeconds) {
            const double raw = Angle180(heading - previousHeading) / sinceHeading;
            if (!filterStarted) {
                filterStarted = true;
                turnRate = raw;
                filterTime = now;
            } else if (now - filterTime > kMinimumStepSeconds) {
                const double w = std::exp(-kTurnRateDecay * (now - filterTime));
                turnRate = raw * (1.0 - w) + turnRate * w;
                filterTime = now;
            }
        }
        auto& t = slot<TurnRate_Data>(*table, ISensorData::TURN_RATE);
        t.value = turnRate;
        t.timeStamp = stamp;
    }
    if (holds(ISensorData::VERTICAL_SPEED, p.verticalSpeed)) {
        auto& v = slot<VerticalSpeed_Data>(*table, ISensorData::VERTICAL_SPEED);
        v.value = p.verticalSpeed;
        v.timeStamp = stamp;
    }
    const double pressure = p.qnh > kLowestQnh ? calcPressureFromAltitude(p.altitude, p.qnh) : -300.0;
    // A QNH field without a number is no "no reading" (0): the last pressure
    // stays. So it does beyond the formula's range (0 above its ceiling,
    // infinite far below sea level).
    if (isUsable(p.qnh) && isUsable(pressure) && (pressure > 0.0 || pressure == -300.0)) {
        auto& o = slot<Pressure_Data>(*table, ISensorData::PRESSURE_OUTSIDE);
        o.value = pressure;
        o.timeStamp = stamp;
    }
    if (isUsable(heading)) {
        previousHeading = heading;
        previousHeadingTime = now;
        headingSeen = true;
    }
}

bool DozOzeConnection::refuse(ISensorData::Type type, bool refused) {
    // Handed over, so the sensor learns at once that the value is gone.
    if (refused) table->updated[type] = true;
    table->refused[type] = refused;
    return !refused;
}

void DozOzeConnection::takeFix() {
    const GPS_Data fix = parser.getGPSData();
    slot<GPS_Data>(*table, ISensorData::GPS) = fix;
    // A value the parser marks not available (a speed, position or altitude no aircraft can have) keeps the
    // record's last value and reads as not available, instead of being handed on as live.
    if (refuse(ISensorData::GROUND_SPEED, !fix.speedAvailable)) {
        auto& speed = slot<GroundSpeed_Data>(*table, ISensorData::GROUND_SPEED);
        speed.value = fix.groundSpeed;
        speed.timeStamp = fix.timeStamp;
    }
    if (refuse(ISensorData::POSITION, !fix.positionAvailable)) {
        auto& position = slot<Position_Data>(*table, ISensorData::POSITION);
        position.longitude = fix.longitude;
        position.latitude = fix.latitude;
        position.timeStamp = fix.timeStamp;
    }
    if (refuse(ISensorData::ALTITUDE, !fix.altitudeAvailable)) {
        auto& altitude = slot<Altitude_Data>(*table, ISensorData::ALTITUDE);
        altitude.value = fix.altitude;
        altitude.timeStamp = fix.timeStamp;
    }
    headingAtFix = previousHeading;
    trackAtFix = fix.groundTrack;
}

void DozOzeConnectMain(DozOzeConnectState* state) {
    DozOzeConnection connection(state);
    for (;;) {
        const bool stop = connection.pass();
        if (state->link.passSleep) state->link.passSleep();
        if (stop) return;
    }
}
