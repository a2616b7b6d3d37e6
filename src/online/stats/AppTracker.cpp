#include "online/stats/AppTracker.h"

#include <ctime>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <vector>

#include <irrlicht.h>

#include "online/rpc/IRPC.h"
#include "online/rpc/IRPCValue.h"
#include "online/stats/TrackGUIElement.h"
#include "util/timing.h"

namespace {

const char destroyedMark = 0;

std::string formatUTC(uint64_t seconds) {
    std::time_t instant = static_cast<std::time_t>(seconds);
    std::tm broken{};
    gmtime_r(&instant, &broken);
    std::ostringstream out;
    out << std::put_time(&broken, "%c %Z");
    return out.str();
}

} // namespace

AppTracker::AppTracker(IRPC* rpc, irr::IrrlichtDevice* device, const std::string& path, const std::string& id,
                       const std::string& version, AppTrackerClock clockIn)
    : rpc(rpc), device(device), clock(std::move(clockIn)), data(id), path(path), ini(path) {
    if (!clock.wallSeconds) clock.wallSeconds = [] { return static_cast<uint64_t>(std::time(nullptr)); };
    if (!clock.monotonicSeconds) clock.monotonicSeconds = [] { return getSecs(); };
    if (!clock.windowActive) {
        irr::IrrlichtDevice* windowDevice = device;
        clock.windowActive = [windowDevice] { return windowDevice && windowDevice->isWindowActive(); };
    }
    if (!data.readFromIni(&ini))
        std::cerr << "Usage statistics: damaged values in the statistics file were reset" << std::endl;
    data.id = id;
    data.appVersion = version;
    data.os = "Linux";
    data.lastUsageUnixTime = clock.wallSeconds();
    data.lastUsageTime = formatUTC(data.lastUsageUnixTime);
    ++data.startCount;
    // Still carries the previous run's trail, as read from the file.
    pushToServerAndSave();
    data.lastVisibleGUIElements.clear();
    dirtySince = 0;
    runTime = 0;
    windowActive = clock.windowActive();
    intervalStart = windowActive ? clock.wallSeconds() : 0;
}

AppTracker::~AppTracker() {
    if (intervalStart != 0) AppTracker::stopTimeTracking();
    if (data.dirty) AppTracker::pushToServerAndSave();
    std::set<TrackGUIElement*> detached;
    detached.swap(trackers);
    drawn = nullptr;
    for (TrackGUIElement* element : detached) {
        element->detach();
        element->remove();
    }
}

void AppTracker::pushToServerAndSave() {
    if (rpc) {
        std::vector<IRPCValue*> params{AppTrackerData::create(data)};
        if (!rpc->callRemoteProcedure("pushAppTrackerData", params, nullptr, 0, true)) delete params[0];
    }
    data.writeToIni(&ini);
    ini.save(path);
}

void AppTracker::setDirty() {
    if (data.dirty) return;
    data.dirty = true;
    dirtySince = clock.monotonicSeconds();
}

void AppTracker::startTimeTracking() {
    if (intervalStart == 0) intervalStart = clock.wallSeconds();
}

void AppTracker::stopTimeTracking() {
    if (intervalStart == 0) return;
    const uint64_t now = clock.wallSeconds();
    // A wall clock set back during the interval counts it as nothing rather
    // than wrapping the usage times around.
    const uint64_t elapsed = now > intervalStart ? now - intervalStart : 0;
    data.totalUsageTime += elapsed;
    runTime += elapsed;
    if (runTime > data.longestUsageTime) data.longestUsageTime = runTime;
    intervalStart = 0;
    setDirty();
}

void AppTracker::addGUIElementTracker(const std::string& name, irr::gui::IGUIElement* element) {
    if (!element) return;
    TrackGUIElement* tracker = new TrackGUIElement(this, name, device ? device->getGUIEnvironment() : nullptr, element);
    tracker->drop();
    trackers.insert(tracker);
}

void AppTracker::update() {
    const bool active = clock.windowActive();
    if (active != windowActive) {
        if (active)
            startTimeTracking();
        else
            stopTimeTracking();
        windowActive = active;
    }
    if (drawn != lastRecorded) {
        lastRecorded = drawn;
        data.lastVisibleGUIElements += drawn ? " " + drawn->trackedName() : std::string(" -");
        setDirty();
    }
    drawn = nullptr;
    if (data.dirty) {
        const double now = clock.monotonicSeconds();
        if (now - dirtySince > 60.0) {
            pushToServerAndSave();
            data.dirty = false;
            dirtySince = now;
        }
    }
}

void AppTracker::setAdditionalField(unsigned int index, const std::string& value, bool markDirty) {
    if (index >= data.additionalFields.size()) data.additionalFields.resize(static_cast<size_t>(index) + 1);
    std::string& entry = data.additionalFields[index];
    if (entry == value) return;
    entry = value;
    if (markDirty) setDirty();
}

const std::string& AppTracker::getAdditionalField(unsigned int index) const {
    static const std::string empty;
    return index < data.additionalFields.size() ? data.additionalFields[index] : empty;
}

void AppTracker::forget(TrackGUIElement* element) {
    trackers.erase(element);
    if (drawn == element) drawn = nullptr;
    if (lastRecorded == element) lastRecorded = &destroyedMark;
}
