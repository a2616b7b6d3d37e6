// The menu's guard against a screen change inside a command that runs frames
// of its own, over the real context on a null device: the bar's new-procedure
// button opens the procedures dialog, whose loop runs the context's frames;
// the window turned to portrait inside that loop makes the context rebuild
// the menu (the old one is freed, so the sanitizers see any later touch of
// it), and the command ends consumed with the dialog flag and message
// acceptance as they were. Without a turn the click passes on as before.
#include "panels/PanelTestSupport.h"
#include "support/FrameHook.h"
#include "support/InputEvents.h"

#include "core/DesktopDisplay.h"
#include "core/FrameHousekeeping.h"
#include "gui/widgets/GUI.h"
#include "navigation/ProcedureManager.h"
#include "navigation/ProceduresDialog.h"
#include "panels/menu/Menu.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace irr;

namespace {

class MenuScreenGuardTest : public PanelShellTest {
protected:
    void SetUp() override {
        // The layouts the menu and the procedures dialog are built from, read from the home.
        for (const char* file : {"newMenu.gui", "qnh.gui", "radios.gui", "procedures.gui", "procedures_portrait.gui"}) {
            std::ifstream in(std::string(QUARVEN_SOURCE_DIR) + "/media/GUI/" + file);
            std::stringstream text;
            text << in.rdbuf();
            home.write(std::string("media/GUI/") + file, text.str());
        }
        // A dialog's loop draws its frames only while the program's window is active: a real
        // window, focused, where the null device has none.
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            GTEST_SKIP() << "no X display (DISPLAY unset); run under xvfb-run -a -s \"-screen 0 1280x720x24\"";
        SIrrlichtCreationParameters p;
        p.DriverType = video::EDT_OPENGL;
        p.WindowSize = core::dimension2d<u32>(1280, 720);
        p.LoggingLevel = ELL_ERROR;
        device = createDeviceEx(p);
        ASSERT_NE(device, nullptr) << "no OpenGL window on " << display;
        focusWindowIfInactive(device);
        ASSERT_TRUE(device->run());
        ASSERT_TRUE(device->isWindowActive()) << "the window did not get the focus";
        startContext();
        addKinds(1);
        // One panel over the band in each orientation, so that the turned screen has a layout too.
        load(layoutText({{0, 0, false, 0, 0, 1, 1}, {0, 0, true, 0, 0, 1, 1}}));
        take();
        ASSERT_NE(pm->getMenu(), nullptr);
    }

    // A click on the procedures dialog's Cancel as the device posts it, from the layout built now.
    void clickCancel() {
        ProceduresDialog* dialog = context->procedureManager()->getProceduresDialog();
        gui::IGUIElement* cancel = dialog && dialog->getLayout() ? dialog->getLayout()->getElement("bcancel") : nullptr;
        ASSERT_NE(cancel, nullptr);
        device->postEventFromUser(buttonClickEvent(cancel));
    }
};

TEST_F(MenuScreenGuardTest, ATurnInsideTheNewProcedureDialogEndsItConsumedAndTheRebuiltBarShows) {
    struct Case {
        const char* name;
        bool turn;
        bool passedOn;  // what the shell's processEvent returns for the click
    };
    for (const Case& c : {Case{"no turn", false, true}, Case{"turned to portrait", true, false}}) {
        SCOPED_TRACE(c.name);
        ProcedureManager* procedures = context->procedureManager();
        ASSERT_NE(procedures, nullptr);
        ASSERT_FALSE(procedures->isProcedureWindowVisible());
        const bool accepting = messages->isAcceptMessagesEnabled(), suppressed = messages->isSuppressed();
        const bool portraitBefore = context->isPortrait();

        // Inside the dialog's loop: on its first frame the screen turns; once the
        // size has stood still (stepped past the wait) the context rebuilds, and
        // the dialog, still open in the new layout, is cancelled.
        bool openInLoop = false, turnedInLoop = false, cancelled = false;
        int frames = 0;
        auto* hook = new FrameHook(device->getGUIEnvironment(), [&](int frame) {
            frames = frame;
            if (frame == 1) {
                openInLoop = procedures->isProcedureWindowVisible();
                if (c.turn) device->getVideoDriver()->OnResize(core::dimension2du(720, 1280));
                return;
            }
            if (c.turn && !context->isPortrait() && frame < 300) {
                context->frames().timing().screenChangeTime -= 2.0;
                return;
            }
            turnedInLoop = context->isPortrait();
            if (!cancelled) {
                cancelled = true;
                clickCancel();
            }
        });
        hook->grab();
        const bool passedOn = pm->processEvent(buttonClickEvent(pm->getMenu()->barButton(Menu::kNewProcedure)));
        hook->remove();
        hook->drop();

        EXPECT_TRUE(openInLoop) << "the dialog ran its loop";
        EXPECT_TRUE(cancelled) << "after " << frames << " frames";
        EXPECT_EQ(turnedInLoop, c.turn || portraitBefore);
        EXPECT_EQ(passedOn, c.passedOn);
        EXPECT_FALSE(procedures->isProcedureWindowVisible());
        EXPECT_EQ(messages->isAcceptMessagesEnabled(), accepting);
        EXPECT_EQ(messages->isSuppressed(), suppressed);
        // The menu in the shell's slot is one built for the screen as it is now, and shows its bar.
        Menu* menu = pm->getMenu();
        ASSERT_NE(menu, nullptr);
        const core::dimension2du screen = device->getVideoDriver()->getScreenSize();
        EXPECT_EQ(context->isPortrait(), screen.Height > screen.Width);
        gui::IGUIElement* menuButton = menu->barButton(Menu::kMenu);
        ASSERT_NE(menuButton, nullptr);
        EXPECT_TRUE(menuButton->isVisible());
        EXPECT_LE(menuButton->getAbsolutePosition().LowerRightCorner.X, s32(screen.Width));
        EXPECT_LE(menuButton->getAbsolutePosition().LowerRightCorner.Y, s32(screen.Height));
        // The rebuilt bar's button still opens the dialog (and Cancel closes it): nothing was left half-open.
        if (c.turn) {
            auto* again = new FrameHook(device->getGUIEnvironment(), [&](int frame) {
                if (frame == 1) clickCancel();
            });
            again->grab();
            EXPECT_TRUE(pm->processEvent(buttonClickEvent(menu->barButton(Menu::kNewProcedure))));
            again->remove();
            again->drop();
            EXPECT_FALSE(procedures->isProcedureWindowVisible());
        }
    }
}

}  // namespace
