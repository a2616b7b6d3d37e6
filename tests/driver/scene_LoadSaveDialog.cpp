// The record store dialog over the INI file named by the first argument, with
// the export file named by the second, and the scene as its owner, as the
// menu keeps the saved flight plans: every report is said ("report open
// /Trips/Alpha modified 0"), the store is saved when the report says it
// changed ("store saved"), and after an open or a save the dialog opens again.
// A third argument "save" makes it a dialog that can only save.
// The scene ends after a cancel; it says its working directory at the start
// ("started in <path>") and at the end ("cwd <path>"). What the dialog shows
// is said as LoadSaveDialogReport says it, and the box of a name dialog as
// TextEntryReporter says it ("ready namebox", "text namebox <text>").
// The widgets' clock of the scene is a PacedClock: the dialog times a double
// tap by when it handles the two taps.
#include "DriverScenes.h"
#include "LoadSaveDialogReport.h"
#include "PacedClock.h"
#include "TextEntryReporter.h"

#include "core/Context.h"
#include "core/EventReceiver.h"
#include "core/LanguageManager.h"
#include "gui/draw/EngineCompat.h"
#include "gui/forms/LoadSaveSettingsDialog.h"
#include "gui/widgets/EditBoxDialog.h"
#include "gui/widgets/IAggregatableGUIElement.h"
#include "gui/widgets/InputSystem.h"
#include "panels/Skin.h"
#include "util/IniFile.h"

#include <irrlicht.h>

#include <filesystem>
#include <string>

using namespace irr;

namespace {

class SceneOwner : public ILoadSaveSettingsCallback {
public:
    SceneOwner(DriverScene& scene, std::string storePath, std::string exportPath,
               LoadSaveSettingsDialog::Capabilities capabilities)
        : scene(scene),
          storePath(std::move(storePath)),
          exportPath(std::move(exportPath)),
          capabilities(capabilities),
          store(this->storePath) {}

    void OnResult(LoadSaveSettingsDialog*, IniFile* ini, Action action, const char* name, bool modified) override {
        static const char* const kActions[] = {"cancelled", "save", "open"};
        driverSay("report %s %s modified %d", kActions[action], name ? name : "-", modified ? 1 : 0);
        if (modified) driverSay(ini->save(storePath) ? "store saved" : "store not saved");
        dialog = nullptr;
        done = action == CANCELLED;
    }

    void openDialog() {
        Context* c = scene.context;
        dialog = new LoadSaveSettingsDialog(
            this, scene.device, c->getDrawer(), &store, L"Saved Flight Plans", capabilities, 0, 5, 4, 8, c->skin() ? c->skin()->iconSource : nullptr, exportPath.c_str(), true, -1, -1, L"FlightPlan", nullptr);
        if (c->languageManager() && c->languageManager()->getPhrases())
            dialog->setLanguage(c->languageManager()->getPhrases());
        if (InputSystem* input = c->inputSystem()) dialog->setFreeBottom([input] { return input->getFreeBottom(); });
    }

    LoadSaveSettingsDialog* dialog = nullptr;
    bool done = false;

private:
    DriverScene& scene;
    std::string storePath;
    std::string exportPath;
    LoadSaveSettingsDialog::Capabilities capabilities;
    IniFile store;
};

void runFrame(DriverScene& scene) {
    EventReceiver* events = scene.context->getEventReceiver();
    while (events && events->isEventAvailable()) events->popEvent();
    scene.context->yieldAndUpdate();
    video::IVideoDriver* driver = scene.device->getVideoDriver();
    beginSceneClearColorAndDepth(driver, video::SColor(255, 0, 0, 0));
    scene.device->getGUIEnvironment()->drawAll();
    if (scene.context->inputSystem()) scene.context->inputSystem()->render();
    driver->endScene();
}

} // namespace

QUARVEN_DRIVER_SCENE(LoadSaveDialog) {
    if (scene.args.size() != 2 && !(scene.args.size() == 3 && scene.args[2] == "save")) return 2;
    SceneOwner owner(scene, scene.args[0], scene.args[1],
                     scene.args.size() == 3 ? LoadSaveSettingsDialog::CAN_SAVE
                                            : LoadSaveSettingsDialog::CAN_SAVE_AND_OPEN);
    LoadSaveDialogReport report;
    driverSay("started in %s", std::filesystem::current_path().string().c_str());
    setWidgetClock(&PacedClock::read);
    owner.openDialog();
    TextEntryReporter nameEntry;
    EditBoxDialog* nameDialog = nullptr;
    // The rows are laid out in the first frame; they are said after it.
    while (!owner.done && scene.device->run()) {
        PacedClock::step();
        runFrame(scene);
        if (!owner.done && !owner.dialog) owner.openDialog();
        report.watch(owner.dialog, scene.device->getGUIEnvironment());
        EditBoxDialog* named = owner.dialog ? owner.dialog->getPendingNameDialog() : nullptr;
        if (named != nameDialog) nameEntry = TextEntryReporter();
        nameDialog = named;
        if (named) nameEntry.box(scene.device->getGUIEnvironment(), scene.context->inputSystem(), "namebox", named->getEditBox());
    }
    setWidgetClock(nullptr);
    for (int i = 0; i < 3 && scene.device->run(); ++i) runFrame(scene);
    driverSay("cwd %s", std::filesystem::current_path().string().c_str());
    return owner.done ? 0 : 1;
}
