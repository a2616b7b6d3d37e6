#include "panels/instruments/GaugePanel.h"

#include "panels/PanelEnvironment.h"

#include <IGUIEnvironment.h>
#include <IGUISkin.h>
#include <IrrlichtDevice.h>

using namespace irr;

GaugePanel::GaugePanel(PanelEnvironment& environment, std::initializer_list<ISensorData::Type> sources)
    : IPanel(environment),
      drawer(environment.getDrawer()),
      sensorManager(environment.sensorManager()),
      device(environment.getIrrlichtDevice()),
      driver(device->getVideoDriver()),
      liveSources(sources),
      layers(environment, drawer, driver) {}

bool GaugePanel::changesOnScreen() {
    return liveSources.wouldChange(sensorManager);
}

void GaugePanel::markIfNotLive(const core::rect<s32>& area) { markUnlessLive(device, sensorManager, liveSources, area); }
