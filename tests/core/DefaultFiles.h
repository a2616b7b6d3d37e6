// The default files of a new installation, byte for byte, as the tests expect them.
#pragma once

namespace expected {

inline const char* const kCalibration =
    "AccLenBias = 0.0\nGyroBias.X = 0.0\nGyroBias.Y = 0.0\nGyroBias.Z = 0.0\nrateCalibEpochTime = 0\n"
    "restCalibEpochTime = 0\n";
inline const char* const kExtSensor =
    "RS232BaudRate = 4800\nRS232Device = /dev/ttyUSB0\nbtAddress = \nbtDevice = \nmode = 0\n";
inline const char* const kHotspot = "Key = enter your psk\nSSID = ssid of your hotspot\n";
inline const char* const kAircrafts =
    "aircraftCount = 1\ncurrentAircraft = 0\n\n[A0]\nListCount = 0\nName = Default\nVbe = 55\nVbg = 60\nVfe = 100\n"
    "Vne = 200\nVno = 120\nVs = 55\nVso = 45\nVsse = -1\ninverseGlideRatio = 9.35\nicaoAddress = -1\n";

}  // namespace expected
