// One satellite-navigation fix. The defaults mark values not yet received;
// consumers look at the availability flags, not at the values.
#pragma once

#include <cstdint>
#include <string>

#include "sensors/AFixedFormData.h"

class GPS_Data : public AFixedFormData<128> {
public:
    int32_t hour = -1;  // UTC
    int32_t minute = -1;
    int32_t second = -1;
    int32_t millisecond = -1;
    uint32_t timeStamp = 0;
    double latitude = -1.0;  // degrees, north positive
    double longitude = -1.0; // degrees, east positive
    int32_t fixQuality = 0;  // as in NMEA GGA, 0 no fix
    int32_t satellites = -1;
    double altitude = -1.0;  // metres above mean sea level
    int32_t fixType = 1;     // as in NMEA GSA: 1 none, 2 2D, 3 3D
    double pdop = -1.0;
    double hdop = -1.0;
    double vdop = -1.0;
    int32_t status = 0;      // 1 when the receiver marks the data valid
    int32_t day = -1;        // UTC date
    int32_t month = -1;
    int32_t year = -1;       // as the receiver gives it (two digits from NMEA)
    double groundSpeed = -1.0;          // knots
    double groundTrack = -1.0;          // degrees true
    double magneticVariation = -9999.0; // degrees; -9999 unknown
    uint8_t timeAvailable = 0;
    uint8_t positionAvailable = 0;
    uint8_t altitudeAvailable = 0;
    uint8_t dopAvailable = 0;
    uint8_t dateAvailable = 0;
    uint8_t speedAvailable = 0;
    uint8_t groundTrackAvailable = 0;
    uint8_t magneticVariationAvailable = 0;

    int getType() const override { return GPS; }
    void print() const override;

    // Degrees and decimal minutes, e.g. "47° 30.51' N".
    std::wstring calcLatitudeString() const;
    std::wstring calcLongitudeString() const;
    std::string toString() const;

protected:
    void pack(PackedWriter& out) const override;
    void unpack(PackedReader& in) override;
};
