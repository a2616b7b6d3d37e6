// Packed forms of every record type for tests: the length of the fixed
// forms, and valid forms with values other than the defaults.
#pragma once

#include "SensorTestSupport.h"

#include "sensors/Raw_Data.h"
#include "sensors/Traffic_Data.h"
#include "util/matrix.h"

// Length of the fixed forms; 0 for the variable ones.
inline const int kFixedLength[ISensorData::TYPE_COUNT] = {128, 80, 12, 28, 20, 12, 12, 12, 12, 12, 12, 12,
                                                          12,  12, 0,  0,  8,  8,  0,  13, 12, 0,  0};

// A valid form with values other than the defaults; different seeds give different forms.
inline Bytes sampleForm(int type, unsigned seed) {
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

