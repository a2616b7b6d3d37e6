#include "chart/render/WeatherRenderer.h"

bool WeatherRenderer::hasRenderableWeather(long) const { return false; }

void WeatherRenderer::render(Map2D::RGDContent const&, Map2D*, irr::core::rect<int> const*) {}
