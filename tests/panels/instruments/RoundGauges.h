// Every round gauge, by name, made by its factory in a context: for tests
// that hold the same rule against each of them.
#pragma once

#include "panels/instruments/Altimeter.h"
#include "panels/instruments/AttitudeIndicator.h"
#include "panels/instruments/Compass.h"
#include "panels/instruments/GMeter.h"
#include "panels/instruments/SpeedIndicator.h"
#include "panels/instruments/TurnRateIndicator.h"
#include "panels/instruments/VerticalSpeedIndicator.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

using GaugeMakers = std::vector<std::pair<std::string, std::function<IPanel*()>>>;

inline GaugeMakers roundGauges(Context* context) {
    return {
        {"attitude", [=] { return AttitudeIndicatorFactory(context->panelEnvironment()).Create(); }},
        {"altimeter", [=] { return AltimeterFactory(context->panelEnvironment()).Create(); }},
        {"speed", [=] { return SpeedIndicatorFactory(context->panelEnvironment()).Create(); }},
        {"vertical speed", [=] { return VerticalSpeedIndicatorFactory(context->panelEnvironment()).Create(); }},
        {"compass", [=] { return CompassFactory(context->panelEnvironment()).Create(); }},
        {"turn coordinator", [=] { return TurnRateIndicatorFactory(context->panelEnvironment()).Create(); }},
        {"g-meter", [=] { return GMeterFactory(context->panelEnvironment()).Create(); }},
    };
}
