// What the derivation functions of GDL90Sensor pass between them; included
// only by GDL90SensorDerivation.cpp and GDL90SensorAttitude.cpp.
#pragma once

#include "sensors/gdl90/FFAHRSMessage.h"
#include "sensors/gdl90/FFIdMessage.h"
#include "sensors/gdl90/LevilAoAMessage.h"
#include "sensors/gdl90/LevilGPSStatus.h"
#include "sensors/gdl90/OwnShipGDL90Message.h"
#include "sensors/gdl90/OwnShipGeoAltGDL90Message.h"
#include "sensors/gdl90/StratuxAHRSMessage.h"
#include "sensors/gdl90/TalosAccMessage.h"
#include "sensors/gdl90/TalosAoAMessage.h"
#include "sensors/gdl90/TalosAttitudeMessage.h"
#include "sensors/gdl90/TalosCompassMessage.h"
#include "sensors/gdl90/TalosGPSMessage.h"
#include "sensors/gdl90/TalosGyroMessage.h"
#include "sensors/gdl90/TalosPressureMessage.h"
#include "sensors/gdl90/TalosTemperatureMessage.h"
#include "sensors/links/GDL90Sensor.h"

// The messages current at one derivation (null where none is), and its time.
struct GDL90Sensor::CurrentMessages {
    double now;
    uint32_t ms;
    const FFIdMessage* ffid;
    const FFAHRSMessage* ffahrs;
    const StratuxAHRSMessage* stratux;
    const TalosGPSMessage* talosGps;
    const TalosAttitudeMessage* talosAttitude;
    const TalosCompassMessage* talosCompass;
    const TalosAccMessage* talosAcc;
    const TalosGyroMessage* talosGyro;
    const TalosPressureMessage* talosPressure;
    const TalosTemperatureMessage* talosTemperature;
    const TalosAoAMessage* talosAoA;
    const LevilAoAMessage* levilAoA;
    const LevilGPSStatus* levilGps;
    const OwnShipGeoAltGDL90Message* geoAlt;
    const OwnShipGDL90Message* ownship; // null for a Talos device, which takes no yaw or position from it
    const OwnShipGDL90Message* anyOwnship;
};

// The yaw of one derivation: which kept value it is, whether a current message
// gave it, and which kept values current messages refreshed.
struct GDL90Sensor::YawChoice {
    bool freshTrack = false, freshTrue = false, freshMagnetic = false;
    YawSource source = YAW_NONE;
    bool fresh = false;
    double degrees = 0.0;

    // A stale or missing yaw is wrong; a magnetic one maybe wrong.
    WarningLevel warning() const {
        if (source == YAW_NONE || !fresh) return WRONG;
        return source == YAW_MAGNETIC ? MAYBE_WRONG : GOOD;
    }
};
