// The procedures dialog on a null device, with the input queued before its
// loop runs: the offers for an element and for none, Next, confirmed and
// cancelled set-ups and where the new procedure goes, Cancel, help and the
// search finishing the dialog, what it gives back when it closes (message
// acceptance, overlays, modal flag), the resize lock around a set-up, a
// screen change while it is open, the device stopping, and layouts it cannot use.
#include "ProceduresDialogTestSupport.h"

#include "gui/draw/EngineCompat.h"
#include "util/IniFile.h"

namespace {

using namespace dialogtest;

TEST_F(ProceduresDialogTest, OpensForAnElementWithItsOffersAndTheSearchBoundToTheLayout) {
    ASSERT_NE(dialog().getWindow(), nullptr);
    EXPECT_FALSE(plan->isProcedureWindowVisible()) << "built hidden";
    bool visibleWhileOpen = false;
    std::vector<std::wstring> rows;
    std::wstring searchText;
    std::vector<std::string> hidden;
    gui::IGUIElement* focus = nullptr;
    openFor(1, [&] {
        focus = device->getGUIEnvironment()->getFocus();
        visibleWhileOpen = plan->isProcedureWindowVisible();
        for (const char* id : {"edest", "ldest", "tdistbearing", "cpos", "brecent", "bnrst", "bdirect", "tprocedures",
                               "lprocedures", "bcancel", "bhelp", "bnext", "bintermediate"})
            if (!isTrulyVisible(element(id))) hidden.push_back(id);
        rows = offers();
        searchText = element("edest")->getText();
    });
    EXPECT_TRUE(visibleWhileOpen);
    EXPECT_TRUE(hidden.empty()) << "hidden: " << hidden.front();
    EXPECT_EQ(focus, element("lprocedures")) << "the element's offers have the focus, no keyboard covers them";
    EXPECT_EQ(rows, (std::vector<std::wstring>{L"Direct", L"Test"})) << "every factory in registration order";
    EXPECT_EQ(searchText, L"INN");
    EXPECT_FALSE(plan->isProcedureWindowVisible());
    EXPECT_EQ(plan->getProcedureCount(), 0) << "Cancel adds nothing";
    EXPECT_TRUE(answering->setups.empty());
    EXPECT_GE(host.polls, 1) << "the sensors are read while it is open";

    // The layout's styles and sizes.
    EXPECT_EQ(element("bintermediate")->getID(), 7001);
    EXPECT_EQ(element("bdirect")->getID(), 7002);
    EXPECT_EQ(element("bcancel")->getID(), 7003);
    EXPECT_EQ(element("bnext")->getID(), 7004);
    EXPECT_EQ(element("edest")->getID(), -6) << "the destination edit type";
}

TEST_F(ProceduresDialogTest, WithoutAnElementTheFactoriesOfferWhatNeedsNone) {
    std::vector<std::wstring> rows;
    gui::IGUIElement* focus = nullptr;
    openFor(-1, [&] {
        rows = offers();
        focus = device->getGUIEnvironment()->getFocus();
    });
    EXPECT_EQ(rows, (std::vector<std::wstring>{L"Anywhere"}));
    EXPECT_EQ(focus, element("edest")) << "without an element the search text is to be typed";
}

TEST_F(ProceduresDialogTest, NextWithoutASelectedOfferDoesNothing) {
    bool stillOpen = false;
    openFor(1, [&] {
        element<gui::IGUIListBox>("lprocedures")->setSelected(-1);
        host.click(element("bnext"));
        host.onFrame = [&](int) {
            stillOpen = plan->isProcedureWindowVisible();
            host.click(element("bcancel"));
            host.onFrame = nullptr;
        };
    }, false);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(answering->setups.empty());
    EXPECT_EQ(plan->getProcedureCount(), 0);
}

// Own ship at 11.0 E; the plan flies to 11.1 E (current) and 11.5 E; the new
// leg goes to 11.6 E. After the current one it is second; where the plan gets
// shortest it is last.
TEST_F(ProceduresDialogTest, AConfirmedOfferGoesAfterTheCurrentProcedureOrWhereThePlanGetsShortest) {
    const struct {
        int result;
        int place;
    } cases[] = {{1, 1}, {2, 2}, {5, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        plan->deleteAllProcedures();
        plan->addProcedure(legTo(11.1, 47.0));
        plan->addProcedure(legTo(11.5, 47.0));
        plan->setCurrentProcedure(0);
        answering->result = c.result;
        answering->setups.clear();
        answering->elements.clear();
        answering->locksDuringSetup.clear();
        host.resizeLock = 0;
        openFor(1, [&] {
            element<gui::IGUIListBox>("lprocedures")->setSelected(1);
            host.click(element("bnext"));
        }, false);
        ASSERT_EQ(answering->setups, std::vector<std::string>{"Test"});
        EXPECT_EQ(answering->elements.front(), chart->getChartElement(1)) << "the offer's element from the store";
        EXPECT_EQ(answering->locksDuringSetup, std::vector<bool>{true}) << "screen changes wait during the set-up";
        EXPECT_EQ(host.resizeLock, 0) << "and the lock is given back";
        ASSERT_EQ(plan->getProcedureCount(), 3);
        IProcedure* added = answering->created.back();
        EXPECT_EQ(placeOf(added), c.place);
        EXPECT_FALSE(added->courseList.empty()) << "the course lists were computed";
        EXPECT_FALSE(plan->isProcedureWindowVisible());
        if (c.result == 1) {
            EXPECT_EQ(plan->getCurrentProcedure(), added) << "after the current one, it is current";
        }
    }
}

TEST_F(ProceduresDialogTest, ACancelledSetUpReturnsToTheDialogWithBackKeyAndOverlaysAgain) {
    answering->result = 0;
    answering->duringSetup = [&] {
        // The factory's own dialog takes the back key and the overlays.
        host.setBackButton(nullptr);
        host.setAttitudeOverlay(false, {});
    };
    bool openAfterSetUp = false;
    size_t backButtonsBefore = 0;
    openFor(1, [&] {
        element<gui::IGUIListBox>("lprocedures")->setSelected(1);
        host.click(element("bnext"));
        host.onFrame = [&](int) {
            openAfterSetUp = plan->isProcedureWindowVisible();
            backButtonsBefore = host.backButtons.size();
            host.click(element("bcancel"));
            host.onFrame = nullptr;
        };
    }, false);
    EXPECT_EQ(answering->setups.size(), 1u);
    EXPECT_TRUE(openAfterSetUp);
    EXPECT_EQ(plan->getProcedureCount(), 0);
    ASSERT_GE(backButtonsBefore, 2u);
    EXPECT_EQ(host.backButtons[backButtonsBefore - 1], element("bcancel")) << "Cancel is the back key again";
    // The attitude overlay: on, off by the set-up, on again, off at the end.
    ASSERT_GE(host.attitude.size(), 4u);
    const OverlayState& again = host.attitude[host.attitude.size() - 2];
    EXPECT_TRUE(again.visible);
    EXPECT_EQ(again.rect, ProceduresDialog::attitudeOverlayRect(1280));
    EXPECT_FALSE(host.attitude.back().visible);
}

TEST_F(ProceduresDialogTest, CancelIsTheBackKeyAndHelpShowsTheDialogsPage) {
    openFor(1, [&] { host.click(element("bhelp")); });
    ASSERT_FALSE(host.backButtons.empty());
    EXPECT_EQ(host.backButtons.front(), element("bcancel"));
    EXPECT_EQ(host.helpPages, std::vector<std::string>{"ProcedureDialog.hti"});
}

TEST_F(ProceduresDialogTest, TheSearchsDirectToButtonFinishesTheDialogWithTheDirectToInThePlan) {
    openFor(1, [&] { host.click(element("bdirect")); }, false);
    ASSERT_EQ(plan->getProcedureCount(), 1);
    EXPECT_EQ(plan->getCurrentProcedure()->getType(), IProcedure::DIRECT);
    EXPECT_EQ(plan->getCurrentProcedure()->locationChartIndex, 1);
    EXPECT_FALSE(plan->isProcedureWindowVisible());
    EXPECT_EQ(box->readRecent(), std::vector<int>{1}) << "the search was finished";
}

TEST_F(ProceduresDialogTest, GivesBackMessageAcceptanceAsItWasAndClearsTheModalFlag) {
    for (const bool accepting : {true, false}) {
        SCOPED_TRACE(accepting);
        host.accept = accepting;
        bool acceptWhileOpen = true, modalWhileOpen = false;
        openFor(1, [&] {
            acceptWhileOpen = host.accept;
            modalWhileOpen = host.modal;
        });
        EXPECT_FALSE(acceptWhileOpen) << "no overlay messages while it is open";
        EXPECT_TRUE(modalWhileOpen);
        EXPECT_EQ(host.accept, accepting);
        EXPECT_FALSE(host.modal);
    }
}

TEST_F(ProceduresDialogTest, OverlaysAtTheirRectanglesWhileOpenAndOffAfterwardsInBothOrientations) {
    EXPECT_EQ(ProceduresDialog::attitudeOverlayRect(1280), core::rect<s32>(1062, 10, 1275, 223));
    EXPECT_EQ(ProceduresDialog::compassOverlayRect(1280), core::rect<s32>(849, 10, 1062, 223));
    const struct {
        u32 width, height;
    } screens[] = {{1280, 720}, {720, 1280}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.width);
        if (screen.width < screen.height) {
            plan.reset();
            box.reset();
            device->drop();
            host.device = nullptr;
            plan = std::make_unique<ProcedureManager>(&host);
            plan->addProcedureFactory(new NullProcedureFactory());
            plan->addProcedureFactory(direct = new DirectProcedureFactory(&host));
            plan->addProcedureFactory(answering = new AnsweringFactory());
            openDevice(screen.width, screen.height);
        }
        host.attitude.clear();
        host.compass.clear();
        openFor(1);
        const core::rect<s32> attitude = ProceduresDialog::attitudeOverlayRect(int(screen.width));
        const core::rect<s32> compass = ProceduresDialog::compassOverlayRect(int(screen.width));
        ASSERT_GE(host.attitude.size(), 2u);
        ASSERT_GE(host.compass.size(), 2u);
        EXPECT_TRUE(host.attitude.front().visible);
        EXPECT_EQ(host.attitude.front().rect, attitude);
        EXPECT_TRUE(host.compass.front().visible);
        EXPECT_EQ(host.compass.front().rect, compass);
        EXPECT_FALSE(host.attitude.back().visible);
        EXPECT_FALSE(host.compass.back().visible);
        // Both squares lie on the screen, side by side, clear of the layout's preview.
        EXPECT_EQ(attitude.getWidth(), attitude.getHeight());
        EXPECT_EQ(compass.LowerRightCorner.X, attitude.UpperLeftCorner.X);
        EXPECT_LE(attitude.LowerRightCorner.X, int(screen.width));
        EXPECT_FALSE(dialog().getPreviewBox().isRectCollided(attitude));
        EXPECT_FALSE(dialog().getPreviewBox().isRectCollided(compass));
    }
}

TEST_F(ProceduresDialogTest, DrawsTheSelectedOffersPreviewIntoItsBoxEveryFrameUnlessTheManualIsShown) {
    openFor(1, [&] { element<gui::IGUIListBox>("lprocedures")->setSelected(1); });
    ASSERT_FALSE(answering->previews.empty());
    EXPECT_EQ(answering->previews.front().first, "Test");
    EXPECT_EQ(answering->previews.front().second, dialog().getPreviewBox());
    // The direct-to's preview is the element's sketch in the same box.
    host.sketches.clear();
    openFor(1);
    ASSERT_FALSE(host.sketches.empty());
    EXPECT_EQ(host.sketches.front().first, chart->getChartElement(1));
    EXPECT_EQ(host.sketches.front().second, dialog().getPreviewBox());

    host.manualVisible = true;
    host.sketches.clear();
    openFor(1);
    EXPECT_TRUE(host.sketches.empty());
}

TEST_F(ProceduresDialogTest, AScreenChangeRebuildsFromTheOtherLayoutOpenFocusedAndBoundAgain) {
    // Held, so that the rebuilt window cannot take the old one's address: the test sees the old window
    // leave the screen whichever allocator reuses memory.
    gui::IGUIWindow* before = dialog().getWindow();
    ASSERT_NE(before, nullptr);
    before->grab();
    const core::rect<int> landscapePreview = dialog().getPreviewBox();
    host.housekeeping[2] = 1;
    host.onScreenChange = [&] {
        host.portrait = true;
        device->getVideoDriver()->OnResize(core::dimension2du(720, 1280));
        plan->OnScreenChanged();
    };
    bool open = false, focused = false;
    std::vector<std::wstring> rows;
    core::rect<int> portraitPreview;
    host.onFrame = [&](int frame) {
        if (frame != 2) return;
        open = plan->isProcedureWindowVisible();
        gui::IGUIElement* focus = device->getGUIEnvironment()->getFocus();
        while (focus && focus != dialog().getWindow()) focus = focus->getParent();
        focused = focus != nullptr;
        rows = offers();
        portraitPreview = dialog().getPreviewBox();
        host.click(element("bcancel"));
    };
    plan->newProcedure(chart->getChartElement(1), 1, true);
    EXPECT_NE(dialog().getWindow(), before);
    EXPECT_EQ(before->getParent(), nullptr) << "the landscape window was taken off the screen";
    before->drop();
    EXPECT_TRUE(open);
    EXPECT_TRUE(focused);
    EXPECT_EQ(rows, (std::vector<std::wstring>{L"Direct", L"Test"})) << "the search is bound to the new elements";
    EXPECT_NE(portraitPreview, landscapePreview);
    EXPECT_GT(portraitPreview.UpperLeftCorner.Y, 640) << "the portrait layout's preview lies in the lower half";
    ASSERT_FALSE(host.attitude.empty());
    bool portraitOverlay = false;
    for (const OverlayState& s : host.attitude)
        portraitOverlay |= s.visible && s.rect == ProceduresDialog::attitudeOverlayRect(720);
    EXPECT_TRUE(portraitOverlay);
    EXPECT_EQ(host.backButtons.back(), element("bcancel"));
    EXPECT_FALSE(plan->isProcedureWindowVisible());
}

TEST_F(ProceduresDialogTest, AScreenChangeWaitingForALockHeldBelowClosesTheDialog) {
    host.resizeLock = 1; // a dialog below holds it
    host.housekeeping[1] = 2;
    host.onFrame = nullptr;
    plan->newProcedure(chart->getChartElement(1), 1, true);
    EXPECT_EQ(host.frames, 1);
    EXPECT_FALSE(plan->isProcedureWindowVisible());
}

TEST_F(ProceduresDialogTest, TheDeviceStoppingClosesItWithEverythingGivenBack) {
    host.accept = true;
    openFor(1, [&] {
        element<gui::IGUIListBox>("lprocedures")->setSelected(1);
        device->closeDevice();
    }, false);
    EXPECT_FALSE(plan->isProcedureWindowVisible());
    EXPECT_EQ(plan->getProcedureCount(), 0);
    EXPECT_TRUE(host.accept);
    EXPECT_FALSE(host.modal);
    ASSERT_FALSE(host.compass.empty());
    EXPECT_FALSE(host.compass.back().visible);
}

// Layouts in a media folder of the test's own.
class UnusableLayoutTest : public ProceduresDialogTest {
protected:
    void useLayout(const std::string& text) {
        const std::string folder = home + "/own/media/GUI";
        std::filesystem::create_directories(folder);
        if (!text.empty()) std::ofstream(folder + "/procedures.gui") << text;
        host.media = home + "/own/";
        host.logLines.clear();
        plan->initScreenRelated();
    }
    static std::string shippedWithout(const std::string& id) {
        IniFile layout;
        layout.setFromString(readFile(std::string(QUARVEN_SOURCE_DIR) + "/media/GUI/procedures.gui").c_str());
        const int count = std::stoi(layout.get("", "EleCount"));
        for (int i = 0; i < count; ++i) {
            const std::string section = "E" + std::to_string(i);
            if (layout.get(section, "Id") == id) layout.set(section, "Id", "renamed");
        }
        return layout.toString();
    }
    static std::string readFile(const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(UnusableLayoutTest, AMissingFileOrElementIsOneLogLineAndTheDialogDoesNotOpen) {
    const struct {
        std::string layout;
        std::string said;
    } cases[] = {{"", "no layout in media/GUI/procedures.gui"},
                 {shippedWithout("bnext"), "media/GUI/procedures.gui has no element \"bnext\""},
                 {shippedWithout("ldest"), "media/GUI/procedures.gui has no element \"ldest\""},
                 {shippedWithout("previewBox"), "media/GUI/procedures.gui has no rectangle \"previewBox\""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        useLayout(c.layout);
        ASSERT_EQ(host.logLines.size(), 1u);
        EXPECT_NE(host.logLines.front().find(c.said), std::string::npos) << host.logLines.front();
        EXPECT_EQ(dialog().getWindow(), nullptr);
        const int framesBefore = host.frames;
        plan->newProcedure(chart->getChartElement(1), 1, true);
        EXPECT_EQ(host.frames, framesBefore) << "no loop ran";
        EXPECT_FALSE(plan->isProcedureWindowVisible());
        EXPECT_TRUE(host.attitude.empty());
        EXPECT_TRUE(host.accept);
    }
}

} // namespace
