// The file browser over the folder named by the first argument, opened as the
// program's callers open it (createItemSelectElement, modal, the skin's icons
// and the widget ids of the logbook), with the driver as its owner. The
// second argument "save" or "open" picks the mode; in save mode the preset
// name is "new.txt". Whenever the browser's parts change the scene says
// where they are, one line each, as "<kind> <layout> <name> x y" in window
// pixels, between "layout <n>" and "end <n>" ("row", "path", "header",
// "button", "box", "dialog"; also "pwd <n> <folder>", "name <n> <text>",
// "sort <n> <field> <ascending>" and "selected <n> <index>"). The final report is said as "save <path>",
// "open <path>" or "cancel", followed by "cwd <folder>"; the scene starts
// with "started <folder>", says "first frame <ms> ms" (from the call that
// opens the browser to its first drawn frame) and ends after the final report.
#include "DriverScenes.h"

#include "core/Context.h"
#include "gui/forms/EasyWindowItemSelectCallback.h"
#include "gui/forms/ItemSelectElement.h"
#include "gui/widgets/AggregateGUIElement.h"
#include "gui/widgets/BeautifulGUIButton.h"
#include "gui/widgets/CMBox.h"
#include "panels/Skin.h"
#include "util/timing.h"
#include "util/utf8.h"

#include <irrlicht.h>

#include <string>

#include <unistd.h>

using namespace irr;

namespace {

std::string workingDirectory() {
    char buffer[4096];
    return getcwd(buffer, sizeof(buffer)) ? buffer : "";
}

// Says where the browser's parts are; the layout number counts the changes.
class LayoutReporter {
public:
    explicit LayoutReporter(gui::IGUIEnvironment* env) : env(env) {}

    void update(ItemSelectElement* browser) {
        EditBoxDialog* dialog = findDialog(env->getRootGUIElement());
        CMBox* box = findBox(env->getRootGUIElement());
        const std::wstring name = browser->getNameEditBox() ? browser->getNameEditBox()->getText() : L"";
        const auto signature = std::make_tuple(static_cast<void*>(browser->getListPanel()),
                                               static_cast<void*>(box), static_cast<void*>(dialog), name,
                                               browser->getSelectedIndex());
        if (signature == last) return;
        last = signature;
        const int n = ++count;
        driverSay("layout %d", n);
        driverSay("pwd %d %s", n, workingDirectory().c_str());
        driverSay("name %d %s", n, convertWStringToUtf8String(name).c_str());
        driverSay("sort %d %d %d", n, browser->getSortField(), browser->getSortAscending() ? 1 : 0);
        driverSay("selected %d %d", n, browser->getSelectedIndex());
        AggregateGUIElement* rows = browser->getFilesAggregation();
        for (u32 i = 0; i < rows->getSubElementCount(); ++i) {
            auto* row = static_cast<AggregateGUIElement*>(rows->getSubElement(i));
            say("row", n, convertWStringToUtf8String(row->getSubElement(1)->getText()), row);
        }
        AggregateGUIElement* bar = browser->getNavigationBar();
        for (u32 i = 0; i < bar->getSubElementCount(); ++i) say("path", n, std::to_string(i), bar->getSubElement(i));
        for (size_t f = 0; f < browser->getHeaderButtons().size(); ++f) {
            say("header", n, std::to_string(f), browser->getHeaderButtons()[f]);
        }
        say("button", n, "ok", browser->getOkButton());
        say("button", n, "cancel", browser->getCancelButton());
        if (browser->getMkdirButton()) say("button", n, "mkdir", browser->getMkdirButton());
        if (box && box->getPositiveButton()) say("box", n, "yes", box->getPositiveButton());
        if (box && box->getNegativeButton()) say("box", n, "no", box->getNegativeButton());
        if (dialog) {
            say("dialog", n, "edit", dialog->getEditBox());
            say("dialog", n, "ok", dialog->getOkButton());
        }
        driverSay("end %d", n);
    }

private:
    static void say(const char* kind, int n, const std::string& name, gui::IGUIElement* e) {
        const core::position2d<s32> c = e->getAbsoluteClippingRect().getCenter();
        driverSay("%s %d %s %d %d", kind, n, name.c_str(), c.X, c.Y);
    }
    static EditBoxDialog* findDialog(gui::IGUIElement* root) {
        for (gui::IGUIElement* child : root->getChildren()) {
            if (auto* d = dynamic_cast<EditBoxDialog*>(child)) return d;
        }
        return nullptr;
    }
    static CMBox* findBox(gui::IGUIElement* e) {
        for (gui::IGUIElement* child : e->getChildren()) {
            if (auto* box = dynamic_cast<CMBox*>(child); box && box->isVisible()) return box;
            if (CMBox* inner = findBox(child)) return inner;
        }
        return nullptr;
    }

    gui::IGUIEnvironment* env;
    std::tuple<void*, void*, void*, std::wstring, s32> last{};
    int count = 0;
};

}  // namespace

QUARVEN_DRIVER_SCENE(FileBrowser) {
    if (scene.args.size() != 2) return 2;
    const std::string folder = scene.args[0];
    const bool saveMode = scene.args[1] == "save";
    driverSay("started %s", workingDirectory().c_str());

    bool done = false;
    ItemSelectElement* browser = nullptr;
    auto onSelect = [&](IItemSelectCallback::Action action, IItemOrganizer::Item*, const std::string& path,
                        ItemSelectElement*, IItemOrganizer*) {
        if (action == IItemSelectCallback::SAVE_CHOSEN) driverSay("save %s", path.c_str());
        if (action == IItemSelectCallback::OPEN_CHOSEN) driverSay("open %s", path.c_str());
        if (action == IItemSelectCallback::CANCEL_CHOSEN) driverSay("cancel");
        if (action >= IItemSelectCallback::SAVE_CHOSEN) {
            driverSay("cwd %s", workingDirectory().c_str());
            done = true;
        }
    };
    const double opening = getSecs();
    browser = createItemSelectElement(scene.device, scene.context->getDrawer(), folder + "/new.txt", 2, 5, 4, -1,
                                      saveMode, onSelect, scene.context->skin() ? scene.context->skin()->iconSource : nullptr,
                                      0.95f, 0.95f, nullptr, true, std::regex(".*"));
    LayoutReporter reporter(scene.device->getGUIEnvironment());
    driverRunFrame(scene);
    driverSay("first frame %.1f ms", (getSecs() - opening) * 1000.0);
    while (!done && scene.device->run()) {
        driverRunFrame(scene);
        if (!done) reporter.update(browser);
    }
    for (int i = 0; i < 3 && scene.device->run(); ++i) driverRunFrame(scene);
    return done ? 0 : 1;
}
