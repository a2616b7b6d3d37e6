#include "fusion/SensorFusionClient.h"

#include "fusion/BoxFrames.h"

#include <iostream>
#include <string_view>

#include "sensors/AOneValueData.h"
#include "sensors/EngineDecoders.h"
#include "sensors/Engine_Data.h"
#include "util/airData.h"
#include "util/units.h"

namespace {

constexpr const char* kClientName = "SensorFusionClient";
constexpr const char* kAnnouncement = "Quarven-Veltrin";
constexpr unsigned int kAnnouncementSize = 512;
constexpr uint32_t kDiscoveryPollMs = 10;
constexpr int kHintMillis = 120000;
constexpr int kConnectedMillis = 30000;

// Frame layout: "PREA" (4 bytes), the kind at 4, the payload, the checksum
// and "POST" (5 bytes) at the end.
constexpr size_t kTrailer = 5;
constexpr size_t kShortestStatus = 35;
constexpr size_t kFirstWarningPair = 35;

}  // namespace

SensorFusionClient::SensorFusionClient(BoxLinkEnvironment environment, const std::string& address, int commandPort,
                                       int dataPort, int discoveryPort, double discoverySeconds)
    : env(std::move(environment)), data(kClientName, dataPort, env, address) {
    warnings.fill(ISensor::MAYBE_WRONG);
    checkBoxAddress(address);
    if (discoveryPort >= 0 && discoveryPort < 65536) discover(discoveryPort, discoverySeconds);
    commands.reset(new BoxCommandChannel(env.makeCommandLink(), data.getBoxAddress(), commandPort));
}

SensorFusionClient::~SensorFusionClient() {
    // The channel unregisters and waits for the frame to leave before its thread stops.
    commands.reset();
}

void SensorFusionClient::discover(int discoveryPort, double seconds) {
    const double start = env.secs();
    std::unique_ptr<IDatagramPort> socket = env.makeDatagramPort(env.bindAddress);
    if (!socket->bind(discoveryPort)) {
        env.log(std::string(kClientName) + ": no discovery: UDP port " + std::to_string(discoveryPort) +
                " cannot be bound; the box is looked for at " + data.getBoxAddress() + ".\n");
        return;
    }
    unsigned char announcement[kAnnouncementSize];
    while (env.secs() - start < seconds) {
        std::string sender;
        const int length = socket->receive(announcement, kAnnouncementSize, sender);
        const std::string_view text(reinterpret_cast<const char*>(announcement), length > 0 ? length : 0);
        if (text.find(kAnnouncement) != std::string_view::npos) {
            data.setBoxAddress(sender);
            env.log(std::string(kClientName) + ": the Veltrin announced itself at " + sender + ".\n");
            env.message(secondMessageKey(),
                        "Hint: Enter " + sender + " in your browsers address line for Veltrin configuration.", 1,
                        kHintMillis);
            return;
        }
        env.sleepMs(kDiscoveryPollMs);
    }
}

ISensorData* SensorFusionClient::getData(ISensorData::Type type) {
    const unsigned index = static_cast<unsigned>(type);
    return index < records.size() ? records[index].get() : nullptr;
}

bool SensorFusionClient::isDataTypeSupported(ISensorData::Type type) { return getData(type) != nullptr; }

ISensor::WarningLevel SensorFusionClient::getWarning(ISensorData::Type type) {
    const unsigned index = static_cast<unsigned>(type);
    if (index >= warnings.size() || refusedTypes[index]) return ISensor::WRONG;
    // A level beyond the known ones is taken as the worst.
    return warnings[index] >= ISensor::WRONG ? ISensor::WRONG : static_cast<ISensor::WarningLevel>(warnings[index]);
}

ISensorData* SensorFusionClient::get(ISensorData::Type type) {
    const unsigned index = static_cast<unsigned>(type);
    if (index >= records.size()) return nullptr;
    if (!records[index]) {
        records[index].reset(env.createRecord(type));
        if (records[index]) supportedTypes.push_back(type);
    }
    return records[index].get();
}

bool SensorFusionClient::Update(std::string& message, int& displayTimeMs, bool& warning) {
    message.clear();
    displayTimeMs = 0;
    warning = false;
    const double now = env.secs();
    if (!data.poll(now)) return false;

    std::vector<FusionProtocolParser::Frame>& frames = data.frames();
    if (!frames.empty()) {
        if (disconnected) {
            setFallbackSpeed(fallbackSpeed);
            env.message(messageKey(),
                        "External Veltrin connected.\nHint: Calibrate for the installation error (difference of "
                        "the aircraft vs Veltrin orientation).",
                        0, kConnectedMillis);
        }
        disconnected = false;
        lastDataTime = now;
    } else if (now - lastDataTime > SILENCE_SECONDS && !disconnected) {
        disconnected = true;
        env.message(messageKey(), "\nWarning: External Veltrin disconnected.\n", 3, -1);
        details = "External Veltrin: DISCONNECTED\n";
        warnings.fill(ISensor::WRONG);
    }

    bool recordArrived = false;
    for (const FusionProtocolParser::Frame& frame : frames)
        if (apply(frame, message, displayTimeMs, warning)) recordArrived = true;
    data.clearFrames();
    commands->discardReceived();
    return recordArrived;
}

