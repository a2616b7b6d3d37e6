#include "sensors/links/GDL90Sensor.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "sensors/manager/ISensorFactory.h"
#include "sensors/manager/ISensorManagerHost.h"
#include "sensors/manager/SensorManager.h"
#include "sensors/Position_Data.h"
#include "sensors/Traffic_Data.h"
#include "sensors/manager/TrafficWarning.h"
#include "sensors/UATUplink_Data.h"
#include "sensors/gdl90/GDL90FrameWriter.h"
#include "sensors/links/GDL90CalibrationDialog.h"
#include "sensors/gdl90/GDL90Parser.h"
#include "sensors/gdl90/TalosAccMessage.h"
#include "sensors/gdl90/TalosAoAMessage.h"
#include "sensors/gdl90/TalosAttitudeMessage.h"
#include "sensors/gdl90/TalosCompassMessage.h"
#include "sensors/gdl90/TalosGyroMessage.h"
#include "sensors/gdl90/TalosPressureMessage.h"
#include "sensors/gdl90/TalosTemperatureMessage.h"
#include "sensors/gdl90/TrafficGDL90Message.h"
#include "sensors/gdl90/UATUplinkGDL90Message.h"
#include "util/IPAddress.h"
#include "util/SocketSupport.h"
#include "util/RS232.h"
#include "util/TCPSocket.h"
#include "util/UDPSocket.h"
#include "util/angles.h"
#include "util/mathUtils.h"
#include "util/timing.h"
#include "util/units.h"
#include "util/utf8.h"

namespace {

// Angular low-pass step in degrees that takes the short way across +-180.
double filter_iir_m180_p180(double newValue, double previous) {
    const double a = std::fmod(newValue, 360.0);
    if (!std::isfinite(a) || !std::isfinite(previous)) return a;
    previous = a + Angle180(previous - a); // the whole turns of 360 in one step
    double r = 0.3 * a + 0.7 * previous;
    while (r < -180.0) r += 360.0;
    while (r > 180.0) r -= 360.0;
    return r;
}

template <class T>
void blend(T& newValue, T oldValue) {
    newValue = static_cast<T>(0.3 * newValue + 0.7 * oldValue);
}

void smoothTalos(IGDL90Message* fresh, const IGDL90Message* old) {
    switch (fresh->getType()) {
    case IGDL90Message::TALOS_PRESSURE: {
        auto* n = static_cast<TalosPressureMessage*>(fresh);
        auto* o = static_cast<const TalosPressureMessage*>(old);
        blend(n->staticPressure, o->staticPressure);
        blend(n->pitotPressure, o->pitotPressure);
        blend(n->airspeed, o->airspeed);
        break;
    }
    case IGDL90Message::TALOS_GYRO: {
        auto* n = static_cast<TalosGyroMessage*>(fresh);
        auto* o = static_cast<const TalosGyroMessage*>(old);
        blend(n->gyroX, o->gyroX);
        blend(n->gyroY, o->gyroY);
        blend(n->gyroZ, o->gyroZ);
        break;
    }
    case IGDL90Message::TALOS_ACC: {
        auto* n = static_cast<TalosAccMessage*>(fresh);
        auto* o = static_cast<const TalosAccMessage*>(old);
        blend(n->accX, o->accX);
        blend(n->accY, o->accY);
        blend(n->accZ, o->accZ);
        break;
    }
    case IGDL90Message::TALOS_TEMPERATURE:
        blend(static_cast<TalosTemperatureMessage*>(fresh)->temperature,
              static_cast<const TalosTemperatureMessage*>(old)->temperature);
        break;
    case IGDL90Message::TALOS_AOA: {
        auto* n = static_cast<TalosAoAMessage*>(fresh);
        auto* o = static_cast<const TalosAoAMessage*>(old);
        n->AoA = static_cast<float>(filter_iir_m180_p180(n->AoA, o->AoA));
        n->cleanAoA = static_cast<float>(filter_iir_m180_p180(n->cleanAoA, o->cleanAoA));
        n->dirtyAoA = static_cast<float>(filter_iir_m180_p180(n->dirtyAoA, o->dirtyAoA));
        break;
    }
    case IGDL90Message::TALOS_ATTITUDE: {
        auto* n = static_cast<TalosAttitudeMessage*>(fresh);
        auto* o = static_cast<const TalosAttitudeMessage*>(old);
        auto angular = [](float& v, float previous) {
            v = static_cast<float>(filter_iir_m180_p180(v * kDegreesPerRadian, previous * kDegreesPerRadian) /
                                   kDegreesPerRadian);
        };
        angular(n->roll, o->roll);
        angular(n->pitch, o->pitch);
        angular(n->yaw, o->yaw);
        break;
    }
    case IGDL90Message::TALOS_COMPASS: {
        auto* n = static_cast<TalosCompassMessage*>(fresh);
        auto* o = static_cast<const TalosCompassMessage*>(old);
        n->heading = static_cast<float>(Angle0to360(filter_iir_m180_p180(n->heading, o->heading)));
        n->trueHeading = static_cast<float>(Angle0to360(filter_iir_m180_p180(n->trueHeading, o->trueHeading)));
        break;
    }
    default: break;
    }
}

bool isTalosType(int type) { return type >= IGDL90Message::TALOS_PRESSURE && type <= IGDL90Message::TALOS_COMPASS; }

} // namespace

