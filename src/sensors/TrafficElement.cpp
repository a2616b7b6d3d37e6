#include "sensors/TrafficElement.h"
#include "sensors/RecordText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "util/PackedReader.h"
#include "util/PackedWriter.h"

bool TrafficElement::hasPosition() const {
    return !(std::fabs(longitude + 360.0) < 1e-8 || std::fabs(latitude + 360.0) < 1e-8);
}

unsigned char* TrafficElement::serialize(uint8_t /*version*/, int* length) {
    PackedWriter out(block);
    out.u32(icaoAddress);
    out.f64(longitude);
    out.f64(latitude);
    out.i32(altitude);
    out.i32(velocity);
    out.i32(climbRate);
    out.i32(squawk);
    out.i32(capabilityIndex);
    out.f32(track);
    const size_t nameBytes = std::min<size_t>(name.size(), NAME_LENGTH);
    out.bytes(name.data(), nameBytes);
    out.zeros(NAME_LENGTH - nameBytes);
    if (length != nullptr) *length = BLOCK_LENGTH;
    return block;
}

int TrafficElement::deserialize(uint8_t /*version*/, const unsigned char* data, int length) {
    PackedReader in(data, length);
    if (!in.has(BLOCK_LENGTH)) {
        reportRefusedForm("Error: Wrong traffic format.\n");
        return static_cast<int>(in.remaining());
    }
    icaoAddress = in.u32();
    longitude = in.f64();
    latitude = in.f64();
    altitude = in.i32();
    velocity = in.i32();
    climbRate = in.i32();
    squawk = in.i32();
    capabilityIndex = in.i32();
    track = in.f32();
    const char* field = reinterpret_cast<const char*>(in.take(NAME_LENGTH));
    name.assign(field, std::find(field, field + NAME_LENGTH, '\0'));
    return BLOCK_LENGTH;
}

void TrafficElement::print() const {
    std::printf("-> name: %s, icaoAddress: %i, longitude: %f, latitude: %f, altitude: %i, velocity: %i, climbRate: %i, "
                "squawk: %i, capabilityIndex: %i\n",
                name.c_str(), static_cast<int>(icaoAddress), longitude, latitude, altitude, velocity, climbRate, squawk,
                capabilityIndex);
}
