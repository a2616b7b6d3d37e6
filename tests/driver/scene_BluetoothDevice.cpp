// The Bluetooth device window of the external GPS preset on a real window,
// over the home's "data/extSensorConfig.ini" as the preset opens it; after a
// passed check the file is saved as the preset saves it.
//
//   quarven-test-driver BluetoothDevice [NAME ADDRESS]
//
// NAME and ADDRESS are stored first as the chosen device ("btDevice",
// "btAddress"). Says "bdiscovery x y", "bok x y" and "bcancel x y" for the
// window's buttons, "rows <n>" and "row <i> <text>" whenever the list changes,
// "message <text>" and "messageOk x y" for each message box ("gone messageOk"
// once it is closed); at the end "connected" or "not connected", then "file
// unchanged" or "file changed".
#include "DriverScenes.h"
#include "PlaceReporter.h"

#include "core/BluetoothDeviceWindow.h"
#include "core/Context.h"
#include "support/FrameHook.h"
#include "support/TempDir.h"
#include "util/IniFile.h"

#include <irrlicht.h>

#include <string>
#include <vector>

using namespace irr;

namespace {

// The visible elements of the type below e, depth first.
void collect(gui::IGUIElement* e, gui::EGUI_ELEMENT_TYPE type, std::vector<gui::IGUIElement*>& out) {
    for (gui::IGUIElement* child : e->getChildren()) {
        if (!child->isVisible()) continue;
        if (child->getType() == type) out.push_back(child);
        collect(child, type, out);
    }
}

}  // namespace

QUARVEN_DRIVER_SCENE(BluetoothDevice) {
    const std::string path = scene.context->getPath("data/extSensorConfig.ini");
    if (scene.args.size() >= 2) {
        IniFile stored(path);
        stored.set("", "btDevice", scene.args[0]);
        stored.set("", "btAddress", scene.args[1]);
        if (!stored.save(path)) return 1;
    }
    const std::string before = TempDir::read(path);
    IniFile ext(path);
    gui::IGUIEnvironment* env = scene.device->getGUIEnvironment();

    PlaceReporter places;
    MessageBoxReporter boxes;
    std::vector<std::string> rows;
    bool rowsSaid = false;
    new FrameHook(env, [&](int) {
        std::vector<gui::IGUIElement*> buttons, lists;
        collect(env->getRootGUIElement(), gui::EGUIET_BUTTON, buttons);
        collect(env->getRootGUIElement(), gui::EGUIET_LIST_BOX, lists);
        for (gui::IGUIElement* b : buttons) {
            const std::wstring text = b->getText();
            if (text == L"Search") places.say("bdiscovery", b);
            if (text == L"Ok") places.say("bok", b);
            if (text == L"Cancel") places.say("bcancel", b);
        }
        if (!lists.empty()) {
            auto* list = static_cast<gui::IGUIListBox*>(lists.front());
            std::vector<std::string> now;
            for (u32 i = 0; i < list->getItemCount(); ++i) now.push_back(sayable(list->getListItem(i)));
            if (!rowsSaid || now != rows) {
                rows = now;
                rowsSaid = true;
                driverSay("rows %zu", rows.size());
                for (size_t i = 0; i < rows.size(); ++i) driverSay("row %zu %s", i, rows[i].c_str());
            }
        }
        boxes.update(env, places);
    });

    const bool connected = runBluetoothDeviceWindow(scene.context, &ext);
    // As the preset does once a device passed its check.
    if (connected) ext.save(path);
    driverSay(connected ? "connected" : "not connected");
    driverSay(TempDir::read(path) == before ? "file unchanged" : "file changed");
    return 0;
}