// ---- Low-pass filter ----

GDL90LowPass::GDL90LowPass(double timeConstant) : rate(std::log(10.0) / timeConstant) {}

const double* GDL90LowPass::step3(double x, double y, double z, double now) {
    if (!initialised) {
        value[0] = x;
        value[1] = y;
        value[2] = z;
        time = now;
        initialised = true;
    } else if (now - time > 0.001) {
        const double a = std::exp(-(now - time) * rate);
        value[0] = x * (1.0 - a) + value[0] * a;
        value[1] = y * (1.0 - a) + value[1] * a;
        value[2] = z * (1.0 - a) + value[2] * a;
        time = now;
    }
    return value;
}

// ---- Construction ----

GDL90Sensor::GDL90Sensor(Source source, ISensorFactory* factory, SensorManager* sensorManager,
                         Flavor flavor)
    : GDL90Sensor(std::move(source), factory, sensorManager, flavor, Environment::standalone()) {}

GDL90Sensor::GDL90Sensor(Source source, ISensorFactory* factory, SensorManager* sensorManager,
                         Flavor flavor, Environment environment)
    // Only a Levil device sends the sentences on; the log names what went out.
    : ASensorWithAutopilot(factory, "\r\n", -1.0,
                           AutopilotEnvironment{environment.autopilot, environment.secs,
                                                flavor == LEVIL ? environment.log : nullptr}),
      flavor(flavor),
      env(std::move(environment)),
      sensorManager(sensorManager),
      lastMagneticHeading(std::numeric_limits<float>::quiet_NaN()),
      lastTrueHeading(std::numeric_limits<float>::quiet_NaN()),
      lastGroundTrack(std::numeric_limits<float>::quiet_NaN()) {
    openEndpoints(source);
    receiveBuffer.resize(RECEIVE_BUFFER_SIZE);
    lastReceiveTime = env.secs() - CONNECTION_TIMEOUT;
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
        const auto type = static_cast<ISensorData::Type>(t);
        if (factory && factory->isDataTypeSupported(type) && sensorManager)
            records[t].reset(sensorManager->createSensorData(type));
        warnings[t] = WRONG;
    }
    for (size_t i = 0; i < endpoints.size(); ++i) parsers.emplace_back(new GDL90Parser());
    refusalLogged.assign(endpoints.size(), false);
    uncheckedLinks.assign(endpoints.size(), UncheckedLink());
    linkNames.resize(endpoints.size());
    for (size_t i = 0; i < endpoints.size(); ++i)
        linkNames[i] = source.useSerial ? "serial line " + source.deviceNode
                                        : (i == 2 ? "TCP port " : "UDP port ") + std::to_string(getLocalPort(int(i)));
    buildCalibrationDialog();
}

// ---- Calibration ----

void GDL90Sensor::buildCalibrationDialog() {
    calibration.reset();
    ISensorManagerHost* host = sensorManager ? sensorManager->getHost() : nullptr;
    if (!host || !host->getAppContext()) return;
    const auto variant = flavor == TALOS   ? GDL90CalibrationDialog::TALOS
                         : flavor == LEVIL ? GDL90CalibrationDialog::LEVIL
                                           : GDL90CalibrationDialog::STANDARD;
    calibration.reset(new GDL90CalibrationDialog(host, {&rollOffset, &pitchOffset, &altitudeInterpretation}, variant,
                                                 env.log));
    if (!calibration->isBuilt()) calibration.reset();
}

