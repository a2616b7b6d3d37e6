// One record per kind of flight data. Carriers (UDP forwarding, flight logs,
// the sensor box link) move a record as its type number beside its packed form.
#pragma once

#include <cstdint>

class ISensorData {
public:
    // Stored in configuration files and carried on the wire: never renumber. A fixed underlying type,
    // so that a number read from outside and found to be no known type is still a value the checks
    // may hold and compare (without it a number past the enumerators is undefined behaviour).
    enum Type : int {
        GPS = 0,
        ATTITUDE = 1,
        HEADING = 2,
        ACCELERATION = 3,
        POSITION = 4,
        ALTITUDE = 5,
        GROUND_SPEED = 6,
        VERTICAL_SPEED = 7,
        TURN_RATE = 8,
        AIR_SPEED = 9,
        PRESSURE_INSIDE = 10,
        PRESSURE_OUTSIDE = 11,
        TEMPERATURE_INSIDE = 12,
        TEMPERATURE_OUTSIDE = 13,
        RAW = 14,
        TRAFFIC = 15,
        LOCALIZER = 16,
        GLIDESLOPE = 17,
        UAT_UPLINK = 18,
        ANGLE_OF_ATTACK = 19,
        EXTENDED_HEADING = 20,
        ENGINE = 21,
        WIDEBAND = 22
    };
    static constexpr int TYPE_COUNT = 23;

    virtual int getType() const = 0;

    // Packs the record and stores the form's length through `length`. The bytes
    // belong to the record and stay valid until it is changed, packed again or
    // destroyed. A record too large for an int length gives null and length 0.
    virtual unsigned char* serialize(int* length) = 0;

    // Fills the record from a packed form of `length` bytes. A form that is
    // short, truncated or inconsistent is refused: the result is false and the
    // record keeps its previous values.
    virtual bool deserialize(const unsigned char* data, int length) = 0;

    // Diagnostic description on standard output.
    virtual void print() const = 0;

    virtual ~ISensorData() {}
};
