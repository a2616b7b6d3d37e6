// Real clicks with xdotool from the panel setup window of the test driver
// after the full start-up into the 3D view's settings page: untick "Render
// SpeedBar", Ok on the page, Ok on the setup window. The section then holds the
// new value and "SensorCount" 0, and the running page's 3D view is rebuilt from
// it. The same from the cockpit's menu: the menu button, the setup gear and the
// setup list's "Panel Setup" open the window. Needs an X display (xvfb-run -a -s "-screen 0 1280x720x24") and xdotool.
#include "SceneClicks.h"

namespace {

class Map3DSetupClicksTest : public SceneClicksTest {
protected:
    // Clicks the part and waits for the scene to say the outcome.
    void clickFor(const std::string& part, const std::string& outcome) {
        clickOn(part);
        ASSERT_FALSE(awaitDriverLine(run, outcome, 10).empty())
            << "no " << outcome << " after clicking " << part << ":\n"
            << TempDir::read(run.outFile);
    }
    // In the open panel setup window: the 3D view, Edit, untick the speed tape, Ok on its page.
    void untickTheSpeedTape() {
        clickFor("item", "selected 1");
        clickFor("edit", "speedbar checked 1");
        clickFor("speedbox", "speedbar checked 0");
        clickFor("formok", "form closed");
    }
    void expectStoredAndRebuilt() {
        EXPECT_TRUE(said("saved renderSpeedBar=0 SensorCount=0")) << TempDir::read(run.outFile);
        EXPECT_TRUE(said("live renderSpeedBar=0")) << TempDir::read(run.outFile);
    }
};

} // namespace

TEST_F(Map3DSetupClicksTest, UntickingTheSpeedTapeIsStoredAndRebuildsTheView) {
    startScene("Map3DSetup", {}, "ok", {"--full"});
    ASSERT_NO_FATAL_FAILURE(untickTheSpeedTape());
    clickFor("ok", "result 1");
    ends();
    expectStoredAndRebuilt();
}

TEST_F(Map3DSetupClicksTest, FromTheMenusSetupListTheUntickIsStoredAndRebuildsTheView) {
    startScene("Map3DSetup", {"menu"}, "bar menu", {"--full"});
    clickFor("bar menu", "setup gear");
    clickFor("setup gear", "setup entry Panel Setup");
    clickFor("setup entry Panel Setup", "setup window open");
    ASSERT_NO_FATAL_FAILURE(untickTheSpeedTape());
    clickFor("ok", "setup window closed");
    ends();
    expectStoredAndRebuilt();
}
