#include "fusion/RadioClient.h"

#include "fusion/BoxFrames.h"

#include <cstdio>

#include "sensors/LocGs_Data.h"
#include "util/PackedWriter.h"

namespace {

constexpr const char* kClientName = "RadioClient";
// "PREA", the kind, then the payload; the checksum and "POST" end the frame.
constexpr size_t kRecordOverhead = 12;
constexpr size_t kTableHeader = 6;
constexpr size_t kTableBytesPerRadio = 17;

}  // namespace

RadioClient::RadioClient(BoxLinkEnvironment environment, const std::string& address, int commandPort, int dataPort)
    : env(std::move(environment)), data(kClientName, dataPort, env, address) {
    commands.reset(new BoxCommandChannel(env.makeCommandLink(), address, commandPort));
}

RadioClient::~RadioClient() {
    // The channel unregisters and waits for the frame to leave before its thread stops.
    commands.reset();
}

void RadioClient::setIPAddress(const std::string& address) {
    commands->moveTo(address);
    data.setBoxAddress(address);
}

unsigned int RadioClient::getRadioCount() { return commands->isConnected() ? getTableSize() : 0; }

uint64_t RadioClient::getReceiverCapabilities(unsigned int radio) {
    return radio < radios.size() ? radios[radio].capabilities : 0;
}

IRadioManager::ReceiverCapability RadioClient::getUsedCapability(unsigned int radio) {
    return radio < radios.size() ? radios[radio].used : OFF;
}

uint64_t RadioClient::getUsedFrequency(unsigned int radio) {
    return radio < radios.size() ? radios[radio].frequency : 0;
}

ISensorData* RadioClient::getReceiverData(unsigned int radio, unsigned int) {
    return radio < radios.size() ? radios[radio].record.get() : nullptr;
}

void RadioClient::setUsedReceiverCapability(unsigned int radio, ReceiverCapability capability,
                                            unsigned long frequencyHz) {
    std::string payload(1, static_cast<char>(RECEIVER_CHOICE));
    PackedWriter out(payload);
    out.u8(static_cast<uint8_t>(radio));
    out.u8(static_cast<uint8_t>(capability));
    out.u64(frequencyHz);
    commands->send(boxFrame(payload), false);
    std::printf("Send caps: radioIndex: %i, cap: %i, frequency: %li\n", static_cast<int>(radio),
                static_cast<int>(capability), static_cast<long>(frequencyHz));
}

void RadioClient::reallocRadios(unsigned int count) {
    const size_t kept = radios.size();
    radios.resize(count);
    const double now = env.secs();
    for (size_t i = kept; i < radios.size(); ++i) radios[i].arrival = now;
}

void RadioClient::Update() {
    const double now = env.secs();
    if (!data.poll(now)) return;
    for (const FusionProtocolParser::Frame& frame : data.frames()) {
        if (frame.size() < 10) continue;
        if (frame[4] == RECEIVER_TABLE)
            applyTable(frame);
        else if (frame[4] == RECEIVER_RECORD)
            applyRecord(frame, now);
    }
    data.clearFrames();
    for (Radio& radio : radios)
        if (radio.record && now - radio.arrival > RECORD_MAX_AGE) radio.record.reset();
    commands->discardReceived();
}

void RadioClient::applyTable(const std::vector<unsigned char>& frame) {
    const unsigned int count = frame[5];
    if (frame.size() < kTableBytesPerRadio * count + kTableHeader) return;
    if (count != radios.size()) reallocRadios(count);
    PackedReader capabilities = boxFrameReader(frame, kTableHeader);
    PackedReader used = boxFrameReader(frame, kTableHeader + 8 * count);
    PackedReader frequencies = boxFrameReader(frame, kTableHeader + 9 * count);
    for (Radio& radio : radios) {
        radio.capabilities = capabilities.u64();
        radio.used = static_cast<ReceiverCapability>(used.u8());
        radio.frequency = frequencies.u64();
    }
}

void RadioClient::applyRecord(const std::vector<unsigned char>& frame, double now) {
    if (frame.size() < kRecordOverhead) return;
    const unsigned int index = frame[5];
    const unsigned char type = frame[6];
    if (type >= ISensorData::TYPE_COUNT) return;
    if (index >= radios.size()) reallocRadios(index + 1);
    Radio& radio = radios[index];
    if (radio.record && radio.record->getType() != type) radio.record.reset();
    // A form shorter than the record's is refused; the record keeps its values and its age.
    bool made = false;
    if (!readBoxRecord(radio.record, static_cast<ISensorData::Type>(type), frame.data() + 7,
                       static_cast<int>(frame.size() - kRecordOverhead), env.createRecord, made))
        return;
    radio.arrival = now;
    if (type != ISensorData::LOCALIZER && type != ISensorData::GLIDESLOPE) return;
    const auto* signal = dynamic_cast<const LocGs_Data*>(radio.record.get());
    if (!signal || signal->amplitude90Hz + signal->amplitude150Hz >= WEAK_SIGNAL) return;
    const bool localizer = type == ISensorData::LOCALIZER;
    env.message(localizer ? localizerMessageKey() : glideslopeMessageKey(),
                localizer ? "Bad LOC signal!" : "Bad GS signal!", 3, WEAK_SIGNAL_MILLIS);
}
