// The manual's picture of the cockpit, drawn by the program itself: the
// instruments of the demo page (scripts/demo/config.ini, page 0 in landscape:
// every panel left of the moving map) in a steady climbing right turn,
// with the page's own background, written as one PNG of the screen's left half.
//
//   quarven-test-driver --size 1280 720 DocPictures <demo-page.png>
//
// tools/make-doc-pictures.sh writes media/doc/demo-page.png with it; a test
// draws it again and compares it with the committed picture, so a change to a
// gauge's look also asks for the manual's picture to be made again.
#include "DriverScenes.h"

#include "core/Context.h"
#include "core/PanelFactories.h"
#include "gui/draw/EngineCompat.h"
#include "gui/draw/FrameTarget.h"
#include "panels/IPanelFactory.h"
#include "panels/PanelManager.h"
#include "panels/Skin.h"
#include "panels/instruments/LiveSources.h"
#include "support/FixedFlightSensor.h"
#include "util/IniFile.h"

#include <irrlicht.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// An edge of a panel as the panel manager places it: a fraction of the screen.
irr::s32 edge(IniFile& layout, const std::string& section, const char* key, irr::u32 length) {
    const double fraction = std::clamp(std::strtod(layout.get(section, key, "0").c_str(), nullptr), 0.0, 1.0);
    return static_cast<irr::s32>(fraction * length);
}

}  // namespace

QUARVEN_DRIVER_SCENE(DocPictures) {
    if (scene.args.size() != 1) {
        driverSay("usage: DocPictures <picture.png>");
        return 2;
    }
    Context* context = scene.context;
    PanelManager* panels = context->panelManager();
    if (panels->getPanelFactories().empty()) registerPanelFactories(panels, context);
    installFixedFlightSensor(context->sensorManager());

    IniFile layout(std::string(QUARVEN_SOURCE_DIR) + "/scripts/demo/config.ini");
    irr::video::IVideoDriver* driver = scene.device->getVideoDriver();
    const irr::core::dimension2d<irr::u32> screen = driver->getScreenSize();
    struct Placed {
        std::unique_ptr<IPanel> panel;
        irr::core::rect<irr::s32> area;
    };
    std::vector<Placed> gauges;
    const int count = std::atoi(layout.get("", "PanelCount", "0").c_str());
    auto onThePage = [&](const std::string& section) {
        return layout.get(section, "Page", "0") == "0" && layout.get(section, "Portrait", "0") == "0";
    };
    // The instruments beside the map: the one-value fields above the map belong to the map's side.
    irr::s32 mapLeft = static_cast<irr::s32>(screen.Width);
    for (int i = 0; i < count; ++i) {
        const std::string section = "P" + std::to_string(i);
        if (onThePage(section) && layout.get(section, "FactoryName") == "2D-Map")
            mapLeft = std::min(mapLeft, edge(layout, section, "ViewPortSX", screen.Width));
    }
    for (int i = 0; i < count; ++i) {
        const std::string section = "P" + std::to_string(i);
        if (!onThePage(section) || edge(layout, section, "ViewPortSX", screen.Width) >= mapLeft) continue;
        const int kind = std::atoi(layout.get(section, "FactoryIndex", "-1").c_str());
        if (kind < 0 || kind >= static_cast<int>(panels->getPanelFactories().size())) continue;
        IPanelFactory* factory = panels->getPanelFactories()[static_cast<size_t>(kind)];
        factory->loadSetupFromIni(&layout, section);
        Placed placed{std::unique_ptr<IPanel>(factory->Create()),
                      irr::core::rect<irr::s32>(edge(layout, section, "ViewPortSX", screen.Width),
                                                edge(layout, section, "ViewPortSY", screen.Height),
                                                edge(layout, section, "ViewPortTX", screen.Width),
                                                edge(layout, section, "ViewPortTY", screen.Height))};
        if (!placed.panel) continue;
        // The records are set once: on the program clock the gauges, fields and glide computers would mark them stale.
        if (auto* watched = dynamic_cast<WatchedPanel*>(placed.panel.get()))
            watched->getLiveSources().clock = [] { return 0.0; };
        gauges.push_back(std::move(placed));
    }
    if (gauges.empty()) {
        driverSay("no instruments on the demo page");
        return 1;
    }
    irr::core::rect<irr::s32> covered = gauges.front().area;
    for (const Placed& p : gauges) covered.addInternalPoint(p.area.LowerRightCorner);

    const irr::core::dimension2d<irr::u32> size(static_cast<irr::u32>(covered.LowerRightCorner.X),
                                                static_cast<irr::u32>(covered.LowerRightCorner.Y));
    irr::video::ITexture* target = driver->addRenderTargetTexture(size, "doc picture", irr::video::ECF_A8R8G8B8);
    if (!target) {
        driverSay("no render target");
        return 1;
    }
    const irr::video::SColor page = context->skin() ? context->skin()->getBackgroundColor() : irr::video::SColor(255, 0, 0, 0);
    // Two frames: the first makes the gauges' layer pictures, the second draws as every later frame does.
    for (int frame = 0; frame < 2; ++frame) {
        context->sensorManager()->Update();
        beginSceneClearColorAndDepth(driver, page);
        driver->setRenderTarget(target, true, true, page);
        setFrameTarget(target);
        driver->setViewPort(irr::core::rect<irr::s32>(0, 0, static_cast<irr::s32>(size.Width),
                                                      static_cast<irr::s32>(size.Height)));
        for (Placed& p : gauges) p.panel->render(p.area);
        setFrameTarget(nullptr);
        driver->setRenderTarget(nullptr, false, false);
        driver->endScene();
    }
    irr::video::IImage* image = driver->createImage(target, irr::core::position2d<irr::s32>(0, 0), size);
    const bool written = image && driver->writeImageToFile(image, scene.args[0].c_str());
    if (image) image->drop();
    gauges.clear();
    driver->removeTexture(target);
    driverSay(written ? "wrote %s" : "cannot write %s", scene.args[0].c_str());
    return written ? 0 : 1;
}
