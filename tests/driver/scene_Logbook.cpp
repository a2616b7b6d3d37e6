// The logbook window over the running cockpit, as the menu's logbook button
// will open it: the window's own loop runs until the pilot closes it.
//
//   quarven-test-driver --full --home DIR [--size W H] Logbook [FILE.csv]
//
// A CSV file given is imported (merged) and saved first, so the window shows
// its entries. Says "logbook open", then, from the window's first frame, the
// table scrolled to its right end and "cell <row> <column> <x> <y>" for the
// middle of each shown cell of the first row and "button bclose <x> <y>";
// while a field's edit dialog is open "dialog text <text> ok <x> <y>" (its
// text, and where its OK is) at its third frame and whenever the text or the
// place changes, "dialog steady <text> ok <x> <y>" once both have stood for
// three frames, and "dialog closed" when it closes. Once the window has closed:
// "closed entries <n>" with the number of entries the logbook holds.
#include "DriverScenes.h"

#include <irrlicht.h>

#include "aircraft/LogbookElement.h"
#include "aircraft/LogbookManager.h"
#include "core/Context.h"
#include "gui/widgets/AggregateGUIElement.h"
#include "gui/widgets/BeautifulGUIText.h"
#include "gui/widgets/EditBoxDialog.h"
#include "support/FrameHook.h"
#include "util/utf8.h"

#include <string>

namespace {

LogbookElement* shownWindow(irr::gui::IGUIEnvironment* env) {
    for (irr::gui::IGUIElement* child : env->getRootGUIElement()->getChildren())
        if (auto* w = dynamic_cast<LogbookElement*>(child)) return w;
    return nullptr;
}

void sayCenter(const char* what, irr::gui::IGUIElement* e) {
    const auto c = e->getAbsolutePosition().getCenter();
    driverSay("%s %d %d", what, c.X, c.Y);
}

}  // namespace

QUARVEN_DRIVER_SCENE(Logbook) {
    LogbookManager* logbook = scene.context->logbookManager();
    if (!logbook) return 2;
    if (!scene.args.empty()) {
        if (!logbook->importCSVFromFile(scene.args[0], true)) return 4;
        logbook->save();
    }
    irr::gui::IGUIEnvironment* env = scene.device->getGUIEnvironment();
    bool told = false;
    int scrollFrames = 0, dialogFrames = 0, steadyFrames = 0;
    std::wstring dialogText;
    irr::core::position2d<irr::s32> dialogOk;
    EditBoxDialog* dialog = nullptr;
    new FrameHook(env, [&](int) {
        LogbookElement* w = shownWindow(env);
        if (!w) return;
        const irr::core::rect<irr::s32> screen = env->getRootGUIElement()->getAbsolutePosition();
        if (!told) {
            // The remarks column comes into view once the table has been laid out and scrolled to its end.
            BeautifulGUIText* remark = w->getRows().empty() ? nullptr : w->getRows()[0].cells[LogbookManager::REMARKS];
            const bool laidOut = remark && remark->getAbsolutePosition().UpperLeftCorner.X >
                                               w->getRows()[0].cells[0]->getAbsolutePosition().UpperLeftCorner.X;
            if (remark && (!laidOut || !screen.isPointInside(remark->getAbsolutePosition().getCenter())) &&
                ++scrollFrames < 120) {
                w->getTable()->setScrollPosition(1.0f, true);
                return;
            }
            if (!w->getRows().empty())
                for (int c = 0; c < LogbookManager::kColumns; ++c) {
                    BeautifulGUIText* cell = w->getRows()[0].cells[c];
                    const auto center = cell->getAbsolutePosition().getCenter();
                    if (screen.isPointInside(center)) driverSay("cell 0 %d %d %d", c, center.X, center.Y);
                }
            sayCenter("button bclose", w->getButton("bclose"));
            told = true;
        }
        if (w->getEditDialog() != dialog) {
            if (dialog && !w->getEditDialog()) driverSay("dialog closed");
            dialog = w->getEditDialog();
            dialogFrames = 0;
        }
        // Its text whenever it or OK's place changes, with where OK is then (the dialog moves above the
        // on-screen keyboard), and "dialog steady ..." once both have stood for three frames: the keyboard
        // that a key brings lifts the dialog a frame or more after the text is in.
        if (dialog) {
            const std::wstring text = dialog->getEditBox()->getText();
            const auto ok = dialog->getOkButton()->getAbsolutePosition().getCenter();
            const bool changed = text != dialogText || ok != dialogOk;
            if (++dialogFrames == 3 || changed) {
                dialogText = text;
                dialogOk = ok;
                driverSay("dialog text %s ok %d %d", convertWStringToUtf8String(text).c_str(), ok.X, ok.Y);
            }
            steadyFrames = changed ? 0 : steadyFrames + 1;
            if (steadyFrames == 3)
                driverSay("dialog steady %s ok %d %d", convertWStringToUtf8String(text).c_str(), ok.X, ok.Y);
        }
    });
    driverSay("logbook open");
    logbook->showLogbook();
    driverSay("closed entries %d", static_cast<int>(logbook->getEntries().size()));
    return 0;
}
