// The full-screen chooser of where the internal-sensors sensor gets its data:
// the Veltrin box, the device's own sensors with attitude, or the device's
// GPS alone. It reports which of the device's own sensors were found, in
// green when all are there and in red otherwise, and refuses the attitude
// choice without them. It runs as a modal loop that keeps the shell's
// housekeeping going; a screen change closes it without a choice.
#pragma once

#include <functional>
#include <string>

#include <SColor.h>

#include "fusion/sensor/InternalSensorAvailability.h"

class PanelEnvironment;

// The report of the found sensors as the chooser shows it.
struct SensorSourceReport {
    std::wstring text;
    irr::video::SColor colour;
    bool allAvailable = false;
};

// rawGyro: the platform gives the gyroscope's rates as measured, not pre-calibrated.
SensorSourceReport sensorSourceReport(const InternalSensorSet& found, bool rawGyro);

struct SensorSourceChooser {
    enum Choice { NO_CHOICE, VELTRIN, INTERNAL_AHRS, GPS_ONLY };

    static const wchar_t* const missingSensorsText;
    static const wchar_t* const preCalibratedGyroText;

    // What the buttons do outside the chooser.
    struct Actions {
        // True when the box answered and its client was taken; otherwise the
        // pilot has been told and the chooser stays.
        std::function<bool()> connectVeltrin;
        std::function<void()> openWifiSettings;
        std::function<void()> openShopPage;
        // A line for the program log.
        std::function<void(const std::string&)> log;
    };

    // Runs until a choice or a screen change (NO_CHOICE), or until the device stops.
    static Choice run(PanelEnvironment* app, const InternalSensorSet& found, bool rawGyro, const Actions& actions);
};
