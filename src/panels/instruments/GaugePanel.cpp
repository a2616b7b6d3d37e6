#include "panels/instruments/GaugePanel.h"

#include "core/Context.h"

#include <IrrlichtDevice.h>

GaugePanel::GaugePanel(Context* context)
    : IPanel(context),
      drawer(context->getDrawer()),
      sensorManager(context->sensorManager),
      device(context->getIrrlichtDevice()),
      driver(device->getVideoDriver()) {}
