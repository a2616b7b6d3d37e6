// The chart element kinds by type (0 to kTypeCount - 1): the factories the
// chart store reads its elements with, the renderers the map and the details
// page draw them with, the chart look the renderers keep a pointer to, and the
// weather symbols the airport renderer asks and queues. The context owns one,
// made once the managers the look points at exist; everything runs on the main
// thread.
#pragma once

#include <memory>

class IChartElementFactory;
class IChartElementRenderer;
class WeatherRenderer;
struct ChartLook;

class ChartKinds {
public:
    static constexpr int kTypeCount = 10;

    ChartKinds();
    // The renderers go before the look they drew with, the look before the weather symbols.
    ~ChartKinds();
    ChartKinds(const ChartKinds&) = delete;
    ChartKinds& operator=(const ChartKinds&) = delete;

    // The tables the store and the map look the kinds up in, which own
    // nothing; tests may put a kind of their own in and must put the old one back.
    IChartElementFactory** factories() { return factoryTable; }
    IChartElementRenderer** renderers() { return rendererTable; }
    // The kinds made at start-up, owned here.
    void setFactory(int type, std::unique_ptr<IChartElementFactory> factory);
    void setRenderer(int type, std::unique_ptr<IChartElementRenderer> renderer);
    // Set before the first renderer is made.
    void setLook(std::unique_ptr<ChartLook> look);
    // The weather symbols, made over the look once it is set.
    void setWeather(std::unique_ptr<WeatherRenderer> weather);
    // What the renderers draw with; null until it is set.
    ChartLook* look() const { return chartLook.get(); }
    WeatherRenderer* weather() const { return weatherRenderer.get(); }

private:
    std::unique_ptr<WeatherRenderer> weatherRenderer;
    std::unique_ptr<ChartLook> chartLook;
    std::unique_ptr<IChartElementFactory> ownFactories[kTypeCount];
    std::unique_ptr<IChartElementRenderer> ownRenderers[kTypeCount];
    IChartElementFactory* factoryTable[kTypeCount] = {};
    IChartElementRenderer* rendererTable[kTypeCount] = {};
};
