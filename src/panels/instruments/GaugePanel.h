// Base of the gauges: the services they draw and read with, taken from the
// panel environment once, the input handling of a gauge that only shows values, the
// watch over the sources of its values, and its layers' cheap drawing.
#pragma once

#include "panels/IPanel.h"
#include "panels/instruments/GaugeLayers.h"
#include "panels/instruments/LiveSources.h"

class Drawer2D;
class SensorManager;
namespace irr { class IrrlichtDevice; namespace video { class IVideoDriver; } }

class GaugePanel : public IPanel, public WatchedPanel {
public:
    void OnPageChange() override {}
    // Every event goes on to the panels below.
    bool processEvent(irr::SEvent) override { return true; }

    LiveSources& getLiveSources() override { return liveSources; }
    GaugeLayers& getLayers() { return layers; }
    // A gauge draws its needles and read-outs from the records (which draw a
    // frame anyway) and its "NO DATA" marking from the sources' liveness: it
    // changes when that would come or go now.
    bool changesOnScreen() override;

protected:
    GaugePanel(PanelEnvironment& environment, std::initializer_list<ISensorData::Type> sources = {});

    // Checks the sources and, when a value is not live, marks the area
    // (screen coordinates; the viewport must cover the whole screen).
    void markIfNotLive(const irr::core::rect<irr::s32>& area);

    Drawer2D* drawer;
    SensorManager* sensorManager;
    irr::IrrlichtDevice* device;
    irr::video::IVideoDriver* driver;
    LiveSources liveSources;
    GaugeLayers layers;
};
