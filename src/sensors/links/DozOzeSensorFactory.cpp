#include "sensors/links/DozOzeSensorFactory.h"

#include <utility>

#include "navigation/ProcedureManager.h"
#include "sensors/links/DozOzeSensor.h"
#include "sensors/manager/SensorFactoryNames.h"

namespace {

DozOzeLinkSettings linkOf(const LinkEnvironment& env) {
    DozOzeLinkSettings link = DozOzeLinkSettings::product();
    link.addresses = env.dozozeAddresses;
    link.log = env.log;
    return link;
}

} // namespace

DozOzeSensorFactory::DozOzeSensorFactory(LinkEnvironment environment)
    : DozOzeSensorFactory(environment, linkOf(environment)) {}

DozOzeSensorFactory::DozOzeSensorFactory(LinkEnvironment environment, DozOzeLinkSettings linkSettings)
    : NoSetupGUISensorFactory(DozOzeSensor::supportedTypes(), sensor_factory_names::kDozOze),
      env(std::move(environment)),
      link(std::move(linkSettings)) {}

ISensor* DozOzeSensorFactory::Create() { return new DozOzeSensor(this); }

IProcedure* DozOzeSensorFactory::getCurrentProcedure() const {
    ProcedureManager* plan = env.autopilot.plan;
    if (!plan) return nullptr;
    IProcedure* current = plan->getCurrentProcedure();
    return current == plan->getNullProcedure() ? nullptr : current;
}
