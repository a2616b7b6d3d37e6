#include "sensors/links/FlightGearData.h"

#include <cstring>

namespace {

// The datagram's fields in order: doubles, then the six ints, then doubles.
template <class Visit>
void visitFields(FlightGearData& d, Visit&& visit) {
    double* leading[] = {&d.pitch, &d.heading, &d.roll, &d.rotationRates[0], &d.rotationRates[1],
                         &d.rotationRates[2], &d.acceleration[0], &d.acceleration[1], &d.acceleration[2],
                         &d.groundTrack, &d.groundSpeed, &d.altitude, &d.latitude, &d.longitude,
                         &d.verticalSpeed, &d.outsideTemperature};
    int32_t* ints[] = {&d.hour, &d.minute, &d.second, &d.day, &d.month, &d.year};
    double* trailing[] = {&d.outsidePressure, &d.indicatedAirspeed};
    size_t offset = 0;
    for (double* v : leading) offset = visit(v, offset);
    for (int32_t* v : ints) offset = visit(v, offset);
    for (double* v : trailing) offset = visit(v, offset);
}

template <class T>
size_t readBigEndian(const uint8_t* bytes, size_t offset, T* value) {
    uint64_t word = 0;
    for (size_t i = 0; i < sizeof(T); ++i) word = word << 8 | bytes[offset + i];
    if constexpr (sizeof(T) == 8) {
        std::memcpy(value, &word, 8);
    } else {
        const uint32_t narrow = static_cast<uint32_t>(word);
        std::memcpy(value, &narrow, 4);
    }
    return offset + sizeof(T);
}

template <class T>
size_t writeBigEndian(uint8_t* bytes, size_t offset, const T* value) {
    uint64_t word = 0;
    if constexpr (sizeof(T) == 8) {
        std::memcpy(&word, value, 8);
    } else {
        uint32_t narrow;
        std::memcpy(&narrow, value, 4);
        word = narrow;
    }
    for (size_t i = 0; i < sizeof(T); ++i) bytes[offset + i] = static_cast<uint8_t>(word >> (8 * (sizeof(T) - 1 - i)));
    return offset + sizeof(T);
}

} // namespace

FlightGearData FlightGearData::decode(const uint8_t* datagram) {
    FlightGearData d;
    visitFields(d, [datagram](auto* value, size_t offset) { return readBigEndian(datagram, offset, value); });
    return d;
}

void FlightGearData::encode(uint8_t* datagram) const {
    FlightGearData copy = *this;
    visitFields(copy, [datagram](auto* value, size_t offset) { return writeBigEndian(datagram, offset, value); });
}
