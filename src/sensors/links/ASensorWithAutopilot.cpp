#include "sensors/links/ASensorWithAutopilot.h"

#include <utility>

ASensorWithAutopilot::ASensorWithAutopilot(ISensorFactory* factory, std::string lineEnd,
                                           double sendPeriod)
    : factory(factory), lineEnd(std::move(lineEnd)), sendPeriod(sendPeriod) {}

void ASensorWithAutopilot::updateAutopilotPackages() {
    // Read here rather than in the constructor, where a derived sensor's
    // override would not run yet.
    if (!autopilotConfigRead) {
        autopilotConfigRead = true;
        readAutopilotConfig();
    }
    // No sentence is built yet, so none is ever due.
}
