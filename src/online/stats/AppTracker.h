// Gathers one device's usage record (AppTrackerData), keeps it in the
// statistics file and sends it to the account server as the notification
// "pushAppTrackerData": at construction, after more than 60 seconds of unsent
// changes, and at destruction when something is unsent. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "online/stats/AppTrackerData.h"
#include "util/IniFile.h"

class IRPC;
class TrackGUIElement;
namespace irr {
class IrrlichtDevice;
namespace gui { class IGUIElement; }
}

// The tracker's clocks and the window query; an empty function takes the
// real one (wall clock, the program's monotonic clock, the device's window).
struct AppTrackerClock {
    std::function<uint64_t()> wallSeconds;
    std::function<double()> monotonicSeconds;
    std::function<bool()> windowActive;
};

class AppTracker {
public:
    using AppTrackerData = ::AppTrackerData;

    AppTracker(IRPC* rpc, irr::IrrlichtDevice* device, const std::string& path, const std::string& id,
               const std::string& version, AppTrackerClock clock = {});
    AppTracker(const AppTracker&) = delete;
    AppTracker& operator=(const AppTracker&) = delete;

    virtual void pushToServerAndSave();
    virtual void startTimeTracking();
    virtual void stopTimeTracking();
    virtual ~AppTracker();
    // The element joins the trail under the name while it is drawn; null does nothing.
    virtual void addGUIElementTracker(const std::string& name, irr::gui::IGUIElement* element);
    virtual void update();
    virtual void setAdditionalField(unsigned int index, const std::string& value, bool markDirty);
    virtual const std::string& getAdditionalField(unsigned int index) const;
    void setDirty();

    const AppTrackerData& getData() const { return data; }

private:
    friend class TrackGUIElement;
    void markDrawn(TrackGUIElement* element) { drawn = element; }
    void forget(TrackGUIElement* element);

    IRPC* rpc;
    irr::IrrlichtDevice* device;
    AppTrackerClock clock;
    AppTrackerData data;
    std::string path;
    IniFile ini;
    std::set<TrackGUIElement*> trackers;
    // Identity only; a destroyed element leaves a mark no live element has.
    const void* lastRecorded = nullptr;
    TrackGUIElement* drawn = nullptr;
    bool windowActive = false;
    uint64_t runTime = 0;
    uint64_t intervalStart = 0;
    double dirtySince = 0;
};
