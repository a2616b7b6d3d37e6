// An observation (METAR) and what it means for the map symbol.
#pragma once

#include <cstdint>

#include "weather/decoding/AMetarTafBase.h"
#include "weather/decoding/Ceiling.h"

struct SkyCondition {
    // Height of a report without any cloud layer.
    static constexpr int32_t NO_LAYER_FEET = 1000000000;

    Ceiling::Type cover = Ceiling::CLEAR; // of the chosen layer
    int32_t ceilingFeet = NO_LAYER_FEET;
    float windDirection = 0; // degrees, where the wind blows from
    float windSpeed = 0;     // knots
    bool night = false;
    bool obscured = false; // fog or another obscuration, or visibility below 5000 m
    bool heavy = false;
    bool freezing = false;
    bool rain = false;
    bool snow = false;
    bool thunderstorm = false;
};

class Metar : public AMetarTafBase {
public:
    explicit Metar(const TokenLines& lines);

    Type getType() const override { return METAR; }
    IChartElementReport* newCopy() const override;
    // Computed at the first call (the airport's longitude, degrees east, counts
    // only then); the reference stays valid while the report lives.
    SkyCondition& getSkyCondition(double longitude);

private:
    Metar(const Metar& other) = default;

    SkyCondition skyCondition;
    bool skyConditionDirty = true;
};
