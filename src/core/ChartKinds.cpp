#include "core/ChartKinds.h"

#include "chart/render/ChartLook.h"
#include "chart/render/IChartElementRenderer.h"
#include "chart/render/WeatherRenderer.h"
#include "chart/store/IChartElementFactory.h"

#include <utility>

ChartKinds::ChartKinds() = default;

ChartKinds::~ChartKinds() = default;

void ChartKinds::setFactory(int type, std::unique_ptr<IChartElementFactory> factory) {
    factoryTable[type] = factory.get();
    ownFactories[type] = std::move(factory);
}

void ChartKinds::setRenderer(int type, std::unique_ptr<IChartElementRenderer> renderer) {
    rendererTable[type] = renderer.get();
    ownRenderers[type] = std::move(renderer);
}

void ChartKinds::setLook(std::unique_ptr<ChartLook> look) { chartLook = std::move(look); }

void ChartKinds::setWeather(std::unique_ptr<WeatherRenderer> weather) { weatherRenderer = std::move(weather); }
