#include "sensors/links/ASensorWithAutopilot.h"

#include <utility>

const std::array<const char*, ASensorWithAutopilot::SENTENCE_COUNT> ASensorWithAutopilot::autopilotPackageNames = {
    "GPRMC", "GPRMB", "GPXTE", "GPGGA", "GPAPB", "PGRMZ", "PGRMH"};
const std::array<double, ASensorWithAutopilot::SENTENCE_COUNT> ASensorWithAutopilot::defaultSendPeriods = {
    1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};

ASensorWithAutopilot::ASensorWithAutopilot(ISensorFactory* factory, std::string lineEnd,
                                           double sendPeriod)
    : factory(factory), lineEnd(std::move(lineEnd)), sendPeriod(sendPeriod) {
    sentenceSupported.fill(true);
    for (int slot = 0; slot < SENTENCE_COUNT; ++slot)
        sentenceSettings[slot].sendPeriod = sendPeriod > 0.0 ? sendPeriod : defaultSendPeriods[slot];
}

void ASensorWithAutopilot::updateAutopilotPackages() {
    // Read here rather than in the constructor, where a derived sensor's
    // override would not run yet.
    if (!autopilotConfigRead) {
        autopilotConfigRead = true;
        readAutopilotConfig();
    }
    // No sentence is built yet, so none is ever due.
}
