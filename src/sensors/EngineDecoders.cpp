#include "sensors/EngineDecoders.h"

#include <algorithm>

#include "util/PackedReader.h"
#include "util/DebugOutput.h"

const uint16_t p0hw0AnalogIndex2Offset[ANALOG_CHANNEL_COUNT] = {38, 40, 42, 44, 46, 48, 50, 52, 10, 12, 14, 16, 18};

static bool isKnownLayout(const unsigned char* buffer, uint16_t length) {
    return buffer != nullptr && length == ENGINE_BUFFER_LENGTH && buffer[0] == 0 && buffer[1] == 0;
}

// A reader positioned at the offset; only called for a known layout, and
// every offset used lies inside it.
static PackedReader at(const unsigned char* buffer, int offset) {
    PackedReader in(buffer, ENGINE_BUFFER_LENGTH);
    in.skip(static_cast<uint64_t>(offset));
    return in;
}

bool getCounterValue(uint32_t& value, const unsigned char* buffer, uint16_t length, uint8_t counter) {
    if (!isKnownLayout(buffer, length) || counter > 1) return false;
    value = at(buffer, counter == 0 ? 54 : 62).u32();
    return true;
}

bool getCounterRate(uint32_t& rate, const unsigned char* buffer, uint16_t length, uint8_t counter) {
    if (!isKnownLayout(buffer, length) || counter > 1) return false;
    rate = at(buffer, counter == 0 ? 58 : 66).u32();
    return true;
}

bool getRawAnalogValue(uint16_t& value, const unsigned char* buffer, uint16_t length, uint8_t channel) {
    if (!isKnownLayout(buffer, length) || channel >= ANALOG_CHANNEL_COUNT) return false;
    value = at(buffer, p0hw0AnalogIndex2Offset[channel]).u16();
    return true;
}

bool getAnalogValue(double& value, const unsigned char* buffer, uint16_t length, uint8_t channel, AnalogType type) {
    uint16_t raw = 0;
    if (!getRawAnalogValue(raw, buffer, length, channel)) return false;
    debugPrint("raw value %u: %u\n", unsigned(channel), unsigned(raw));
    const double volts = raw * 0.0008056640625; // 3.3 V over 12 bits
    switch (type) {
    case RESISTANCE: {
        const double r = raw == 0 ? 1.0 : raw;
        value = (4096.0 - r) * 497.0 / r;
        return true;
    }
    case VOLTAGE: value = volts * 3.676056338028169; return true;
    case VOLTAGE_FINE: value = volts; return true;
    case CURRENT: value = volts / 165.0 * 1000.0; return true;
    }
    return false;
}

bool getPitotStaticTemp(int16_t& temperature, const unsigned char* buffer, uint16_t length, uint8_t port) {
    if (!isKnownLayout(buffer, length) || port > 1) return false;
    temperature = static_cast<int16_t>(at(buffer, port == 0 ? 2 : 6).u16());
    return true;
}

bool getPitotStaticPressure(uint16_t& pressure, const unsigned char* buffer, uint16_t length, uint8_t port) {
    if (!isKnownLayout(buffer, length) || port > 1) return false;
    pressure = at(buffer, port == 0 ? 4 : 8).u16();
    return true;
}

bool getOAT(int16_t& temperature, const unsigned char* buffer, uint16_t length) {
    if (!isKnownLayout(buffer, length)) return false;
    temperature = static_cast<int16_t>(at(buffer, 20).u16());
    return true;
}

bool getThermocoupleInternalTemp(int16_t& temperature, const unsigned char* buffer, uint16_t length, uint8_t channel) {
    if (!isKnownLayout(buffer, length) || channel > 3) return false;
    temperature = static_cast<int16_t>(at(buffer, 22 + 4 * channel).u16());
    return true;
}

bool getThermocoupleExternalTemp(int16_t& temperature, const unsigned char* buffer, uint16_t length, uint8_t channel) {
    if (!isKnownLayout(buffer, length) || channel > 3) return false;
    temperature = static_cast<int16_t>(at(buffer, 24 + 4 * channel).u16());
    return true;
}

bool getPitotStaticQuantities(PitotStaticQuantities& quantities, const unsigned char* buffer, uint16_t length) {
    if (!isKnownLayout(buffer, length)) return false;
    const uint16_t p0 = at(buffer, 4).u16();
    const uint16_t p1 = at(buffer, 8).u16();
    const int16_t t = static_cast<int16_t>(at(buffer, 20).u16());
    quantities.staticPressure = std::min(p0, p1) / 10.0;
    quantities.totalPressure = std::max(p0, p1) / 10.0;
    quantities.outsideAirTemperature = t / 10.0;
    return true;
}

int getAnalogValueCount(const unsigned char* buffer, uint16_t length) {
    return isKnownLayout(buffer, length) ? ANALOG_CHANNEL_COUNT : 0;
}
