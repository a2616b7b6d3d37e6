#include "core/StandardConfig.h"

const char* const standardCalibrationINI =
    "AccLenBias = 0.0\n"
    "GyroBias.X = 0.0\n"
    "GyroBias.Y = 0.0\n"
    "GyroBias.Z = 0.0\n"
    "rateCalibEpochTime = 0\n"
    "restCalibEpochTime = 0\n";

const char* const standardExtSensorConfigINI =
    "RS232BaudRate = 4800\n"
    "RS232Device = /dev/ttyUSB0\n"
    "btAddress = \n"
    "btDevice = \n"
    "mode = 0\n";

const char* const standardHotspotINI =
    "Key = enter your psk\n"
    "SSID = ssid of your hotspot\n";

const char* const standardAircraftsINI =
    "aircraftCount = 1\n"
    "currentAircraft = 0\n"
    "\n"
    "[A0]\n"
    "ListCount = 0\n"
    "Name = Default\n"
    "Vbe = 55\n"
    "Vbg = 60\n"
    "Vfe = 100\n"
    "Vne = 200\n"
    "Vno = 120\n"
    "Vs = 55\n"
    "Vso = 45\n"
    "Vsse = -1\n"
    "inverseGlideRatio = 9.35\n"
    "icaoAddress = -1\n";

// Panel sections are drawn in their order: the large panels of a page come
// before the value cells and status lamps that lie on top of them.
// The text lives in data/standardConfig.ini beside this file and is built into
// the program, so a new installation never depends on a file under media/.
extern const char standardConfigText[];
const char* const standardConfigINI = standardConfigText;
