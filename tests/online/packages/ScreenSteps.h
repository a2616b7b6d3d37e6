// What the tests of the package manager's screens share: a GUI event from an
// element, a test home with the screens' layouts and icons, the account's
// package list as the server sends it, and the host's housekeeping turned
// into steps (one per pass of a screen loop) that end with a click on the
// updates window's "Close" once they are done.
#pragma once

#include "online/packages/UpdateManager.h"

#include "gui/widgets/GUI.h"
#include "online/rpc/IRPCValue.h"
#include "support/TempDir.h"
#include "UpdateManagerFakes.h"

#include <irrlicht.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace screensteps {

inline irr::SEvent guiEvent(irr::gui::IGUIElement* caller, irr::gui::EGUI_EVENT_TYPE type) {
    irr::SEvent event{};
    event.EventType = irr::EET_GUI_EVENT;
    event.GUIEvent.Caller = caller;
    event.GUIEvent.EventType = type;
    return event;
}

// The layouts of the four screens and the check icons, copied from the product's media.
inline void copyScreenMedia(const TempDir& home) {
    const std::filesystem::path media = std::filesystem::path(QUARVEN_SOURCE_DIR) / "media";
    std::filesystem::create_directories(home.path("media/GUI"));
    std::filesystem::create_directories(home.path("data"));
    for (const char* file : {"GUI/updates.gui", "GUI/updates_portrait.gui", "GUI/moveUpdates.gui", "GUI/login.gui",
                             "GUI/createAccount.gui", "lbox_checked.png", "lbox_unchecked.png"})
        std::filesystem::copy_file(media / file, home.path(std::string("media/") + file));
}

// Records of version 1 with the given names and sizes in bytes.
inline IRPCValue* packageList(const std::vector<std::pair<std::string, long>>& packages) {
    auto* array = new ArrayValue();
    for (const auto& p : packages) {
        auto* record = new ObjectValue();
        record->members["name"] = new StringValue(p.first);
        record->members["version"] = new LongValue(1);
        record->members["spaceReq"] = new LongValue(p.second);
        array->elements.push_back(record);
    }
    return array;
}

// The steps of a screen loop: each pass of the host's housekeeping runs the
// next one (after `everyPass`, when set); once none is left, "Close" is clicked
// (after `whenDone`, which may instead queue something and return true).
struct StepRunner {
    std::deque<std::function<void()>> steps;
    std::function<void()> everyPass;
    std::function<bool()> whenDone;
    bool closeQueued = false;

    void install(updatefakes::FakeHost* host, const std::function<UpdateManager*()>& manager) {
        host->answered = true;  // the steps answer the boxes, not the fake
        host->onYield = [this, host, manager] {
            if (everyPass) everyPass();
            if (!steps.empty()) {
                auto step = steps.front();
                steps.pop_front();
                step();
            } else if (whenDone && whenDone()) {
            } else if (!closeQueued) {
                closeQueued = true;
                host->queued.push_back(
                    guiEvent(manager()->getUpdatesGUI()->getElement("Close"), irr::gui::EGET_BUTTON_CLICKED));
            }
        };
    }
};

}  // namespace screensteps
