// The built-in default settings that a new installation starts with.
#pragma once

// The main configuration "data/config.ini": general settings, units, the
// empty sensor set-up and the standard panel layout of ten pages, each in a
// landscape and a portrait variant. Stamped with the configuration version 3.2.
extern const char* const standardConfigINI;
// "data/calibration.ini": no sensor calibration yet.
extern const char* const standardCalibrationINI;
// "data/extSensorConfig.ini": the external serial or Bluetooth sensor.
extern const char* const standardExtSensorConfigINI;
// "data/hotspot.ini": placeholders for the Wi-Fi hotspot's name and key.
extern const char* const standardHotspotINI;
// "data/aircrafts.ini": one aircraft profile, "Default".
extern const char* const standardAircraftsINI;

// The version of the configuration layout that standardConfigINI carries.
constexpr int kConfigMajorVersion = 3;
constexpr int kConfigMinorVersion = 2;
