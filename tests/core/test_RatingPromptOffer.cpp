// The core offers the rating prompt once per start, on the first frame with
// the layout loaded and no dialog open, from the frame housekeeping.
#include "panels/PanelTestSupport.h"

#include "core/Context.h"
#include "gui/widgets/CMBox.h"
#include "online/stats/RateMeGUIElement.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

class RatingPromptOffer : public PanelShellTest {
protected:
    void SetUp() override {}
    int prompts() {
        int count = 0;
        for (irr::gui::IGUIElement* child : device->getGUIEnvironment()->getRootGUIElement()->getChildren())
            count += dynamic_cast<RateMeGUIElement*>(child) != nullptr;
        return count;
    }
};

TEST_F(RatingPromptOffer, ADueQuestionWaitsForTheOpenBoxThenComesOnce) {
    // The 30th start, 400 days after the first.
    home.write("data/rateMe.ini", "firstLaunchUnixTime = 1000000\nlaunchTimes = 29\n");
    start(1280, 720);
    for (const char* file : {"newMenu.gui", "qnh.gui", "radios.gui", "sync.gui"}) {
        std::ifstream in(std::string(QUARVEN_SOURCE_DIR) + "/media/GUI/" + file);
        std::stringstream text;
        text << in.rdbuf();
        home.write(std::string("media/GUI/") + file, text.str());
    }
    context->yieldAndUpdate();
    EXPECT_EQ(prompts(), 0) << "not before the layout is loaded";
    addKinds(1);
    load(layoutText({{0, 0, false, 0, 0, 1, 1}}));
    ASSERT_NE(pm->getMenu(), nullptr);

    CMBox* box = new CMBox(device, L"Another question", 0.5f, 0.5f, L"OK", nullptr, -1, -1, true,
                           irr::gui::EGUIA_UPPERLEFT, irr::gui::EGUIA_UPPERLEFT);
    context->yieldAndUpdate();
    EXPECT_EQ(prompts(), 0) << "not over an open box";
    box->OnPositive();
    context->yieldAndUpdate();
    ASSERT_EQ(prompts(), 1);
    RateMeGUIElement* prompt = nullptr;
    for (irr::gui::IGUIElement* child : device->getGUIEnvironment()->getRootGUIElement()->getChildren())
        if (auto* found = dynamic_cast<RateMeGUIElement*>(child)) prompt = found;
    ASSERT_NE(prompt->getLikeBox(), nullptr) << "the question";
    prompt->remove();
    context->yieldAndUpdate();
    context->yieldAndUpdate();
    EXPECT_EQ(prompts(), 0) << "once per start";
}

}  // namespace
