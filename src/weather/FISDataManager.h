// The weather data manager: the METAR and TAF reports per airport, fetched from
// the weather service or received as FIS-B text, and their symbols on the map.
// Not built yet: it holds no report.
#pragma once

#include "sensors/ISensorDataReceiver.h"


class FISDataManager : public ISensorDataReceiver {
public:
    FISDataManager();

    void OnSensorUpdate(SensorManager* manager) override;
    // The screen size or orientation changed; nothing laid out for the screen yet.
    void OnScreenChanged() {}
};
