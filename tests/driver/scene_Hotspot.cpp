// The hotspot set-up dialog on a real window, over the home's
// "data/hotspot.ini" (the first start's when there is none), on this platform's Wi-Fi control or, with "supported",
// on a stand-in platform that can make hotspots.
//
//   quarven-test-driver Hotspot [supported]
//
// Says, whenever they change, "<part> x y" for the centres of the visible
// parts ("createHotspot", "connect", "cancel" on the first page; "ssid",
// "key", "back", "create" on the second) and "rect <part> l t r b" for the
// first page's buttons; "message <text>" and "messageOk x y" for a message
// box. When the dialog ends: "result <n>"; a box still open stays until its
// OK is pressed ("gone messageOk"); then "file unchanged" or "file changed",
// and with "supported" "hotspot <ssid>" once one was made.
#include "DriverScenes.h"
#include "PlaceReporter.h"

#include "core/AppHome.h"
#include "core/Context.h"
#include "core/ContextSensorManagerHost.h"
#include "core/FileTree.h"
#include "core/HotspotDialog.h"
#include "core/StandardConfig.h"
#include "gui/draw/EngineCompat.h"
#include "gui/widgets/InputSystem.h"
#include "sensors/devices/FakeWifiPlatform.h"
#include "sensors/devices/WifiControl.h"
#include "support/TempDir.h"

#include <irrlicht.h>

#include <memory>
#include <string>

using namespace irr;

namespace {

bool shown(gui::IGUIElement* e) {
    for (; e; e = e->getParent())
        if (!e->isVisible()) return false;
    return true;
}

void sayRect(const char* name, gui::IGUIElement* e) {
    const core::recti r = e->getAbsolutePosition();
    driverSay("rect %s %d %d %d %d", name, r.UpperLeftCorner.X, r.UpperLeftCorner.Y, r.LowerRightCorner.X,
              r.LowerRightCorner.Y);
}

}  // namespace

QUARVEN_DRIVER_SCENE(Hotspot) {
    const bool supported = !scene.args.empty() && scene.args[0] == "supported";
    const std::string path = scene.context->getPath("data/hotspot.ini");
    // The driver's own home skips the first start, which writes the file.
    if (!fileExist(path) && !writeStringToPrivateFile(path, standardHotspotINI)) return 1;
    const std::string before = TempDir::read(path);
    HotspotPlatform* platform = nullptr;
    std::unique_ptr<WifiControl> ownWifi;
    if (supported) {
        auto owned = std::make_unique<HotspotPlatform>();
        platform = owned.get();
        Context* context = scene.context;
        ownWifi = std::make_unique<WifiControl>(
            [context](const std::wstring& text) { ContextSensorManagerHost(context).showMessageBox(text, 0.75f, 0.75f); },
            std::move(owned));
    }
    WifiControl& wifi = ownWifi ? *ownWifi : *scene.context->wifiControl();
    gui::IGUIEnvironment* env = scene.device->getGUIEnvironment();
    PlaceReporter places;
    MessageBoxReporter boxes;
    int result = 0;
    {
        HotspotDialog dialog(scene.context, wifi);
        sayRect("createHotspot", dialog.getCreateHotspotButton());
        sayRect("connect", dialog.getConnectButton());
        bool firstPage = true;
        while (dialog.step()) {
            const bool choice = shown(dialog.getChoiceWindow());
            if (choice != firstPage) {
                for (const char* part : {"createHotspot", "connect", "cancel", "ssid", "key", "back", "create"})
                    places.forget(part);
                firstPage = choice;
            }
            if (choice) {
                places.say("createHotspot", dialog.getCreateHotspotButton());
                places.say("connect", dialog.getConnectButton());
                places.say("cancel", dialog.getChoiceCancelButton());
            } else {
                places.say("ssid", dialog.getSSIDBox());
                places.say("key", dialog.getKeyBox());
                places.say("back", dialog.getHotspotCancelButton());
                places.say("create", dialog.getCreateButton());
            }
            boxes.update(env, places);
        }
        result = dialog.getResult();
    }
    driverSay("result %d", result);
    // What the dialog left open stays until the pilot closes it.
    video::IVideoDriver* driver = scene.device->getVideoDriver();
    boxes.update(env, places);
    while (boxes.isOpen() && scene.device->run()) {
        scene.context->yieldAndUpdate();
        beginSceneClearColorAndDepth(driver, video::SColor(255, 128, 128, 128));
        env->drawAll();
        if (scene.context->inputSystem()) scene.context->inputSystem()->render();
        driver->endScene();
        boxes.update(env, places);
    }
    driverSay(TempDir::read(path) == before ? "file unchanged" : "file changed");
    if (platform && platform->enabled) driverSay("hotspot %s", platform->ssid.c_str());
    return 0;
}
