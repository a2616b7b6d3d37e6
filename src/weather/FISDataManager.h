// The weather data manager: the METAR and TAF reports per airport, fetched from
// the weather service or received as FIS-B text, and their symbols on the map.
// Not built yet: it holds no report.
#pragma once

#include "sensors/ISensorDataReceiver.h"

#include <string>

// The weather reports kept for one chart element.
struct CachedFISData;

class FISDataManager : public ISensorDataReceiver {
public:
    FISDataManager();

    void OnSensorUpdate(SensorManager* manager) override;
    // The screen size or orientation changed; nothing laid out for the screen yet.
    void OnScreenChanged() {}
    // The cached weather of the chart element, or null; no report is kept yet.
    CachedFISData* getCachedFISData(int chartIndex);
};

// The HTI text of the plain-language translations of the element's METAR and
// TAF (with rawOnly, their raw texts); empty when data is null or nothing qualifies.
std::string calcHTITranslation(CachedFISData* data, bool metar, bool taf, bool rawOnly);
