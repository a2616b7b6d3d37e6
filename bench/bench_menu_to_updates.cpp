// The time from the tap on the setup window's updates icon ("bupdatechart")
// to the first frame that shows the updates window, over the demo layout at
// 1280 x 720 on an OpenGL window (Xvfb: the program draws its dialogs' frames
// only while its window is active, which the null device never is), for a
// pilot with a stored account: the menu
// hides the panels' windows, the package manager asks for the account's list
// (to a loopback port nobody listens on: the frame does not wait for it),
// shows the window and runs its loop until a frame has drawn it. The loop
// then closes on the queued "Close". Manual time: from the tap to that frame.
#include <benchmark/benchmark.h>

#include "PanelHome.h"
#include "SmokeRun.h"

#include "gui/widgets/CMBox.h"
#include "gui/widgets/GUI.h"
#include "online/packages/UpdateManager.h"
#include "panels/menu/Menu.h"
#include "support/InputEvents.h"
#include "support/WindowFocus.h"

#include <irrlicht.h>

#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A child of the updates window, so drawn only in frames that show it (the menu hides the root's other
// children on the tap): notes the first of them.
class FirstFrameStamp : public irr::gui::IGUIElement {
public:
    FirstFrameStamp(irr::gui::IGUIEnvironment* environment, UpdateManager* packages)
        : irr::gui::IGUIElement(irr::gui::EGUIET_ELEMENT, environment, packages->getUpdatesWindow(), -1,
                                irr::core::rect<irr::s32>(0, 0, 0, 0)),
          packages(packages) {}
    void draw() override {
        if (!stamped && packages->getUpdatesWindow()->isVisible()) {
            stamped = true;
            at = Clock::now();
        }
    }
    bool stamped = false;
    Clock::time_point at;

private:
    UpdateManager* packages;
};

void closeBoxes(irr::gui::IGUIElement* root) {
    std::vector<irr::gui::IGUIElement*> boxes;
    for (irr::gui::IGUIElement* child : root->getChildren())
        if (dynamic_cast<CMBox*>(child)) boxes.push_back(child);
    for (irr::gui::IGUIElement* box : boxes) box->remove();
}

void BM_MenuTapToUpdatesWindow(benchmark::State& state) {
    const char* displayName = std::getenv("DISPLAY");
    if (!displayName || !*displayName) return state.SkipWithError("no X display: run under xvfb-run");
    irr::IrrlichtDevice* device = irr::createDeviceEx(BenchMap::deviceParameters(irr::video::EDT_OPENGL));
    if (!device) return state.SkipWithError("no OpenGL device");
    // Read when the context is built: the account's list is asked for on loopback only.
    setenv("QUARVEN_ACCOUNT_URL", "https://127.0.0.1:1/", 1);
    {
        BenchHome home(device);
        Context* context = home.context;
        PanelManager* pm = context ? context->panelManager() : nullptr;
        if (pm) {
            registerPanelFactories(pm, context);
            loadDemoLayout(pm);
        }
        Menu* menu = pm ? pm->getMenu() : nullptr;
        UpdateManager* packages = context ? context->updateManager() : nullptr;
        if (!menu || !packages || !menu->setupIcon("bupdatechart") || !packages->getUpdatesGUI()) {
            state.SkipWithError("no menu or package manager");
        } else if (!focusDeviceWindow(device)) {
            state.SkipWithError("the window never became active");
        } else {
            packages->subId = "pilot@example.org";
            auto* stamp = new FirstFrameStamp(device->getGUIEnvironment(), packages);
            for (auto _ : state) {
                stamp->stamped = false;
                // The window's "Close", queued as a tap: its loop takes it in the pass that draws the first frame.
                device->postEventFromUser(buttonClickEvent(packages->getUpdatesGUI()->getElement("Close")));
                const Clock::time_point tap = Clock::now();
                menu->processEvent(buttonClickEvent(menu->setupIcon("bupdatechart")));
                if (!stamp->stamped) {
                    state.SkipWithError("the updates window was never drawn");
                    break;
                }
                state.SetIterationTime(std::chrono::duration<double>(stamp->at - tap).count());
                // A tap while the list is still asked for only says so: the answer (here the refused
                // connection) is awaited, and the box it may bring closed, before the next tap.
                for (int update = 0; update < 100000 && packages->getUpdateState() != 0; ++update) {
                    context->yieldAndUpdate();
                    packages->Update();
                }
                closeBoxes(device->getGUIEnvironment()->getRootGUIElement());
            }
            stamp->remove();
            stamp->drop();
        }
    }
    unsetenv("QUARVEN_ACCOUNT_URL");
    device->closeDevice();
    device->run();
    device->drop();
}

}  // namespace

BENCHMARK(BM_MenuTapToUpdatesWindow)
    ->UseManualTime()
    ->MinTime(minTimeOutsideSmokeRun(2.0))
    ->Unit(benchmark::kMillisecond);
