/*
 * Checks, on a null device, when a watch over the GUI tree says that a frame has to be drawn. The
 * fixture gives each test a visible button and a hidden edit box; changes() is handed the root
 * element and the focused one, and drawn() settles what it reported. A still tree has to go quiet
 * after one draw, while an open window or a focused edit box keeps asking.
 */
#include "gui/widgets/GUIChangeWatch.h"

#include "support/EngineFixtures.h"

#include <IGUIButton.h>
#include <IGUIEditBox.h>
#include <IGUIEnvironment.h>
#include <IGUIWindow.h>
#include <IrrlichtDevice.h>

#include <functional>
#include <string>
#include <vector>

using namespace irr;

namespace {

class GUIChangeWatchTest : public NullDeviceTest {
protected:
    void SetUp() override {
        NullDeviceTest::SetUp();
        gui = device->getGUIEnvironment();
        button = gui->addButton(core::rect<s32>(10, 10, 110, 40), nullptr, -1, L"Next");
        edit = gui->addEditBox(L"", core::rect<s32>(10, 50, 110, 80));
        edit->setVisible(false);
    }

    // Looks at the tree and, when it changed, draws it.
    bool lookAndDraw() {
        const bool changes = watch.changes(gui->getRootGUIElement(), gui->getFocus());
        if (changes) watch.drawn();
        return changes;
    }

    gui::IGUIEnvironment* gui = nullptr;
    gui::IGUIButton* button = nullptr;
    gui::IGUIEditBox* edit = nullptr;
    GUIChangeWatch watch;
};

}  // namespace

TEST_F(GUIChangeWatchTest, CodeThatChangesAVisibleElementDrawsOnceAndAStillTreeNever) {
    ASSERT_TRUE(lookAndDraw()) << "the first look draws";
    ASSERT_FALSE(lookAndDraw()) << "nothing changed";

    struct Row {
        std::string name;
        std::function<void()> change;
    };
    const std::vector<Row> rows = {
        {"a text set", [&] { button->setText(L"Prev"); }},
        {"moved", [&] { button->setRelativePosition(core::rect<s32>(20, 10, 120, 40)); }},
        {"disabled", [&] { button->setEnabled(false); }},
        {"hidden", [&] { button->setVisible(false); }},
        {"shown again", [&] { button->setVisible(true); }},
        {"a new element", [&] { gui->addButton(core::rect<s32>(200, 10, 300, 40), nullptr, -1, L"Calib."); }},
    };
    // The rows share one tree and run in order: "shown again" needs the row that hid the button.
    // Each row ends on a quiet look, so the next one starts from a still tree.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.change();
        EXPECT_TRUE(lookAndDraw());
        EXPECT_FALSE(lookAndDraw()) << "drawn once, it is still again";
    }
    // A change looked at but not drawn (the frame was skipped for another reason) is still owed.
    button->setText(L"Menu");
    // If changes() itself took note of the new state, the second of these calls would return false
    // and the text would never reach the screen.
    EXPECT_TRUE(watch.changes(gui->getRootGUIElement(), gui->getFocus()));
    EXPECT_TRUE(watch.changes(gui->getRootGUIElement(), gui->getFocus()));
}

TEST_F(GUIChangeWatchTest, AWindowOrAFocusedEditBoxChangesEveryFrameWhileUp) {
    ASSERT_TRUE(lookAndDraw());
    gui::IGUIWindow* window = gui->addWindow(core::rect<s32>(100, 100, 400, 300), false, L"Settings");
    for (int frame = 0; frame < 3; ++frame) EXPECT_TRUE(lookAndDraw()) << "frame " << frame;
    window->remove();
    EXPECT_TRUE(lookAndDraw()) << "the window went";
    EXPECT_FALSE(lookAndDraw());

    // Frame 0 would report the showing and focusing anyway; frames 1 and 2 prove that focus alone
    // keeps the tree changing.
    edit->setVisible(true);
    gui->setFocus(edit);
    for (int frame = 0; frame < 3; ++frame) EXPECT_TRUE(lookAndDraw()) << "the cursor blinks, frame " << frame;
    gui->removeFocus(edit);
    EXPECT_TRUE(lookAndDraw());
    // The edit box is still visible here, so being shown without focus counts as still.
    EXPECT_FALSE(lookAndDraw());
}
