#include "sensors/links/ASensorWithAutopilot.h"

#include <utility>

ASensorWithAutopilot::ASensorWithAutopilot(Context* context, ISensorFactory* factory, std::string lineEnd,
                                           double sendPeriod)
    : context(context), factory(factory), lineEnd(std::move(lineEnd)), sendPeriod(sendPeriod) {
    readAutopilotConfig();
}

void ASensorWithAutopilot::updateAutopilotPackages() {
    // No sentence is built yet, so none is ever due.
}
