#include "online/stats/RateMeManager.h"

RateMeManager::RateMeManager(const std::string&, unsigned int, unsigned int, unsigned int, unsigned int,
                             irr::IrrlichtDevice*, const std::function<void()>&,
                             const std::function<bool(const std::string&)>&) {}
