#include "map2d/Map2DFactory.h"

#include "chart/store/ExtendedChart.h"
#include "core/ConfigReader.h"
#include "core/Context.h"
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

IChartElementSource& Map2DFactory::chartSourceOf(Context* context) {
    static NoChartElements none;
    ExtendedChart* store = context ? context->chartStore() : nullptr;
    if (store) return *store;
    return none;
}

Map2DFactory::Map2DFactory(Context* context) : IPanelFactory(context) {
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
    IPanel* panel = new Map2D(context, context->panelEnvironment(), chartSourceOf(context), settings);
    panel->factory = this;
    return panel;
}

void Map2DFactory::renderPreview(irr::core::rect<irr::s32> target) {
    PlaceholderPanel::drawName(panelEnvironment(), getName(), target);
}
