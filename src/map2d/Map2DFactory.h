// The factory of the 2D moving map, "2D-Map".
#pragma once

#include "map2d/Map2DHost.h"
#include "panels/IPanelFactory.h"
#include "util/IniFile.h"

#include <memory>

class IChartElementSource;

class Map2DFactory : public IPanelFactory {
public:
    // Each new map is made with the environment and reads its tiles through the host.
    Map2DFactory(PanelEnvironment& environment, std::unique_ptr<Map2DHost> host);

    // Keys missing from the section take the map's defaults; values the map
    // refuses are reported to the log.
    void loadSetupFromIni(IniFile* config, std::string section) override;
    // A new map section gets every map key with its default.
    bool setup(IniFile* config, std::string section) override;
    IPanel* Create() override;
    std::string getName() override { return "2D-Map"; }
    void renderPreview(irr::core::rect<irr::s32> target) override;
    // What a new map draws from: the host's chart store, or a source without
    // elements while no store is open (a context without a layout load).
    static IChartElementSource& chartSourceOf(const Map2DHost* host);

private:
    std::unique_ptr<Map2DHost> host;
    IniFile::Section settings;
};