bool GDL90Sensor::OnCalibrate() {
    if (!connected) {
        if (env.errorBox) env.errorBox(L"Error: GDL90 interface in use but no GDL90 device connected.");
        return true;
    }
    if (!calibration) return true;
    calibration->run();
    // A screen change inside the loop: the dialog could not be rebuilt while it ran.
    if (calibrationRebuildPending) {
        calibrationRebuildPending = false;
        buildCalibrationDialog();
    }
    return true;
}

void GDL90Sensor::OnScreenChanged() {
    if (calibration && calibration->isRunning()) calibrationRebuildPending = true;
    else buildCalibrationDialog();
}

void GDL90Sensor::openEndpoints(const Source& source) {
    if (source.useSerial) {
        auto* line = new RS232();
        endpoints.emplace_back(line);
        if (!line->open(source.baudRate, source.deviceNode, false, false))
            if (env.errorBox) env.errorBox(L"Error while opening the device node.");
        return;
    }
    auto* main = new IPv6UDPSocket();
    main->setIPv4ReceptionEnabled(true);
    endpoints.emplace_back(main);
    bindReceiver(*main, "UDP", source.port, true);
    if (flavor == TALOS) {
        auto* second = new IPv6UDPSocket();
        second->setIPv4ReceptionEnabled(true);
        endpoints.emplace_back(second);
        bindReceiver(*second, "UDP", env.talosUdpPort, true);
        endpoints.emplace_back(nullptr); // the TCP client, once one connects
        talosListener.reset(new IPv4TCPSocket());
        if (bindReceiver(*talosListener, "TCP", env.talosTcpPort, false)) talosListener->listen(10);
    } else if (flavor == LEVIL) {
        autopilotOutput.reset(new IPv4UDPSocket());
        autopilotOutput->setUDPTarget(IPv4Address(env.levilAddress, env.levilPort));
    }
}

template <class Socket>
bool GDL90Sensor::anotherSocketHolds(uint16_t port) const {
    Socket probe;
    probe.setBindAddress(env.bindAddress);
    probe.setAddressReuse(false);
    return !probe.bind(port, false) && errno == EADDRINUSE;
}

template <class Socket>
bool GDL90Sensor::bindReceiver(Socket& socket, const char* protocol, uint16_t port, bool reusePort) {
    socket.setBindAddress(env.bindAddress);
    // With port reuse a second receiver on the port binds as well and each
    // datagram reaches only one of them: both would show a flight with gaps,
    // neither would say why. So the port must be free of every other socket.
    const bool taken = reusePort && port != 0 && anotherSocketHolds<Socket>(port);
    if (!taken && socket.bind(port, reusePort)) return true;
    const int err = taken ? EADDRINUSE : errno;
    // Said once: in the log now, and with every "Connection lost." after.
    const std::string where = std::string(protocol) + " port " + std::to_string(port);
    const std::string reason = err == EADDRINUSE ? where + " is already in use by another program"
                                                 : "cannot listen on " + where + ": " + std::strerror(err);
    if (openFailure.empty()) openFailure = convertUtf8ToWString(reason);
    if (env.log) env.log("GDL90: " + reason);
    return false;
}

GDL90Sensor::~GDL90Sensor() = default;

// ---- ISensor ----

std::string GDL90Sensor::getName() { return flavor == TALOS ? "Talos Zedozudi Device" : "GDL90 compatible device"; }

std::string GDL90Sensor::getSensorDetails() { return deviceDetails + (connected ? " connected" : " disconnected"); }

bool GDL90Sensor::lastTimeUpdated(ISensorData::Type type) {
    return type >= 0 && type < ISensorData::TYPE_COUNT && updated[type];
}

ISensorData* GDL90Sensor::getData(ISensorData::Type type) {
    return type >= 0 && type < ISensorData::TYPE_COUNT ? records[type].get() : nullptr;
}

bool GDL90Sensor::isDataTypeSupported(ISensorData::Type type) { return factory && factory->isDataTypeSupported(type); }

std::vector<ISensorData::Type> GDL90Sensor::getSupportedDataTypes() {
    return factory ? factory->getSupportedDataTypes() : std::vector<ISensorData::Type>();
}

ISensor::WarningLevel GDL90Sensor::getWarning(ISensorData::Type type) {
    if (!connected || type < 0 || type >= ISensorData::TYPE_COUNT) return WRONG;
    return warnings[type];
}

std::pair<std::string, uint16_t> GDL90Sensor::getLocalEndpoint(int slot) const {
    const ASocket* socket = nullptr;
    if (slot < 0)
        socket = talosListener.get();
    else if (static_cast<size_t>(slot) < endpoints.size())
        socket = dynamic_cast<const ASocket*>(endpoints[slot].get());
    return socket ? localEndpointOf(socket->getSocketHandle()) : std::pair<std::string, uint16_t>{};
}

