#include "sensors/gdl90/IGDL90Message.h"

const std::string IGDL90Message::type2Name[IGDL90Message::TYPE_COUNT] = {
    "HEARTBEAT",      "UPLINK",           "OWNSHIP",           "OWNSHIP_GEO_ALT", "TRAFFIC",
    "FFAHRS",         "FFID",             "STRATUX_HEARTBEAT", "STRATUX_AHRS",    "UAT_UPLINK",
    "TALOS_PRESSURE", "TALOS_TEMPERATURE", "TALOS_GPS",        "TALOS_GYRO",      "TALOS_ACC",
    "TALOS_AOA",      "TALOS_ATTITUDE",   "TALOS_COMPASS",     "LEVIL_AOA",       "LEVIL_GPS_STATUS"};

const double gdl90PacketTimeout[IGDL90Message::TYPE_COUNT] = {2.0, 20.0, 3.25, 3.25, 20.0, 1.0, 20.0,
                                                              2.0, 1.0,  20.0, 3.0,  3.0,  3.5, 3.0,
                                                              3.0, 3.0,  3.0,  3.0,  3.0,  3.5};

bool isGDL90MessageCurrent(int type, double receivedAt, double now) {
    if (type < 0 || type >= IGDL90Message::TYPE_COUNT) return false;
    return now - receivedAt < gdl90PacketTimeout[type];
}
