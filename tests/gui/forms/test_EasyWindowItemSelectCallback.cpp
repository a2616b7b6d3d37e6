// The browser factory: every report reaches the caller's function, a final
// report ends the callback object (and its organizer) exactly once.
#include "BrowserTestSupport.h"
#include "gui/forms/EasyWindowItemSelectCallback.h"
#include "gui/forms/IItemSelectIconSource.h"
#include "gui/widgets/AggregateGUIElement.h"
#include "gui/widgets/BeautifulGUIButton.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/DialogTestSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <memory>

using namespace irr;
using dialog_test::guiEvent;

namespace {

class FactoryTest : public BrowserTreeTest {
protected:
    void SetUp() override {
        BrowserTreeTest::SetUp();
        ASSERT_EQ(chdir(tree.path().c_str()), 0);
    }

    // Opens a browser whose function records the reports and holds `token`,
    // so that the function's copies show whether the callback object lives.
    ItemSelectElement* open(bool saveMode, const std::string& startPath, const std::regex& filter) {
        auto token = this->token;
        auto* reports = &this->reports;
        EasyWindowItemSelectCallback::Function f = [token, reports](IItemSelectCallback::Action action,
                                                                    IItemOrganizer::Item* item,
                                                                    const std::string& path, ItemSelectElement* element,
                                                                    IItemOrganizer* organizer) {
            EXPECT_NE(element, nullptr);
            EXPECT_NE(organizer, nullptr);
            reports->push_back({action, item ? item->name : "", path, currentDirectory()});
        };
        ItemSelectElement* element = createItemSelectElement(device, nullptr, startPath, 8, 5, 4, -1, saveMode, f,
                                                             &icons, 0.98f, 0.98f, nullptr, true, filter);
        EXPECT_EQ(token.use_count(), 4) << "ours, the local copy, f and the callback's copy";
        return element;
    }
    bool callbackAlive() const { return token.use_count() > 1; }

    std::shared_ptr<int> token = std::make_shared<int>(0);
    std::vector<Report> reports;
    IItemSelectIconSource icons{nullptr, nullptr, nullptr, nullptr, nullptr};
};

TEST_F(FactoryTest, CancelCallsOnceAndTheCallbackIsGone) {
    makeFolder("Logs");
    ItemSelectElement* browser = open(false, tree.path("Logs/logbook.csv"), std::regex(".*\\.csv"));
    EXPECT_EQ(currentDirectory(), tree.path("Logs"));
    EXPECT_TRUE(callbackAlive());
    browser->getCancelButton()->getParent()->OnEvent(guiEvent(gui::EGET_BUTTON_CLICKED, browser->getCancelButton()));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], (Report{IItemSelectCallback::CANCEL_CHOSEN, "", "", ""}));
    EXPECT_EQ(reports[0].workingDirectory, tree.path());
    EXPECT_FALSE(callbackAlive()) << "the callback object and its copy of the function are gone";
    EXPECT_EQ(currentDirectory(), tree.path());
    device->getGUIEnvironment()->drawAll();
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(FactoryTest, SelectionsAreForwardedAndOnlyTheFinalReportEndsTheCallback) {
    makeFile("a.ini", 1);
    makeFile("b.ini", 1);
    makeFile("c.txt", 1);
    ItemSelectElement* browser = open(true, "export.ini", std::regex(".*\\.ini"));
    AggregateGUIElement* list = browser->getFilesAggregation();
    ASSERT_EQ(list->getSubElementCount(), 2u) << "the filter hides c.txt";
    list->getSubElement(0)->setActive(true, true);
    list->getSubElement(1)->setActive(true, true);
    browser->clearSelection();
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[0], (Report{IItemSelectCallback::ITEM_SELECTED, "a.ini", tree.path("a.ini"), ""}));
    EXPECT_EQ(reports[1], (Report{IItemSelectCallback::ITEM_SELECTED, "b.ini", tree.path("b.ini"), ""}));
    EXPECT_EQ(reports[2].action, IItemSelectCallback::SELECTION_CLEARED);
    EXPECT_EQ(reports[3].action, IItemSelectCallback::SELECTION_CLEARED);
    EXPECT_TRUE(callbackAlive());

    // Saving onto b.ini: the question, Yes, then the one final report.
    browser->getOkButton()->getParent()->OnEvent(guiEvent(gui::EGET_BUTTON_CLICKED, browser->getOkButton()));
    EXPECT_TRUE(callbackAlive());
    ASSERT_NE(browser->getOverwriteBox(), nullptr);
    browser->getOverwriteBox()->OnPositive();
    ASSERT_EQ(reports.size(), 5u);
    EXPECT_EQ(reports[4], (Report{IItemSelectCallback::SAVE_CHOSEN, "", tree.path("b.ini"), ""}));
    EXPECT_FALSE(callbackAlive());
}

TEST_F(FactoryTest, OpenReportsTheItemThenEnds) {
    makeFolder("sub");
    makeFile("sub/x.ini", 1);
    ItemSelectElement* browser = open(false, tree.path("sub/"), std::regex(".*\\.ini"));
    browser->getFilesAggregation()->getSubElement(0)->setActive(true, true);
    browser->getOkButton()->getParent()->OnEvent(guiEvent(gui::EGET_BUTTON_CLICKED, browser->getOkButton()));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1], (Report{IItemSelectCallback::OPEN_CHOSEN, "x.ini", tree.path("sub/x.ini"), ""}));
    EXPECT_EQ(reports[1].workingDirectory, tree.path());
    EXPECT_FALSE(callbackAlive());
}

}  // namespace