// ---- Autopilot output ----

void GDL90Sensor::readAutopilotConfig() {
    if (flavor != LEVIL) {
        ASensorWithAutopilot::readAutopilotConfig();
        return;
    }
    for (int slot = 0; slot < SENTENCE_COUNT; ++slot) {
        sentenceSupported[slot] = slot == GPRMB;
        sentenceSettings[slot].enabled = slot == GPRMB;
        sentenceSettings[slot].sendPeriod = 1.0;
    }
}

void GDL90Sensor::handleAutopilotPackages() {
    // A Levil device on a serial line has no output socket.
    if (flavor != LEVIL || !autopilotOutput) return;
    const std::vector<uint8_t> frame = createLevilGDL90GPRMBMessage(0, sentences[GPRMB]);
    autopilotOutput->send(frame.data(), static_cast<unsigned>(frame.size()));
}

std::string GDL90Sensor::getAutopilotTarget() const {
    if (!autopilotOutput) return {};
    return env.levilAddress + ":" + std::to_string(env.levilPort);
}

// ---- Update ----

bool GDL90Sensor::Update() {
    const double now = env.secs();
    trafficOwnPosition = ownPositionForTraffic();
    for (bool& u : updated) u = false;
    if (auto* uplink = record<UATUplink_Data>(ISensorData::UAT_UPLINK)) uplink->deletePackages();

    bool received = false;
    for (size_t slot = 0; slot < endpoints.size(); ++slot)
        if (endpoints[slot] && readEndpoint(slot, now)) received = true;

    if (talosListener) acceptTalosClient();
    if (received) updateDataExceptTrafficAndUAT(now);

    // A sensor that never heard its device is lost from its first frame on.
    if (!everReceived || now - lastReceiveTime > CONNECTION_TIMEOUT) {
        connected = false;
        env.message(&connectionMessageOwner,
                    openFailure.empty() ? std::wstring(L"Connection lost.") : L"Connection lost: " + openFailure + L".",
                    3, -1);
    }
    updateAutopilotPackages();
    expireTraffic(now);
    return received;
}

bool GDL90Sensor::readEndpoint(size_t slot, double now) {
    bool received = false;
    // Bounded: what is left waits for the next frame.
    unsigned bytes = 0;
    for (unsigned reads = 0; reads < MAX_READS_PER_UPDATE && bytes < MAX_BYTES_PER_UPDATE; ++reads) {
        const int count = endpoints[slot]->recv(receiveBuffer.data(), RECEIVE_BUFFER_SIZE);
        if (count <= 0) break;
        bytes += static_cast<unsigned>(count);
        received = true;
        lastReceiveTime = now;
        everReceived = true;
        if (!connected) {
            env.message(&connectionMessageOwner, L"Connection established.", 0, 10000);
            connected = true;
        }
        GDL90Parser& parser = *parsers[slot];
        for (int i = 0; i < count; ++i)
            if (parser.parse(receiveBuffer[static_cast<size_t>(i)]) && !holdsBackUnchecked(slot))
                processReceivedGDL90Message(parser.createParsedMessage(), now);
        if (!refusalLogged[slot] && parser.getRefusedUncheckedCount() > 0) logUncheckedRefusal(slot);
    }
    return received;
}

bool GDL90Sensor::holdsBackUnchecked(size_t slot) {
    const GDL90Parser& parser = *parsers[slot];
    if (!parser.lastFrameWasUnchecked()) return false;
    UncheckedLink& link = uncheckedLinks[slot];
    const std::string_view message(reinterpret_cast<const char*>(parser.getLastMessage()),
                                   parser.getLastFrameSize() - GDL90Parser::FRAME_OVERHEAD);
    const uint64_t fingerprint = std::hash<std::string_view>{}(message);
    const auto last = link.lastFrameOfKind.find(parser.getLastFrameKind());
    const bool first = last == link.lastFrameOfKind.end();
    if (first) link.lastFrameOfKind.emplace(parser.getLastFrameKind(), fingerprint);
    else if (last->second != fingerprint) {
        // A sender without check sequences: its reports change, a damaged repeat does not.
        link.sendsNoSequences = true;
        last->second = fingerprint;
    }
    // A link that sends check sequences on any kind computes them: a frame without one from it cannot be
    // told from damage (a device that mixes loses those kinds, shown as no data, never a false bank).
    if (!first && link.sendsNoSequences && !parser.hasSentCheckSequences()) return false;
    ++heldUnchecked;
    if (parser.hasSentCheckSequences() && !link.heldLogged) {
        // Said once: a device that mixes otherwise shows no data without a reason anywhere.
        link.heldLogged = true;
        if (env.log)
            env.log("GDL90: frames without check sequence are held back on " + linkNames[slot] +
                    ": it sends check sequences, so one without cannot be told from damage");
    }
    return true;
}

