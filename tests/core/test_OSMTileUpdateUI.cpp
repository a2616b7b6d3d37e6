// The map-tile update prompt on a null device: when it asks, runs or does
// nothing, the question's text, and what the flag says after success,
// Cancel and failure.
#include "core/OSMTileUpdateUI.h"

#include "map2d/MapTileFixtures.h"
#include "core/ContextFixture.h"
#include "core/ProgressDialog.h"
#include "gui/widgets/CMBox.h"
#include "online/packages/UpdateManager.h"
#include "support/InputEvents.h"
#include "util/IniFile.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <filesystem>
#include <fstream>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_OSMTileUpdateUI {

using namespace irr;
using ScanResult = MapTileIndex::ScanResult;

namespace {

class OSMTileUpdateUITest : public ContextTest {
protected:
    void SetUp() override {
        ContextTest::SetUp();
        images = context->getPath("Images/");
        std::filesystem::create_directories(images);
    }
    void setFlag(const char* value) { std::ofstream(images + "tileInfoDirty.ini") << "dirty = " << value << "\n"; }
    std::string flag() { return IniFile(images + "tileInfoDirty.ini").get("", "dirty"); }
    // A prompt whose scans the test holds; its scan at start is let through.
    std::unique_ptr<OSMTileUpdateUI> heldPrompt() {
        auto ui = std::make_unique<OSMTileUpdateUI>(context, held.scan());
        held.waitStarted(1);
        held.release();
        waitIdle(ui->getUpdater());
        return ui;
    }
    void clickCancel(ProgressDialog& dialog) {
        const core::position2d<s32> p = dialog.getCancelButton()->getAbsolutePosition().getCenter();
        device->postEventFromUser(mouseEvent(EMIE_MOUSE_MOVED, p.X, p.Y, 0));
        device->postEventFromUser(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN, p.X, p.Y, EMBSM_LEFT));
        device->postEventFromUser(mouseEvent(EMIE_LMOUSE_LEFT_UP, p.X, p.Y, 0));
    }

    std::string images;
    HeldScan held;
};

} // namespace

TEST_F(OSMTileUpdateUITest, AsksOnlyWhenIdleAndDirtyAndRunsOnlyAfterYes) {
    std::unique_ptr<OSMTileUpdateUI> ui = heldPrompt();
    int passes = 0;
    ui->setProgressHook([&](ProgressDialog&) {
        ++passes;
        held.release();
    });

    setFlag("0");
    ui->dirtyCheckEtc(true);
    ui->dirtyCheckEtc(false);
    EXPECT_EQ(ui->getQuestion(), nullptr) << "clean: no question";
    EXPECT_EQ(passes, 0) << "clean: no update";

    setFlag("1");
    ui->dirtyCheckEtc(true);
    CMBox* box = ui->getQuestion();
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(box->getTextElement()->getText(), L"OpenStreetMap tiles should be updated do you whish to update now?");
    EXPECT_STREQ(box->getPositiveButton()->getText(), L"Yes");
    EXPECT_STREQ(box->getNegativeButton()->getText(), L"No");
    ui->dirtyCheckEtc(true);
    EXPECT_EQ(ui->getQuestion(), box) << "one question at a time";
    box->OnNegative();
    EXPECT_EQ(ui->getQuestion(), nullptr);
    ui->Update();
    EXPECT_EQ(passes, 0) << "No: nothing runs";
    EXPECT_EQ(flag(), "1");

    ui->dirtyCheckEtc(true);
    ASSERT_NE(ui->getQuestion(), nullptr);
    ui->getQuestion()->OnPositive();
    EXPECT_EQ(passes, 0) << "the answer only marks the update; the frame update runs it";
    ui->Update();
    EXPECT_GT(passes, 0);
    EXPECT_EQ(flag(), "0") << "a finished update clears the flag";
    EXPECT_TRUE(ui->getUpdater().isIdle());
}

TEST_F(OSMTileUpdateUITest, WithoutTheQuestionItRunsAtOnceButNeverWhileBusy) {
    // Busy: the scan at start is still held.
    auto ui = std::make_unique<OSMTileUpdateUI>(context, held.scan());
    held.waitStarted(1);
    setFlag("1");
    int passes = 0;
    ui->setProgressHook([&](ProgressDialog&) {
        ++passes;
        held.release();
    });
    ui->dirtyCheckEtc(true);
    ui->dirtyCheckEtc(false);
    EXPECT_EQ(ui->getQuestion(), nullptr);
    EXPECT_EQ(passes, 0);
    held.release();
    waitIdle(ui->getUpdater());
    EXPECT_EQ(flag(), "1") << "the scan at start does not clear the flag";

    ui->dirtyCheckEtc(false);
    EXPECT_EQ(ui->getQuestion(), nullptr);
    EXPECT_GT(passes, 0);
    EXPECT_EQ(flag(), "0");
}

TEST_F(OSMTileUpdateUITest, CancelAndFailureLeaveTheFlagSet) {
    std::unique_ptr<OSMTileUpdateUI> ui = heldPrompt();
    setFlag("1");
    bool clicked = false;
    ui->setProgressHook([&](ProgressDialog& dialog) {
        if (!clicked && dialog.getDrawCount() > 0) {
            clickCancel(dialog);
            clicked = true;
        }
    });
    ui->dirtyCheckEtc(false);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(ui->getUpdater().getLastResult(), ScanResult::CANCELLED);
    EXPECT_EQ(flag(), "1");

    ui->setProgressHook([&](ProgressDialog&) { held.release(ScanResult::UNREADABLE); });
    ui->dirtyCheckEtc(false);
    EXPECT_EQ(ui->getUpdater().getLastResult(), ScanResult::UNREADABLE);
    EXPECT_EQ(flag(), "1");
}

TEST_F(OSMTileUpdateUITest, AQuestionLeftOpenOutlivesThePromptHarmlessly) {
    std::unique_ptr<OSMTileUpdateUI> ui = heldPrompt();
    setFlag("1");
    ui->dirtyCheckEtc(true);
    CMBox* box = ui->getQuestion();
    ASSERT_NE(box, nullptr);
    box->grab();
    ui.reset();
    box->OnPositive(); // reaches no prompt any more
    box->drop();
    EXPECT_EQ(flag(), "1");
}

TEST_F(OSMTileUpdateUITest, TheContextsPromptHandsTheMapItsUpdater) {
    ASSERT_NE(context->updateManager(), nullptr);
    ASSERT_NE(context->updateManager()->getTileUpdateUI(), nullptr);
    ASSERT_NE(context->mapTileUpdater(), nullptr);
    EXPECT_EQ(context->mapTileUpdater()->getTilesFolder(), images + "tiles/");
    {
        std::unique_ptr<OSMTileUpdateUI> second = heldPrompt();
        EXPECT_NE(context->mapTileUpdater(), &second->getUpdater()) << "the first prompt keeps the place";
    }
    EXPECT_NE(context->mapTileUpdater(), nullptr);
}

}  // namespace test_OSMTileUpdateUI
