// The message ids (byte 0 of a message) and vendor sub-ids that this system
// reads or writes.
#pragma once

#include <cstdint>

namespace gdl90id {

// GDL 90 Data Interface Specification.
constexpr uint8_t HEARTBEAT = 0x00;
constexpr uint8_t UAT_UPLINK = 0x07;
constexpr uint8_t OWNSHIP = 0x0A;
constexpr uint8_t OWNSHIP_GEO_ALT = 0x0B;
constexpr uint8_t TRAFFIC = 0x14;

// Stratux and Levil share the id 0x4C with the signature 0x45 ("LE") in byte
// 1; byte 2 is the sub-id and byte 3 (where checked) its version.
constexpr uint8_t LE = 0x4C;
constexpr uint8_t LE_SIGNATURE = 0x45;
constexpr uint8_t STRATUX_AHRS_SUB_ID = 0x01;
constexpr uint8_t STRATUX_AHRS_VERSION = 0x01;
constexpr uint8_t LEVIL_AOA_SUB_ID = 0x02;
constexpr uint8_t LEVIL_AOA_VERSION = 0x00;
constexpr uint8_t LEVIL_GPS_STATUS_SUB_ID = 0x07;
constexpr uint8_t LEVIL_AUTOPILOT_SUB_ID = 0x0B; // written: an NMEA sentence for the autopilot
constexpr uint8_t LEVIL_AUTOPILOT_VERSION = 0x09;

constexpr uint8_t STRATUX_HEARTBEAT = 0xCC;

// ForeFlight: the id 0x65, then the sub-id in byte 1.
constexpr uint8_t FOREFLIGHT = 0x65;
constexpr uint8_t FOREFLIGHT_ID_SUB_ID = 0x00;
constexpr uint8_t FOREFLIGHT_AHRS_SUB_ID = 0x01;

// Talos Zedozudi.
constexpr uint8_t TALOS_PRESSURE = 0x3D;
constexpr uint8_t TALOS_GYRO = 0x3E;
constexpr uint8_t TALOS_ACC = 0x3F;
constexpr uint8_t TALOS_TEMPERATURE = 0x41;
constexpr uint8_t TALOS_GPS = 0x42;
constexpr uint8_t TALOS_ATTITUDE = 0x47;
constexpr uint8_t TALOS_COMPASS = 0x48;
constexpr uint8_t TALOS_AOA = 0x53;

} // namespace gdl90id
