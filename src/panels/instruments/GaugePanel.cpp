#include "panels/instruments/GaugePanel.h"

#include "core/Context.h"

#include <IGUIEnvironment.h>
#include <IGUISkin.h>
#include <IrrlichtDevice.h>

using namespace irr;

GaugePanel::GaugePanel(Context* context, std::initializer_list<ISensorData::Type> sources)
    : IPanel(context),
      drawer(context->getDrawer()),
      sensorManager(context->sensorManager()),
      device(context->getIrrlichtDevice()),
      driver(device->getVideoDriver()),
      liveSources(sources),
      layers(context, drawer, driver) {}

void GaugePanel::markIfNotLive(const core::rect<s32>& area) {
    if (liveSources.check(sensorManager)) return;
    gui::IGUISkin* skin = device->getGUIEnvironment() ? device->getGUIEnvironment()->getSkin() : nullptr;
    drawNoDataMarking(driver, skin ? skin->getFont() : nullptr, area);
}