void GDL90Sensor::logUncheckedRefusal(size_t slot) {
    refusalLogged[slot] = true;
    if (!env.log) return;
    const GDL90Parser& parser = *parsers[slot];
    char id[8];
    std::snprintf(id, sizeof(id), "0x%02X", parser.getLastRefusedId());
    const std::string frame = std::string("id ") + id + ", " + std::to_string(parser.getLastRefusedLength()) + " bytes";
    const std::string why = parser.getLastUncheckedRefusal() == GDL90Parser::UncheckedRefusal::CHECKING_INPUT
                                ? "it has sent this kind of message with a check sequence, so one without is damaged"
                                : "not of its message's length";
    env.log("GDL90: frame without check sequence refused on " + linkNames[slot] + " (" + frame + "): " + why +
            "; further ones are counted, not logged");
}

uint64_t GDL90Sensor::getRefusedUncheckedFrames() const {
    uint64_t refused = 0;
    for (const auto& parser : parsers) refused += parser->getRefusedUncheckedCount();
    return refused;
}

void GDL90Sensor::acceptTalosClient() {
    IPv4Address peer;
    IPv4TCPSocket* client = talosListener->accept(0, &peer);
    if (!client) return;
    if (endpoints[2] && env.log)
        env.log("GDL90: TCP client " + peer.getAddressAsString() + " replaces the current connection");
    endpoints[2].reset(client);
    parsers[2].reset(new GDL90Parser());
    refusalLogged[2] = false;
    uncheckedLinks[2] = UncheckedLink();
    linkNames[2] = "TCP port " + std::to_string(getLocalPort(2)) + " (client " + peer.getAddressAsString() + ")";
}

void GDL90Sensor::expireTraffic(double now) {
    for (auto it = trafficSeen.begin(); it != trafficSeen.end();) {
        const uint32_t key = it->first;
        const bool expired = now - it->second.lastSeen > TRAFFIC_TIMEOUT;
        ++it; // before forgetTraffic erases the entry
        if (expired) forgetTraffic(key);
    }
}

void GDL90Sensor::forgetTraffic(uint32_t key) {
    auto seen = trafficSeen.find(key);
    if (seen == trafficSeen.end()) return;
    trafficByRange.erase(seen->second.byRange);
    trafficSeen.erase(seen);
    if (auto* traffic = record<Traffic_Data>(ISensorData::TRAFFIC)) traffic->traffic.erase(key);
}

std::optional<ChartPosition> GDL90Sensor::ownPositionForTraffic() {
    // The position the traffic warning measures from, else this receiver's own.
    ISensor* source = sensorManager ? sensorManager->getDefaultSensor(ISensorData::POSITION) : nullptr;
    if (!source || source->getWarning(ISensorData::POSITION) == WRONG) source = this;
    if (source->getWarning(ISensorData::POSITION) == WRONG) return std::nullopt;
    const auto* position = dynamic_cast<const Position_Data*>(source->getData(ISensorData::POSITION));
    if (!position) return std::nullopt;
    return ChartPosition{position->longitude, position->latitude};
}

TrafficElement* GDL90Sensor::trafficTargetFor(uint32_t key, const TrafficElement& report, double now) {
    auto* traffic = record<Traffic_Data>(ISensorData::TRAFFIC);
    if (!traffic) return nullptr;
    // Without an own position every target ranks as far, and the targets
    // already kept stay.
    const double range = trafficOwnPosition ? TrafficWarning::rangeOf(report, *trafficOwnPosition)
                                            : std::numeric_limits<double>::max();
    auto seen = trafficSeen.find(key);
    if (seen == trafficSeen.end()) {
        if (trafficSeen.size() >= env.maxTrafficTargets) {
            // Full: a new target gets in only by being nearer than the farthest.
            if (trafficSeen.empty() || range >= std::prev(trafficByRange.end())->first) {
                ++droppedTrafficReports;
                return nullptr;
            }
            forgetTraffic(std::prev(trafficByRange.end())->second);
        }
        seen = trafficSeen.emplace(key, TrafficSeen{now, trafficByRange.emplace(range, key)}).first;
    } else {
        trafficByRange.erase(seen->second.byRange);
        seen->second = TrafficSeen{now, trafficByRange.emplace(range, key)};
    }
    std::unique_ptr<TrafficElement>& slot = traffic->traffic[key];
    if (!slot) slot.reset(new TrafficElement());
    return slot.get();
}

