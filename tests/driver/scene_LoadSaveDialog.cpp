// The record store dialog over the INI file named by the first argument, with
// the export file named by the second, and the scene as its owner, as the
// menu keeps the saved flight plans: every report is said ("report open
// /Trips/Alpha modified 0"), the store is saved when the report says it
// changed ("store saved"), and after an open or a save the dialog opens again.
// A third argument "save" makes it a dialog that can only save.
// With "plans" in place of the INI file the store is the flight plan's saved
// plans ("data/fpl.ini" of the home), wired as the menu wires them: a save
// stores the present plan under the name and writes the file, then the scene
// empties the plan ("plan saved <name> <0|1>", "plan emptied"); an open loads
// the plan and writes the file only when the store changed, and the scene
// says its legs ("leg <i> <longitude> <latitude>", "current <i>", "legs <n>");
// anything else writes the file when the store changed. The scene starts with
// two direct-to legs, the second one current. "plans=<file>" is "plans" whose
// saved plans are first replaced by those of the file, as an import does it.
// The scene ends after a cancel; it says its working directory at the start
// ("started in <path>") and at the end ("cwd <path>").
// Whenever the rows are rebuilt it says them with a generation number
// ("list <g>", "row <g> <text> x y", "move <g> <text> x y", "button <g> <id> x y",
// "namefield <g> x y"),
// and the parts of a name dialog ("namebox", "nameok") and of a file browser
// ("browserok") when they appear.
#include "DriverScenes.h"

#include "core/Context.h"
#include "core/EventReceiver.h"
#include "core/LanguageManager.h"
#include "gui/draw/EngineCompat.h"
#include "gui/forms/ItemSelectElement.h"
#include "gui/forms/LoadSaveSettingsDialog.h"
#include "gui/widgets/AggregatableGUIElementAdapter.h"
#include "gui/widgets/AggregateGUIElement.h"
#include "gui/widgets/BeautifulGUIButton.h"
#include "gui/widgets/InputSystem.h"
#include "core/StartUp.h"
#include "navigation/ProcedureManager.h"
#include "panels/Skin.h"
#include "util/IniFile.h"
#include "util/utf8.h"

