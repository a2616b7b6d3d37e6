// Draws an airport's current weather symbol where the 2D map's label placement
// puts it. The weather cache does not exist yet, so no element has a report and
// nothing is queued; the airport renderer already asks, so the callout appears
// once reports arrive. Kept by the panel manager; it lives beside the panel
// shell because it is a callback of the 2D map, which the weather folder lies
// below.
#pragma once

#include "map2d/Map2D.h"

class WeatherRenderer : public Map2D::IRGDCallback {
public:
    ~WeatherRenderer() override = default;
    // True when the weather cache holds a report for the chart element.
    virtual bool hasRenderableWeather(long id) const;
    void render(Map2D::RGDContent const& content, Map2D* map, irr::core::rect<int> const* clip) override;
};
