#include "chart/render/WeatherRenderer.h"

bool WeatherRenderer::hasRenderableWeather(long) const { return false; }

void WeatherRenderer::render(RGDContent const&, const MapPass&, irr::core::rect<int> const*) {}
