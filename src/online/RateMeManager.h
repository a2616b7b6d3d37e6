// The rating and feedback prompt; filled in with the online services.
#pragma once

#include <functional>
#include <string>

namespace irr { class IrrlichtDevice; }

class RateMeManager {
public:
    RateMeManager(const std::string& stateFile, unsigned int initialWaitDays, unsigned int minLaunchTimes,
                  unsigned int maxAskAmount, unsigned int feedbackOnlyDays, irr::IrrlichtDevice* device,
                  const std::function<void()>& openStorePage,
                  const std::function<bool(const std::string& feedback)>& sendFeedback);
};
