// The 3D view's settings page run modally on the null device with the pilot's
// input queued before it opens: confirming writes the page's rows and
// "SensorCount"; cancelling, a stopped device and a screen change during the
// page leave the section as it was.
#include "Map3DFixture.h"

#include "core/EventReceiver.h"
#include "panels/instruments/QueuedForm.h"

namespace {

// The real page, driven by queued keys (Return: OK, Escape: Cancel).
class QueuedMap3DFactory : public Map3DFactory {
public:
    using Map3DFactory::Map3DFactory;
    IniEditor* newEditor(const std::string& section) override {
        return new QueuedForm(panelEnvironment(), section, descriptor(), nullptr);
    }
};

enum Ending { CONFIRMED, CANCELLED, DEVICE_STOPPED, SCREEN_CHANGE };

} // namespace

class Map3DSetupPageTest : public Map3DTest {
protected:
    // Runs the page on a section that holds a few keys already; its keys afterwards.
    IniFile::Section run(Ending ending, bool& accepted) {
        QueuedMap3DFactory page(context->panelEnvironment(), nullptr);
        EventReceiver* events = context->getEventReceiver();
        if (ending == CONFIRMED || ending == CANCELLED)
            events->OnEvent(keyDownEvent(ending == CONFIRMED ? irr::KEY_RETURN : irr::KEY_ESCAPE));
        if (ending == SCREEN_CHANGE) driver->OnResize(irr::core::dimension2d<irr::u32>(kWidth - 10, kHeight));
        if (ending == DEVICE_STOPPED) device->closeDevice();
        IniFile layout;
        layout.set("P3", "FactoryIndex", "3");
        layout.set("P3", "SensorCount", "4");
        layout.set("P3", "speedRange", "55");
        accepted = page.setup(&layout, "P3");
        while (events->isEventAvailable()) events->popEvent();
        return layout.getSection("P3");
    }
};

TEST_F(Map3DSetupPageTest, ConfirmingWritesThePageAndTheSensorCount) {
    bool accepted = false;
    IniFile::Section keys = run(CONFIRMED, accepted);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(keys["SensorCount"], "0");
    EXPECT_EQ(keys["speedRange"], "55") << "the section's own value is what the page shows and writes";
    EXPECT_EQ(keys["useSkyBox"], "1") << "a key the section lacks gets the page's default";
    EXPECT_EQ(keys["lowIFR"], "1");
    EXPECT_EQ(keys["heliports"], "0");
    EXPECT_EQ(keys.size(), 22u + 2u) << "the 22 rows, the factory index and the sensor count";
}

TEST_F(Map3DSetupPageTest, EveryOtherEndingLeavesTheSectionAsItWas) {
    for (Ending ending : {CANCELLED, SCREEN_CHANGE, DEVICE_STOPPED}) {
        SCOPED_TRACE(ending == CANCELLED ? "cancelled" : ending == SCREEN_CHANGE ? "screen change" : "device stopped");
        bool accepted = true;
        IniFile::Section keys = run(ending, accepted);
        EXPECT_FALSE(accepted);
        EXPECT_EQ(keys["SensorCount"], "4");
        EXPECT_EQ(keys.count("useSkyBox"), 0u);
        EXPECT_EQ(keys.size(), 3u);
    }
}
