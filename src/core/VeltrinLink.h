// The link to the Veltrin sensor box as the running program makes it: the
// box's address and ports (the product's, unless the environment names
// others) and the clients' environment on the context.
#pragma once

#include <string>

#include "fusion/BoxLinkEnvironment.h"

class Context;

struct VeltrinLinkSettings {
    std::string address;
    int commandPort = 0;
    int dataPort = 0;
    int discoveryPort = 0;
    double discoverySeconds = 0.0;
    int radioCommandPort = 0;
    int radioDataPort = 0;
};

// The product's defaults, each replaced by its variable when that is set:
// QUARVEN_VELTRIN_ADDRESS, QUARVEN_VELTRIN_COMMAND_PORT, QUARVEN_VELTRIN_DATA_PORT,
// QUARVEN_VELTRIN_DISCOVERY_PORT (65536: no discovery), QUARVEN_VELTRIN_RADIO_COMMAND_PORT
// and QUARVEN_VELTRIN_RADIO_DATA_PORT. Tests and the demo point them at the
// loopback; a value that is no port is logged and the default kept.
VeltrinLinkSettings veltrinLinkSettingsFromEnvironment();

// Messages to the overlay, the log, the calibration countdown drawn on the
// context's device, records from the sensor manager; the UDP sockets bind
// QUARVEN_LINK_BIND_ADDRESS when it is set, as the other links do.
BoxLinkEnvironment boxLinkEnvironmentOf(Context* context);

// One frame of the gyro calibration countdown: the context's housekeeping,
// then the text centred in white on black.
void drawCalibrationCountdownFrame(Context* context, const std::wstring& text);
