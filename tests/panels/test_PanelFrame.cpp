#include "PanelTestSupport.h"
#include "panels/PageDrawing.h"

using irr::core::rect;

class PanelFrameTest : public PanelShellTest {
protected:
    void SetUp() override {
        PanelShellTest::SetUp();
        addKinds(3);
        // Page 0: A, B, C in this order; page 1: A; page 2: B.
        load(layoutText({{0, 0, false, 0, 0, 0.5, 1},
                         {1, 0, false, 0.5, 0, 1, 1},
                         {0, 1, false, 0, 0, 1, 1},
                         {2, 0, false, 0.5, 0, 1, 0.1},
                         {1, 2, false, 0, 0, 1, 1}}));
        take();
    }
};

TEST_F(PanelFrameTest, RenderDrawsThePanelsOfTheShownPageInLayoutOrderThenOneTopPass) {
    pm->Render();
    EXPECT_EQ(take(), (CallLog{"A@P0 render 0,0,640,673", "B@P1 render 640,0,1280,673", "C@P3 render 640,0,1280,67",
                               "A@P0 top 1", "B@P1 top 1", "C@P3 top 1"}));
}

TEST_F(PanelFrameTest, AFalseTopPassStartsAnotherPassFromTheFirstPanel) {
    panel(1)->onTop = [](int pass) { return pass >= 2; };
    pm->Render();
    EXPECT_EQ(take(), (CallLog{"A@P0 render 0,0,640,673", "B@P1 render 640,0,1280,673", "C@P3 render 640,0,1280,67",
                               "A@P0 top 1", "B@P1 top 1", "A@P0 top 2", "B@P1 top 2", "C@P3 top 2"}));
}

TEST_F(PanelFrameTest, APanelThatNeverFinishesItsTopPassesCannotFreezeTheFrame) {
    int passes = 0;
    panel(3)->onTop = [&passes](int) {
        ++passes;
        return false;
    };
    pm->Render();
    EXPECT_EQ(passes, 16);
    pm->Render();
    EXPECT_EQ(passes, 32);
    const std::string log = logText();
    const std::string line = "renderOnTop still asks for more after 16 passes";
    ASSERT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos) << "reported once per layout";
}

TEST_F(PanelFrameTest, AFullScreenPanelIsDrawnAloneOverTheScreenAboveTheMenuRow) {
    pm->setFullScreenPanel(panel(1));
    EXPECT_EQ(take(), (CallLog{"A@P0 OnHideGUI", "B@P1 OnHideGUI", "A@P2 OnHideGUI", "C@P3 OnHideGUI",
                               "B@P4 OnHideGUI"}));
    EXPECT_EQ(pm->getFullScreenPanel(), panel(1));
    pm->Render();
    EXPECT_EQ(take(), (CallLog{"B@P1 render 0,0,1280,673", "B@P1 top 1"}));
    pm->setFullScreenPanel(nullptr);
    EXPECT_TRUE(take().empty());
    pm->Render();
    EXPECT_EQ(take().size(), 6u);
}

TEST_F(PanelFrameTest, WithTheManualOpenNoPanelIsDrawn) {
    pm->getManual().show();
    ASSERT_TRUE(pm->getManual().isVisible());
    pm->Render();
    EXPECT_TRUE(take().empty());
}

TEST_F(PanelFrameTest, PagesWrapAroundAndEveryPanelHearsOfTheChange) {
    EXPECT_EQ(pm->getPageCount(), 3);
    pm->previousPage();
    EXPECT_EQ(pm->getCurrentPage(), 2);
    EXPECT_EQ(take(), (CallLog{"A@P0 OnPageChange", "B@P1 OnPageChange", "A@P2 OnPageChange", "C@P3 OnPageChange",
                               "B@P4 OnPageChange"}));
    pm->Render();
    EXPECT_EQ(take(), (CallLog{"B@P4 render 0,0,1280,673", "B@P4 top 1"}));
    pm->nextPage();
    EXPECT_EQ(pm->getCurrentPage(), 0);
    pm->nextPage();
    EXPECT_EQ(pm->getCurrentPage(), 1);
}

TEST_F(PanelFrameTest, AnotherPageEndsFullScreenAndTheReservedBand) {
    pm->setFullScreenPanel(panel(0));
    pm->nextPage();
    EXPECT_EQ(pm->getFullScreenPanel(), nullptr);
}

TEST_F(PanelFrameTest, PagePreviewScalesTheRectanglesIntoTheArea) {
    // Area 128 x 72 at (10, 20): a tenth of the screen.
    renderPagePreview(*pm, context->getIrrlichtDevice()->getVideoDriver(), rect<irr::s32>(10, 20, 138, 92), 0);
    EXPECT_EQ(take(), (CallLog{"preview A 10,20,74,87", "preview B 74,20,138,87", "preview C 74,20,138,26"}));
    renderPagePreview(*pm, context->getIrrlichtDevice()->getVideoDriver(), rect<irr::s32>(10, 20, 138, 92), -1);  // page 2
    EXPECT_EQ(take(), (CallLog{"preview B 10,20,138,87"}));
    renderPagePreview(*pm, context->getIrrlichtDevice()->getVideoDriver(), rect<irr::s32>(10, 20, 138, 92), 4);  // page 1
    EXPECT_EQ(take(), (CallLog{"preview A 10,20,138,87"}));
}
