// Draws an airport's current weather symbol where the 2D map's label placement
// puts it. The weather cache does not exist yet, so no element has a report and
// nothing is queued; the airport renderer already asks, so the callout appears
// once reports arrive. One is kept for the cockpit and reaches the airport
// renderer through its look (ChartLook::weather); it lives beside the
// renderers because it is a callout of the map's label placement, which the
// weather folder lies below.
#pragma once

#include "chart/view/MapLabel.h"

class WeatherRenderer : public IRGDCallback {
public:
    ~WeatherRenderer() override = default;
    // True when the weather cache holds a report for the chart element.
    virtual bool hasRenderableWeather(long id) const;
    void render(RGDContent const& content, const MapPass& pass, irr::core::rect<int> const* clip) override;
};
