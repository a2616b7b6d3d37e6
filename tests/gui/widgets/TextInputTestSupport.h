// Helpers of the text input tests: a hand-stepped widget clock, an application
// context whose event filters the test can drive, and taps on keys.
#pragma once

#include "gui/widgets/DialogTestSupport.h"
#include "gui/widgets/IAggregatableGUIElement.h"
#include "gui/widgets/TouchKey.h"

#include <algorithm>
#include <vector>

namespace text_input_test {

// The widget clock, stepped by hand; installed for the lifetime of the object.
class SteppedKeyClock {
public:
    explicit SteppedKeyClock(double start = 100.0) {
        now() = start;
        setWidgetClock(&SteppedKeyClock::read);
    }
    ~SteppedKeyClock() { setWidgetClock(nullptr); }
    SteppedKeyClock(const SteppedKeyClock&) = delete;
    SteppedKeyClock& operator=(const SteppedKeyClock&) = delete;

    void advance(double seconds) { now() += seconds; }
    double time() const { return now(); }

private:
    static double& now() {
        static double t = 0.0;
        return t;
    }
    static double read() { return now(); }
};

// A widget context that also keeps the event filters registered with it; the
// device's receiver hands every event to them first, as the application's
// event queue does, and records what they let through.
class FilteringAppContext : public dialog_test::TestAppContext, public irr::IEventReceiver {
public:
    using TestAppContext::TestAppContext;

    void addSubEventReceiver(irr::IEventReceiver* receiver) override { filters.push_back(receiver); }
    void removeSubEventReceiver(irr::IEventReceiver* receiver) override {
        filters.erase(std::remove(filters.begin(), filters.end(), receiver), filters.end());
    }
    bool OnEvent(const irr::SEvent& event) override {
        const std::vector<irr::IEventReceiver*> current = filters;
        for (irr::IEventReceiver* r : current) {
            if (r->OnEvent(event)) return true;
        }
        passed.push_back(event);
        return false;
    }

    std::vector<irr::IEventReceiver*> filters;
    std::vector<irr::SEvent> passed;  // events no filter consumed
};

inline irr::core::position2d<irr::s32> centerOf(const TouchKey& key) { return key.getRectangle().getCenter(); }

inline void pressAt(irr::IrrlichtDevice* device, irr::core::position2d<irr::s32> p) {
    dialog_test::postMouse(device, irr::EMIE_LMOUSE_PRESSED_DOWN, p.X, p.Y, irr::EMBSM_LEFT);
}
inline void releaseAt(irr::IrrlichtDevice* device, irr::core::position2d<irr::s32> p) {
    dialog_test::postMouse(device, irr::EMIE_LMOUSE_LEFT_UP, p.X, p.Y, 0);
}
inline void tapAt(irr::IrrlichtDevice* device, irr::core::position2d<irr::s32> p) {
    pressAt(device, p);
    releaseAt(device, p);
}

}  // namespace text_input_test
