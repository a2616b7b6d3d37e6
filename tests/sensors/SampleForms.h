// Packed forms of every record type for tests: the length of the fixed
// forms, and valid forms with values other than the defaults.
#pragma once

#include "SensorTestSupport.h"

#include "sensors/Acceleration_Data.h"
#include "sensors/Attitude_Data.h"
#include "sensors/ExtendedHeading_Data.h"
#include "sensors/GPS_Data.h"
#include "sensors/Heading_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/Pressure_Data.h"
#include "sensors/Raw_Data.h"
#include "sensors/Temperature_Data.h"
#include "sensors/Traffic_Data.h"
#include "util/matrix.h"

// Length of the fixed forms; 0 for the variable ones.
inline const int kFixedLength[ISensorData::TYPE_COUNT] = {128, 80, 12, 28, 20, 12, 12, 12, 12, 12, 12, 12,
                                                          12,  12, 0,  0,  8,  8,  0,  13, 12, 0,  0};

// The form of a record whose values an aircraft can have (the links refuse
// others), varied by the seed; empty for the types without such values.
inline Bytes boundedSampleForm(int type, unsigned seed) {
    const double k = static_cast<double>(seed % 50);
    const uint32_t stamp = 1000u + seed;
    switch (type) {
    case ISensorData::GPS: {
        GPS_Data fix;
        fix.hour = 10;
        fix.minute = static_cast<int32_t>(seed % 60);
        fix.timeStamp = stamp;
        fix.latitude = 47.0 + k / 100.0;
        fix.longitude = 11.0 - k / 100.0;
        fix.altitude = 500.0 + k;
        fix.fixQuality = 1;
        fix.satellites = 9;
        fix.fixType = 3;
        fix.groundSpeed = 90.0 + k;
        fix.groundTrack = 270.0 - k;
        fix.positionAvailable = fix.altitudeAvailable = fix.speedAvailable = fix.groundTrackAvailable = 1;
        return packed(fix);
    }
    case ISensorData::ATTITUDE: {
        Attitude_Data a(createRollMatrix(k / 100.0));
        a.timeStamp = stamp;
        return packed(a);
    }
    case ISensorData::ACCELERATION: {
        Acceleration_Data a(0.1 * k, -9.81, 0.3);
        a.timeStamp = stamp;
        return packed(a);
    }
    case ISensorData::POSITION: {
        Position_Data p(11.0 + k / 10.0, 48.0 - k / 10.0, stamp);
        return packed(p);
    }
    case ISensorData::HEADING:
    case ISensorData::ALTITUDE:
    case ISensorData::GROUND_SPEED:
    case ISensorData::VERTICAL_SPEED:
    case ISensorData::TURN_RATE:
    case ISensorData::AIR_SPEED: {
        Heading_Data one(10.0 + k, stamp); // every one-value form is the same
        return packed(one);
    }
    case ISensorData::PRESSURE_INSIDE:
    case ISensorData::PRESSURE_OUTSIDE: {
        Pressure_Data p(950.0 + k, true, stamp);
        return packed(p);
    }
    case ISensorData::TEMPERATURE_INSIDE:
    case ISensorData::TEMPERATURE_OUTSIDE: {
        Temperature_Data t(15.0 + k / 10.0, true, stamp);
        return packed(t);
    }
    case ISensorData::EXTENDED_HEADING: {
        ExtendedHeading_Data h(static_cast<float>(100.0 + k), static_cast<float>(98.0 + k), stamp);
        return packed(h);
    }
    default: return Bytes();
    }
}

// A valid form with values other than the defaults; different seeds give different forms.
inline Bytes sampleForm(int type, unsigned seed) {
    const Bytes bounded = boundedSampleForm(type, seed);
    if (!bounded.empty()) return bounded;
    if (kFixedLength[type] > 0) return patternBytes(static_cast<size_t>(kFixedLength[type]), seed);
    switch (type) {
    case ISensorData::RAW: {
        Raw_Data raw;
        EXPECT_TRUE(unpack(raw.gps, patternBytes(128, seed)));
        raw.nmea = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A" + std::to_string(seed);
        raw.acc.set(0.1 * seed, -9.81, 0.3);
        raw.gyr.set(0.01, 0.02 * seed, 0.03);
        raw.mag.set(20.0, -4.0, 43.0 + seed);
        raw.accAvail = 1;
        raw.magAvail = 1;
        raw.m = Matrix3x3(0, 1, 0, -1, 0, 0, 0, 0, 1);
        raw.delta = Matrix3x3(1, 0, 0, 0, 0.99, -0.01 * seed, 0, 0.01, 0.99);
        raw.deltaT0 = 12.5;
        raw.deltaT1 = 12.5 + seed;
        return packed(raw);
    }
    case ISensorData::TRAFFIC: {
        Traffic_Data traffic;
        traffic.version = static_cast<uint8_t>(seed);
        for (uint32_t address : {0x3C4A6Fu + seed, 17u, 0x400000u}) {
            std::unique_ptr<TrafficElement> target(new TrafficElement());
            target->icaoAddress = address;
            target->name = "DEXY" + std::to_string(seed);
            target->longitude = 11.0 + seed;
            target->latitude = 48.0;
            target->altitude = 3500;
            target->track = 271.5f;
            traffic.traffic[address] = std::move(target);
        }
        return packed(traffic);
    }
    case ISensorData::UAT_UPLINK: {
        FormBuilder f;
        return f.u32(3).u32(5).append(patternBytes(5, seed)).u32(0).u32(432).append(patternBytes(432, seed + 1)).bytes;
    }
    case ISensorData::ENGINE: return patternBytes(70, seed);
    case ISensorData::WIDEBAND: {
        FormBuilder f;
        return f.u32(0xABCD0000u + seed).u32(2).u16(3).append(patternBytes(3, seed)).u16(300).append(patternBytes(300, seed)).bytes;
    }
    }
    ADD_FAILURE() << "no sample for type " << type;
    return Bytes();
}