// ---- Messages ----

void GDL90Sensor::processReceivedGDL90Message(IGDL90Message* message, double now) {
    std::unique_ptr<IGDL90Message> owned(message);
    if (!message) return;
    const int type = message->getType();
    if (type < 0 || type >= IGDL90Message::TYPE_COUNT) return;
    if (type == IGDL90Message::TRAFFIC) {
        processTraffic(message, now);
        return;
    }
    if (type == IGDL90Message::UAT_UPLINK) {
        auto* uplinkMessage = static_cast<UATUplinkGDL90Message*>(message);
        if (auto* uplink = record<UATUplink_Data>(ISensorData::UAT_UPLINK)) {
            std::vector<unsigned char> payload(std::move(uplinkMessage->payload));
            payload.resize(uplinkMessage->payloadLength);
            uplink->packages.emplace_back(std::move(payload));
            setRecord(ISensorData::UAT_UPLINK);
        }
        return;
    }
    if (!message->isValidMsg()) return;
    storeMessage(owned.release(), now);
}

void GDL90Sensor::storeMessage(IGDL90Message* message, double now) {
    std::unique_ptr<IGDL90Message> fresh(message);
    const int t = message->getType();
    std::unique_ptr<IGDL90Message>& kept = latestMessages[t];
    if (isTalosType(t) && kept) {
        const bool stale = now - messageTimes[t] > gdl90PacketTimeout[t] / 2.0;
        if (!stale && !(message->getTimeStampIfAvail() > kept->getTimeStampIfAvail())) return;
        smoothTalos(message, kept.get());
    }
    kept = std::move(fresh);
    messageTimes[t] = now;
}

void GDL90Sensor::processTraffic(IGDL90Message* message, double now) {
    const auto* report = static_cast<const TrafficGDL90Message*>(message);
    const uint32_t key = (static_cast<uint32_t>(report->addressType) << 24) | (report->address & 0xFFFFFFu);
    TrafficElement fresh;
    fresh.icaoAddress = report->address & 0xFFFFFFu;
    if (report->posAvail) {
        fresh.longitude = Angle0to360(report->pos.longitude);
        fresh.latitude = Latitudinize(report->pos.latitude);
    } else {
        fresh.longitude = -360.0;
        fresh.latitude = -360.0;
    }
    const int32_t unknown = TrafficElement::invalidInt;
    fresh.altitude = report->altitudeValid ? static_cast<int32_t>(std::lround(report->pressureAltitude / kMetresPerFoot))
                                           : unknown;
    fresh.velocity = report->velocityAvailable ? static_cast<int32_t>(std::lround(report->velocity)) : unknown;
    fresh.climbRate = report->verticalSpeedAvailable
                          ? static_cast<int32_t>(std::lround(report->verticalSpeed * 60.0 / kMetresPerFoot))
                          : unknown;
    fresh.squawk = 0;
    const int nacp = report->navigationAccuracyCategoryPosition;
    fresh.capabilityIndex = (nacp >= 13 && nacp <= 15) ? nacp - 5 : 100000;
    fresh.track = static_cast<float>(report->track);
    fresh.name = report->callSign;

    TrafficElement* target = trafficTargetFor(key, fresh, now);
    if (!target) return;
    *target = std::move(fresh);
    setRecord(ISensorData::TRAFFIC);
}

IGDL90Message* GDL90Sensor::getMsgIfValid(unsigned type, double now) {
    if (type >= static_cast<unsigned>(IGDL90Message::TYPE_COUNT) || !latestMessages[type]) return nullptr;
    return now - messageTimes[type] < gdl90PacketTimeout[type] ? latestMessages[type].get() : nullptr;
}

// ---- Records ----

void GDL90Sensor::setRecord(ISensorData::Type type) {
    warnings[type] = GOOD;
    updated[type] = true;
}

void GDL90Sensor::degradeRecord(ISensorData::Type type) {
    if (warnings[type] == GOOD) warnings[type] = MAYBE_WRONG;
}

void GDL90Sensor::markNoValue(ISensorData::Type type) { warnings[type] = WRONG; }
