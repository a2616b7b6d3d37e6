#include "map2d/Map2DFactory.h"

#include "chart/store/ExtendedChart.h"
#include "core/ConfigReader.h"
#include "map2d/Map2D.h"
#include "panels/PlaceholderPanel.h"

namespace {

class NoChartElements final : public IChartElementSource {
public:
    IChartElement* getChartElement(int) override { return nullptr; }
    IArea* getArea(int) override { return nullptr; }
    std::vector<int> getOverlappingLeafes(const ChartPosition&, const ChartPosition&) override { return {}; }
};

} // namespace

IChartElementSource& Map2DFactory::chartSourceOf(const Map2DHost* host) {
    static NoChartElements none;
    ExtendedChart* store = host ? host->chartStore() : nullptr;
    if (store) return *store;
    return none;
}

Map2DFactory::Map2DFactory(PanelEnvironment& environment, std::unique_ptr<Map2DHost> host)
    : IPanelFactory(environment), host(std::move(host)) {
    for (const auto& entry : Map2D::defaultSettings()) settings[entry.first] = entry.second;
}

void Map2DFactory::loadSetupFromIni(IniFile* config, std::string section) {
    Map2D::Options().read(mainConfigReader(*config), section);
    settings.clear();
    for (const auto& entry : Map2D::defaultSettings()) {
        settings[entry.first] = config->isAvailable(section, entry.first) ? config->get(section, entry.first)
                                                                           : std::string(entry.second);
    }
}

bool Map2DFactory::setup(IniFile* config, std::string section) {
    for (const auto& entry : Map2D::defaultSettings()) config->set(section, entry.first, entry.second);
    return true;
}

IPanel* Map2DFactory::Create() {
    IPanel* panel = new Map2D(host.get(), panelEnvironment(), chartSourceOf(host.get()), settings);
    panel->factory = this;
    return panel;
}

void Map2DFactory::renderPreview(irr::core::rect<irr::s32> target) {
    PlaceholderPanel::drawName(panelEnvironment(), getName(), target);
}
