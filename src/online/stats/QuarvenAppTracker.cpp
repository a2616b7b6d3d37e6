#include "online/stats/QuarvenAppTracker.h"

#include <limits>

#include "util/StringHelpers.h"

const char* const QuarvenAppTracker::versionText = "Quarven-3.2";

QuarvenAppTracker::QuarvenAppTracker(IRPC* rpc, irr::IrrlichtDevice* device, const std::string& statisticsPath,
                                     const std::string& deviceId, AppTrackerClock clock)
    : AppTracker(rpc, device, statisticsPath, deviceId, versionText, std::move(clock)) {}

QuarvenAppTracker::~QuarvenAppTracker() = default;

void QuarvenAppTracker::incrementField(AdditionalField field, bool markDirty) {
    const unsigned int index = static_cast<unsigned int>(field);
    const long count = convertStringTo<long>(getAdditionalField(index));
    // A count at the type's limit (a damaged file) stays there instead of overflowing.
    if (count == std::numeric_limits<long>::max()) return;
    setAdditionalField(index, convertToString<long>(count + 1), markDirty);
}
