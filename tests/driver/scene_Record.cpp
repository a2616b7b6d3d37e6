// Record: a flight log recorded with the cockpit running, as the menu's
// forwarder list will start one: the flight log recorder's name dialog
// first, then the cockpit's frame loop, whose sensors the recorder writes.
//
//   quarven-test-driver --full --home DIR [--size W H] Record [seconds]
//
// Needs --full (the home's sensor set-up and panels are loaded). After the
// seconds (none or 0: until the window closes) the scene ends; the driver
// then deletes the context, and with it the recorder, which writes the
// log's index. Says "name dialog" when the dialog opens, then
// "recording <recorder name>" or "not recording", and "recorded" at the end.
#include "DriverScenes.h"

#include "core/Context.h"
#include "core/ForwarderSetup.h"
#include "core/FrameLoop.h"
#include "sensors/manager/ISensorForwarder.h"
#include "sensors/manager/ISensorForwarderFactory.h"
#include "sensors/manager/SensorManager.h"
#include "util/timing.h"

#include <irrlicht.h>

#include <cstdlib>

namespace {

// Asks the context to exit once the time has come; looked at in every frame it is drawn in.
class StopAt : public irr::gui::IGUIElement {
public:
    StopAt(irr::gui::IGUIEnvironment* environment, Context* context, double at)
        : irr::gui::IGUIElement(irr::gui::EGUIET_ELEMENT, environment, environment->getRootGUIElement(), -1,
                                irr::core::rect<irr::s32>(0, 0, 0, 0)),
          context(context),
          at(at) {
        drop();  // the root holds it
    }
    bool isPointInside(const irr::core::position2d<irr::s32>&) const override { return false; }
    void draw() override {
        if (getSecs() >= at) context->setShallExit(true);
    }

private:
    Context* context;
    double at;
};

int logRecorderPosition(SensorManager* sensors) {
    for (int i = 0; i < sensors->getForwarderFactoryCount(); ++i)
        if (sensors->getForwarderFactory(i)->getName() == "LogFile") return i;
    return -1;
}

}  // namespace

QUARVEN_DRIVER_SCENE(Record) {
    const double seconds = scene.args.empty() ? 0.0 : std::strtod(scene.args[0].c_str(), nullptr);
    const int position = logRecorderPosition(scene.context->sensorManager);
    if (position < 0) {
        driverSay("not recording: no log recorder (run with --full)");
        return 1;
    }
    driverSay("name dialog");
    ISensorForwarder* recorder = addForwarderFromFactory(scene.context, position);
    if (!recorder) {
        driverSay("not recording");
        return 1;
    }
    driverSay("recording %s", recorder->getName().c_str());
    if (seconds > 0) new StopAt(scene.device->getGUIEnvironment(), scene.context, getSecs() + seconds);
    runFrameLoop(scene.device, scene.context);
    driverSay("recorded");
    return 0;
}
