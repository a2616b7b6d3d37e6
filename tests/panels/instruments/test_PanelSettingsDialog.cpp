#include "InstrumentTestSupport.h"

#include "core/EventReceiver.h"
#include "panels/menu/IniEditor.h"
#include "panels/instruments/PanelSettingsDialog.h"

namespace {

// A form that stays open until it sees the Return key (confirm) or Escape
// (cancel), or for a given number of frames; it records what the loop does to it.
class ScriptedEditor : public IniEditor {
public:
    explicit ScriptedEditor(Context* context) : IniEditor(context->panelEnvironment(), "P0", 0, nullptr, nullptr, nullptr, nullptr, "") {}

    void edit(IniFile*) override {
        visible = true;
        success = false;
    }
    void processEvent(const irr::SEvent& event) override {
        ++events;
        if (event.EventType == irr::EET_KEY_INPUT_EVENT && event.KeyInput.Key == irr::KEY_RETURN) {
            visible = false;
            success = true;
        }
        if (event.EventType == irr::EET_KEY_INPUT_EVENT && event.KeyInput.Key == irr::KEY_ESCAPE) visible = false;
    }
    bool isVisible() const override { return visible; }
    bool lastSuccess() const override { return success; }
    void cancelEdit() override {
        ++cancels;
        visible = false;
        success = false;
    }
    void render() override {
        ++renders;
        if (closeAfterFrames > 0 && renders >= closeAfterFrames) visible = false;
    }

    int events = 0;
    int cancels = 0;
    int renders = 0;
    int closeAfterFrames = 0;

private:
    bool visible = false;
    bool success = false;
};

}  // namespace

class PanelSettingsDialogTest : public NullInstrumentTest {
protected:
    void post(irr::EKEY_CODE code) { context->getEventReceiver()->OnEvent(keyDownEvent(code)); }
    IniFile config;
};

TEST_F(PanelSettingsDialogTest, QueuedInputReachesTheFormUntilItIsConfirmedOrCancelled) {
    struct Case {
        irr::EKEY_CODE closing;
        bool accepted;
    } cases[] = {{irr::KEY_RETURN, true}, {irr::KEY_ESCAPE, false}};
    for (const Case& c : cases) {
        ScriptedEditor editor(context);
        // The start's own notices (the engine tells of the focus of windows made at start) are not the pilot's.
        EventReceiver* events = context->getEventReceiver();
        while (events->isEventAvailable()) events->popEvent();
        post(irr::KEY_KEY_A);
        post(c.closing);
        EXPECT_EQ(PanelSettingsDialog().run(context->panelEnvironment(), &editor, &config), c.accepted);
        EXPECT_EQ(editor.events, 2);
        EXPECT_EQ(editor.cancels, 0);
        EXPECT_FALSE(context->getEventReceiver()->isEventAvailable());
    }
}

TEST_F(PanelSettingsDialogTest, AScreenChangeClosesTheFormWithoutAcceptingUnlessTheKindSaysOtherwise) {
    ScriptedEditor closing(context);
    driver->OnResize(irr::core::dimension2d<irr::u32>(kWidth / 2, kHeight));
    EXPECT_FALSE(PanelSettingsDialog().run(context->panelEnvironment(), &closing, &config));
    EXPECT_EQ(closing.cancels, 1);

    ScriptedEditor staying(context);
    staying.closeAfterFrames = 3;  // closes itself; the extras are drawn each frame
    driver->OnResize(irr::core::dimension2d<irr::u32>(kWidth, kHeight / 2));
    PanelSettingsDialog dialog;
    dialog.cancelOnScreenChange = false;
    EXPECT_FALSE(dialog.run(context->panelEnvironment(), &staying, &config));
    EXPECT_EQ(staying.cancels, 0);
    EXPECT_EQ(staying.renders, 3);

    ScriptedEditor plain(context);
    dialog.drawEditorExtras = false;
    post(irr::KEY_RETURN);
    EXPECT_TRUE(dialog.run(context->panelEnvironment(), &plain, &config));
    EXPECT_EQ(plain.renders, 0);
}

TEST_F(PanelSettingsDialogTest, AClosedWindowEndsTheFormWithoutAccepting) {
    ScriptedEditor editor(context);
    device->closeDevice();
    EXPECT_FALSE(PanelSettingsDialog().run(context->panelEnvironment(), &editor, &config));
    EXPECT_EQ(editor.events, 0);
}
