// The rating and feedback prompt: when to ask (days since the first start,
// launches, times asked, kept in its state file), the store page and the
// feedback sender. Not built yet: it never asks.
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
