// Base of the round gauges: the services they draw and read with, taken from
// the context once, and the input handling of a gauge that only shows values.
#pragma once

#include "panels/IPanel.h"

class Drawer2D;
class SensorManager;
namespace irr { class IrrlichtDevice; namespace video { class IVideoDriver; } }

class GaugePanel : public IPanel {
public:
    void OnPageChange() override {}
    // Every event goes on to the panels below.
    bool processEvent(irr::SEvent) override { return true; }

protected:
    explicit GaugePanel(Context* context);

    Drawer2D* drawer;
    SensorManager* sensorManager;
    irr::IrrlichtDevice* device;
    irr::video::IVideoDriver* driver;
};
