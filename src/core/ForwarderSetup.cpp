#include "core/ForwarderSetup.h"

#include "core/Context.h"
#include "sensors/manager/ISensorForwarder.h"
#include "sensors/manager/ISensorForwarderFactory.h"
#include "sensors/manager/SensorManager.h"

ISensorForwarder* addForwarderFromFactory(Context* context, int factoryIndex) {
    SensorManager* sensors = context->sensorManager;
    if (!sensors || factoryIndex < 0 || factoryIndex >= sensors->getForwarderFactoryCount()) return nullptr;
    ISensorForwarderFactory* factory = sensors->getForwarderFactory(factoryIndex);
    if (!factory->setup()) return nullptr;
    ISensorForwarder* forwarder = factory->Create();
    if (!forwarder) return nullptr;
    forwarder->setPause(false);
    sensors->addSensorForwarder(factoryIndex, forwarder);
    return forwarder;
}
