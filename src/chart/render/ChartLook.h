// What the chart renderers draw with and read of the cockpit around them,
// made once at start-up and handed to every renderer (the renderers keep a
// pointer to it; it outlives them): the engine's driver, scene and GUI (for
// textures, models and the skin's font), the Drawer2D, the chart theme in
// force, the pilot's units, the airspace blacklist, the flight plan (whose
// target every kind shows), the weather symbols, the panel font, the model
// cache and the alpha material of the 3D view. Every part may be missing:
// then nothing is loaded or drawn through it, the theme is the dark one and
// no element is a target. Tests fill one from fakes.
#pragma once

#include "chart/render/IChartElementRenderer.h"
#include "gui/draw/TextureOnDemand.h"

#include <EMaterialTypes.h>
#include <dimension2d.h>

#include <functional>
#include <string>

class AirspaceBlacklist;
class Drawer2D;
class FlexibleFont;
class ProcedureManager;
class WeatherRenderer;
namespace irr {
namespace gui { class IGUIEnvironment; class IGUIFont; }
namespace scene { class IMesh; class ISceneManager; }
namespace video { class ITexture; class IVideoDriver; }
}
namespace units { class UnitConverter; }

struct ChartLook {
    irr::video::IVideoDriver* driver = nullptr;
    irr::scene::ISceneManager* scene = nullptr;
    irr::gui::IGUIEnvironment* gui = nullptr;
    Drawer2D* drawer = nullptr;
    units::UnitConverter* units = nullptr;
    // The theme in force, read at every draw so that a change shows at the next redraw.
    const IChartElementRenderer::Style2D* style = nullptr;
    // The classes and local types of airspaces the pilot called irrelevant.
    const AirspaceBlacklist* blacklist = nullptr;
    const ProcedureManager* flightPlan = nullptr;
    // The full path of a file below the application home ("media/...").
    std::function<std::string(const std::string& relativePath)> path;
    // The one weather symbol renderer the airport renderer asks and queues.
    std::function<WeatherRenderer*()> weather;
    // The panel font while there is one.
    std::function<FlexibleFont*()> panelFont;
    // A model file's mesh, loaded once and kept for the hardware.
    std::function<irr::scene::IMesh*(const std::string& path)> mesh;
    // The material type of the 3D view's translucent models.
    irr::video::E_MATERIAL_TYPE alphaMaterial = irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL;

    // A texture below the application home, loaded through the driver's cache
    // when it is first drawn (most symbols a start-up never shows); null when
    // the file is missing.
    TextureOnDemand texture(const std::string& relativePath) const;
    IChartElementRenderer::Style2D currentStyle() const { return style ? *style : IChartElementRenderer::STYLE_DARK; }
    // The element is the current procedure's target.
    bool isProcedureTarget(int id) const;
    // Exact, case-sensitive match with an item of the blacklist.
    bool isIrrelevantAirspace(const std::string& name) const;
    // 0 x 0 without a driver.
    irr::core::dimension2d<irr::u32> screenSize() const;
    WeatherRenderer* weatherSymbols() const { return weather ? weather() : nullptr; }
    FlexibleFont* getPanelFont() const { return panelFont ? panelFont() : nullptr; }
    // The GUI skin's default font; null without one.
    irr::gui::IGUIFont* skinFont() const;
    // The full path, or the relative one without a resolver.
    std::string getPath(const std::string& relativePath) const { return path ? path(relativePath) : relativePath; }
};
