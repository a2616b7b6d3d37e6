#include "core/FrameHousekeeping.h"

#include "core/Logger.h"
#include "util/mathUtils.h"
#include "util/timing.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace irr;

unsigned int framePacingDelay(u32 nowMillis, u32 lastMillis) {
    const int wait = static_cast<int>(FrameHousekeeping::kMinFrameMillis) - TimeDiff(nowMillis, lastMillis);
    return wait > 0 ? std::min(static_cast<unsigned int>(wait), FrameHousekeeping::kMinFrameMillis) : 0u;
}

FrameHousekeeping::FrameHousekeeping(std::function<core::dimension2d<u32>()> screenSize,
                                     std::function<void()> services, std::function<void()> screenChange)
    : screenSize(std::move(screenSize)), services(std::move(services)), screenChange(std::move(screenChange)) {
    clock.lastScreenSize = this->screenSize();
    clock.lastFrameMillis = static_cast<u32>(getMilliSecs());
}

int FrameHousekeeping::yieldAndUpdate() {
    services();

    const unsigned int wait = framePacingDelay(static_cast<u32>(getMilliSecs()), clock.lastFrameMillis);
    if (wait > 0 && clock.framePacingHolds == 0) delay(wait);
    clock.lastFrameMillis = static_cast<u32>(getMilliSecs());

    const core::dimension2d<u32> size = screenSize();
    if (size != clock.lastScreenSize) {
        writeLog("screen change detected", Logger::kToBoth, 0);
        clock.lastScreenSize = size;
        clock.screenChangePending = true;
        clock.screenChangeTime = getSecs();
    } else if (!clock.screenChangePending) {
        return 0;
    }
    if (resizeLockCount != 0) return 2;
    if (getSecs() - clock.screenChangeTime > 1.0) {
        clock.screenChangePending = false;
        screenChange();
        return 1;
    }
    return 2;
}

void FrameHousekeeping::runResizeCallbacks() {
    std::vector<int> keys;
    for (const auto& entry : resizeCallbacks) keys.push_back(entry.first);
    for (int key : keys) {
        auto it = resizeCallbacks.find(key);
        if (it == resizeCallbacks.end() || !it->second) continue;
        const std::function<void()> callback = it->second;
        callback();
    }
}

int FrameHousekeeping::addResizeCallback(const std::function<void()>& callback) {
    int key;
    if (!freeResizeCallbackKeys.empty()) {
        key = freeResizeCallbackKeys.front();
        freeResizeCallbackKeys.pop_front();
    } else {
        key = nextResizeCallbackKey++;
    }
    resizeCallbacks[key] = callback;
    return key;
}

void FrameHousekeeping::removeResizeCallback(int key) {
    if (resizeCallbacks.erase(key) > 0) freeResizeCallbackKeys.push_back(key);
}
