// Makes the Dozoze autopilot's sensor; the link has no settings page.
#pragma once

#include "sensors/links/DozOzeLinkSettings.h"
#include "sensors/links/LinkEnvironment.h"
#include "sensors/manager/NoSetupGUISensorFactory.h"

class IProcedure;

class DozOzeSensorFactory : public NoSetupGUISensorFactory {
public:
    // The device's addresses from the environment, the program clock, the
    // product's connect call and pass sleep.
    explicit DozOzeSensorFactory(LinkEnvironment environment);
    // The link as given (tests: stepped clocks, a loopback-only connect).
    DozOzeSensorFactory(LinkEnvironment environment, DozOzeLinkSettings link);

    ISensor* Create() override;

    // The flight plan's current procedure; null for the null procedure or without a plan.
    IProcedure* getCurrentProcedure() const;

    const LinkEnvironment& environment() const { return env; }
    const DozOzeLinkSettings& linkSettings() const { return link; }

private:
    LinkEnvironment env;
    DozOzeLinkSettings link;
};