bool SensorFusionClient::apply(const std::vector<unsigned char>& frame, std::string& message, int& displayTimeMs,
                               bool& warning) {
    const size_t length = frame.size();
    if (length < 10) return false;
    switch (frame[4]) {
    case STATUS:
        applyStatus(frame);
        return false;
    case RECORD:
        return applyRecord(frame);
    case DETAILS: {
        PackedReader in = boxFrameReader(frame, 5);
        const uint32_t textLength = in.u32();
        if (in.ok() && textLength <= length - 9)
            details = "External Veltrin:\n" + std::string(reinterpret_cast<const char*>(frame.data()) + 9, textLength);
        return false;
    }
    case MESSAGE: {
        if (length <= 13) return false;
        PackedReader in = boxFrameReader(frame, 5);
        warning = in.flag();
        displayTimeMs = in.i32();
        const uint32_t textLength = in.u32();
        message = textLength <= length - 14
                      ? std::string(reinterpret_cast<const char*>(frame.data()) + 14, textLength)
                      : std::string();
        return false;
    }
    default:
        return false;
    }
}

void SensorFusionClient::applyStatus(const std::vector<unsigned char>& frame) {
    const size_t length = frame.size();
    if (length < kShortestStatus) return;
    PackedReader in = boxFrameReader(frame, 5);
    gyroCalibrationDone = in.flag();
    calibrationVersion = in.u8();
    in.skip(4);
    installation.X = in.f64();
    installation.Y = in.f64();
    installation.Z = in.f64();
    // The pairs end where the checksum begins.
    const size_t pairs = length >= 42 ? (length - 40) / 2 : 0;
    for (size_t i = 0; i < pairs; ++i) {
        const unsigned char type = frame[kFirstWarningPair + 2 * i];
        if (type < ISensorData::TYPE_COUNT) warnings[type] = frame[kFirstWarningPair + 2 * i + 1];
    }
}

bool SensorFusionClient::applyRecord(const std::vector<unsigned char>& frame) {
    const size_t length = frame.size();
    if (length < 6 + kTrailer) return false;
    const unsigned char type = frame[5];
    if (type >= ISensorData::TYPE_COUNT) return false;
    // A form shorter than the record's is refused and the record keeps its
    // values; a type seen only in refused forms is not listed as supported.
    bool made = false, outOfBounds = false;
    ISensorData* record = readBoxRecord(records[type], static_cast<ISensorData::Type>(type), frame.data() + 6,
                                        static_cast<int>(length - 6 - kTrailer), env.createRecord, made, &outOfBounds);
    // The last good values stay, but no gauge may show them as live until the
    // next good record of the type: the box's own level would say they are.
    if (outOfBounds) refusedTypes[type] = true;
    if (!record) return false;
    refusedTypes[type] = false;
    if (made) supportedTypes.push_back(static_cast<ISensorData::Type>(type));
    anyRecord = true;
    if (type == ISensorData::ENGINE) processEngineData(dynamic_cast<Engine_Data*>(record));
    return true;
}

void SensorFusionClient::processEngineData(Engine_Data* engine) {
    PitotStaticQuantities quantities;
    if (!engine || !getPitotStaticQuantities(quantities, engine->data.get(), engine->size)) {
        std::cerr << "Bad engine data format." << std::endl;
        return;
    }
    const uint32_t stamp = static_cast<uint32_t>(static_cast<uint64_t>(env.secs() * 1000.0));
    const struct {
        ISensorData::Type type;
        double value;
    } derived[] = {
        {ISensorData::AIR_SPEED,
         calcIndicatedAirspeed(quantities.totalPressure, quantities.staticPressure) / kMetresPerSecondPerKnot},
        {ISensorData::TEMPERATURE_OUTSIDE, quantities.outsideAirTemperature},
        {ISensorData::PRESSURE_OUTSIDE, quantities.staticPressure},
    };
    for (const auto& d : derived) {
        auto* record = dynamic_cast<AOneValueData*>(get(d.type));
        if (!record) continue;
        record->value = d.value;
        record->timeStamp = stamp;
    }
}
