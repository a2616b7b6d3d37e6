// The sync window and the feedback box for real clicks.
//
//   quarven-test-driver [--home DIR] Sync <account>
//
// Builds the sync window over the context as the menu does, with the package
// manager's account set to <account> and no password kept, and shows it.
// Says "kind <0..2> <x> <y>" for the list's rows and "button <id> <x> <y>" for
// its buttons; while the merge-or-replace choice is open "choice <0..2> <x> <y>";
// for each password dialog "password <x> <y>" (its field) and "password-ok <x> <y>";
// for each new message box "message <text>" (line breaks as "|") and
// "message-ok <x> <y>". Runs the program's frames until the home holds "done".
//
//   quarven-test-driver [--home DIR] Feedback
//
// Opens the help list's feedback box: "feedback <x> <y>" (its field) and
// "feedback-send <x> <y>", message boxes as above; "prompt closed" once the
// prompt is gone; runs until the home holds "done".
#include "DriverScenes.h"
#include "SceneElements.h"

#include "core/Context.h"
#include "core/ContextSyncHost.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/EditBoxDialog.h"
#include "online/packages/UpdateManager.h"
#include "online/stats/RateMeGUIElement.h"
#include "online/stats/RateMeManager.h"
#include "online/sync/SyncManager.h"
#include "util/utf8.h"

#include <irrlicht.h>

#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

using namespace irr;

namespace {

void sayAt(const std::string& what, gui::IGUIElement* element) {
    const core::position2d<s32> p = element->getAbsolutePosition().getCenter();
    driverSay("%s %d %d", what.c_str(), p.X, p.Y);
}

bool done(const DriverScene& scene) {
    struct stat s {};
    return ::stat((scene.home + "done").c_str(), &s) == 0;
}

void collectBoxes(gui::IGUIElement* e, std::vector<CMBox*>& out) {
    for (gui::IGUIElement* child : e->getChildren()) {
        if (!child->isVisible()) continue;
        if (auto* box = dynamic_cast<CMBox*>(child)) out.push_back(box);
        collectBoxes(child, out);
    }
}

// Says each message box that has come up since the last call.
void sayNewBoxes(DriverScene& scene, std::set<CMBox*>& told) {
    std::vector<CMBox*> boxes;
    collectBoxes(scene.device->getGUIEnvironment()->getRootGUIElement(), boxes);
    std::set<CMBox*> now(boxes.begin(), boxes.end());
    for (CMBox* box : boxes) {
        if (told.count(box) || !box->getPositiveButton()) continue;
        std::string text = convertWStringToUtf8String(box->getTextElement()->getText());
        for (char& c : text)
            if (c == '\n') c = '|';
        driverSay("message %s", text.c_str());
        sayAt("message-ok", box->getPositiveButton());
    }
    told = now;
}

}  // namespace

QUARVEN_DRIVER_SCENE(Sync) {
    if (scene.args.size() != 1) return 2;
    Context* context = scene.context;
    context->updateManager()->subId = scene.args[0];
    context->updateManager()->password.clear();
    ContextSyncHost host(*context);
    SyncManager* sync = new SyncManager(host);
    sync->setVisible(true);
    for (int i = 0; i < 4 && scene.device->run(); ++i) driverRunFrame(scene);
    gui::IGUIListBox* list = sync->getKindList();
    const core::rect<s32> rows = list->getAbsolutePosition();
    const s32 rowHeight = host.buttonHeight();
    for (int i = 0; i < SyncManager::kKindCount; ++i)
        driverSay("kind %d %d %d", i, rows.UpperLeftCorner.X + rows.getWidth() / 3,
                  rows.UpperLeftCorner.Y + rowHeight * i + rowHeight / 2);
    for (const char* id : {"bupload", "bdownload", "bexport", "bimport", "bcancel"}) sayAt(std::string("button ") + id, sync->getButton(id));

    std::set<CMBox*> told;
    gui::IGUIElement* toldChoice = nullptr;
    EditBoxDialog* toldPassword = nullptr;
    while (scene.device->run() && !done(scene)) {
        driverRunFrame(scene);
        const std::vector<gui::IGUIButton*>& choice = sync->getChoiceButtons();
        if (!choice.empty() && choice[0] != toldChoice) {
            toldChoice = choice[0];
            for (size_t i = 0; i < choice.size(); ++i) sayAt("choice " + std::to_string(i), choice[i]);
        }
        if (choice.empty()) toldChoice = nullptr;
        EditBoxDialog* password = sync->getPasswordDialog();
        if (password && password != toldPassword) {
            sayAt("password", password->getEditBox());
            sayAt("password-ok", password->getOkButton());
        }
        toldPassword = password;
        sayNewBoxes(scene, told);
    }
    sync->remove();
    return 0;
}

QUARVEN_DRIVER_SCENE(Feedback) {
    Context* context = scene.context;
    const auto prompt = [&]() -> RateMeGUIElement* {
        for (gui::IGUIElement* child : scene.device->getGUIEnvironment()->getRootGUIElement()->getChildren())
            if (auto* found = dynamic_cast<RateMeGUIElement*>(child)) return found;
        return nullptr;
    };
    context->rateMeManager()->showProvideFeedback();
    std::set<CMBox*> told;
    EditBoxDialog* toldBox = nullptr;
    bool closed = false;
    while (scene.device->run() && !done(scene)) {
        driverRunFrame(scene);
        RateMeGUIElement* open = prompt();
        EditBoxDialog* box = open ? open->getFeedbackBox() : nullptr;
        if (box && box != toldBox) {
            sayAt("feedback", box->getEditBox());
            sayAt("feedback-send", box->getOkButton());
        }
        toldBox = box;
        sayNewBoxes(scene, told);
        if (!open && !closed) {
            closed = true;
            driverSay("prompt closed");
        }
    }
    return 0;
}
