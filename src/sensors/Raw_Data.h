// One batch of raw inertial and navigation input as the sensor fusion saw it.
// The samples keep the units of the raw sample source.
#pragma once

#include <irrlicht/vector3d.h>

#include <cstdint>
#include <memory>
#include <string>

#include "sensors/GPS_Data.h"
#include "sensors/ISensorData.h"
#include "util/matrix.h"

class Raw_Data : public ISensorData {
public:
    // Form length without the NMEA text.
    static constexpr int FIXED_LENGTH = 372;

    GPS_Data gps;      // last fix of the batch
    std::string nmea;  // the text the fix was parsed from
    irr::core::vector3d<double> acc;
    irr::core::vector3d<double> gyr;
    irr::core::vector3d<double> mag;
    uint8_t accAvail = 0; // each flag: the sample or fix is new
    uint8_t gyrAvail = 0;
    uint8_t magAvail = 0;
    uint8_t gpsAvail = 0;
    Matrix3x3 m;       // integrated orientation of the sample source
    Matrix3x3 delta;   // change of orientation from deltaT0 to deltaT1
    double deltaT0 = 0.0; // seconds of the program clock
    double deltaT1 = 0.0;

    Raw_Data();
    // Copies every field; the copy gets a packing buffer of its own.
    Raw_Data(const Raw_Data& other);
    Raw_Data& operator=(const Raw_Data& other);

    int getType() const override { return RAW; }
    unsigned char* serialize(int* length) override;
    bool deserialize(const unsigned char* data, int length) override;
    void print() const override;
    std::string toString() const;

    // Replaces the packing buffer by one of `size` bytes (negative counts as 0).
    unsigned char* reAllocate(int size);
    int getBufferSize() const { return bufferSize; }
    void corrEndian() {}

private:
    std::unique_ptr<unsigned char[]> buffer;
    int32_t bufferSize = 0;
};