#include <irrlicht.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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
          plans(this->storePath.rfind("plans", 0) == 0 ? scene.context->procedureManager() : nullptr),
          ownStore(plans ? std::string() : this->storePath),
          store(plans ? plans->getSavedFlightPlans() : &ownStore) {
        if (!plans) return;
        if (plans->getProcedureFactoryCount() == 0) registerProcedureFactories(plans);
        if (this->storePath.rfind("plans=", 0) == 0) {
            std::ifstream file(this->storePath.substr(6));
            const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            driverSay(plans->importData(text, false) ? "imported" : "not imported");
        }
        plans->addDirectTo(ChartPosition{11.25, 47.25}, false);
        plans->addDirectTo(ChartPosition{11.5, 47.5}, false);
    }

    void OnResult(LoadSaveSettingsDialog*, IniFile* ini, Action action, const char* name, bool modified) override {
        static const char* const kActions[] = {"cancelled", "save", "open"};
        driverSay("report %s %s modified %d", kActions[action], name ? name : "-", modified ? 1 : 0);
        if (plans) {
            reportToPlan(action, name ? name : "", modified);
        } else if (modified) {
            driverSay(ini->save(storePath) ? "store saved" : "store not saved");
        }
        dialog = nullptr;
        done = action == CANCELLED;
    }

    // As the menu's "Saved Flight Plans" button will do it.
    void reportToPlan(Action action, const std::string& name, bool modified) {
        if (action == SAVE) {
            const bool saved = plans->insertFlightPlan(name) && plans->saveFlightPlans();
            driverSay("plan saved %s %d", name.c_str(), saved ? 1 : 0);
            plans->deleteAllProcedures();
            driverSay("plan emptied");
            return;
        }
        if (action == OPEN) plans->retrieveFlightPlan(name);
        if (modified) driverSay(plans->saveFlightPlans() ? "store saved" : "store not saved");
        if (action != OPEN) return;
        int i = 0;
        for (IProcedure* leg : plans->getProcedures()) {
            driverSay("leg %d %.6f %.6f", i, leg->locationPosition.longitude, leg->locationPosition.latitude);
            if (leg == plans->getCurrentProcedure()) driverSay("current %d", i);
            ++i;
        }
        driverSay("legs %d", i);
    }

    void openDialog() {
        Context* c = scene.context;
        dialog = new LoadSaveSettingsDialog(
            this, scene.device, c->getDrawer(), store, L"Saved Flight Plans", capabilities, 0, 5, 4, 8, c->skin() ? c->skin()->iconSource : nullptr, exportPath.c_str(), true, -1, -1, L"FlightPlan", nullptr);
        if (c->languageManager() && c->languageManager()->getPhrases())
            dialog->setLanguage(c->languageManager()->getPhrases());
        if (InputSystem* input = c->inputSystem()) dialog->setFreeBottom([input] { return input->getFreeBottom(); });
    }

    // Says what changed since the last frame.
    void watch() {
        // A rebuilt list is laid out when drawn: its rows are said after the next frame.
        AggregateGUIElement* current = dialog ? dialog->getList() : nullptr;
        if (current && current != shownList) {
            if (current == drawnList) sayRows();
            drawnList = current;
        }
        EditBoxDialog* nameDialog = dialog ? dialog->getPendingNameDialog() : nullptr;
        if (nameDialog && nameDialog != shownNameDialog) {
            sayAt("namebox", nameDialog->getEditBox());
            sayAt("nameok", nameDialog->getOkButton());
        }
        shownNameDialog = nameDialog;
        ItemSelectElement* browser = nullptr;
        for (gui::IGUIElement* child : scene.device->getGUIEnvironment()->getRootGUIElement()->getChildren())
            if (auto* b = dynamic_cast<ItemSelectElement*>(child)) browser = b;
        if (browser && browser != shownBrowser) sayAt("browserok", browser->getOkButton());
        shownBrowser = browser;
    }

    LoadSaveSettingsDialog* dialog = nullptr;
    bool done = false;

private:
    static void sayAt(const std::string& part, gui::IGUIElement* element) {
        const core::position2d<s32> p = element->getAbsolutePosition().getCenter();
        driverSay("%s %d %d", part.c_str(), p.X, p.Y);
    }

    void sayRows() {
        shownList = dialog->getList();
        ++generation;
        const std::string g = std::to_string(generation);
        for (const char* id : {"bcancel", "bsaveload", "bload", "bexport", "bcreatefolder"})
            sayAt("button " + g + " " + id, dialog->getLayoutElement(id));
        sayAt("namefield " + g, dialog->getLayoutElement("eName"));
        for (u32 i = 0; i < shownList->getSubElementCount(); ++i) {
            auto* row = static_cast<AggregateGUIElement*>(shownList->getSubElement(i));
            const std::string text = convertWStringToUtf8String(row->getSubElement(3)->getText());
            sayAt("row " + g + " " + text, row);
            if (gui::IGUIElement* move = getFirstGUIElementChild(row->getSubElement(4)))
                sayAt("move " + g + " " + text, move);
        }
        driverSay("list %d", generation);
    }

    DriverScene& scene;
    std::string storePath;
    std::string exportPath;
    LoadSaveSettingsDialog::Capabilities capabilities;
    ProcedureManager* plans;
    IniFile ownStore;
    IniFile* store;
    AggregateGUIElement* shownList = nullptr;
    AggregateGUIElement* drawnList = nullptr;
    EditBoxDialog* shownNameDialog = nullptr;
    ItemSelectElement* shownBrowser = nullptr;
    int generation = 0;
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
    driverSay("started in %s", std::filesystem::current_path().string().c_str());
    owner.openDialog();
    // The rows are laid out in the first frame; they are said after it.
    while (!owner.done && scene.device->run()) {
        runFrame(scene);
        if (!owner.done && !owner.dialog) owner.openDialog();
        owner.watch();
    }
    for (int i = 0; i < 3 && scene.device->run(); ++i) runFrame(scene);
    driverSay("cwd %s", std::filesystem::current_path().string().c_str());
    return owner.done ? 0 : 1;
}
