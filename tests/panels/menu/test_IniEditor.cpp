// The program's settings form: the dialog flag while it is open, the shared
// customization with its ids, button styles and textures.
#include "panels/PanelTestSupport.h"

#include "gui/docs/CHyperTextElement.h"
#include "panels/menu/IniEditor.h"
#include "gui/forms/IniEditorGUIElement.h"
#include "gui/widgets/AggregateGUIElement.h"
#include "panels/Skin.h"
#include "sensors/links/LinkSensorSettings.h"
#include "support/FormRobot.h"

#include <filesystem>

namespace {

irr::SEvent clickOf(irr::gui::IGUIElement* caller) {
    irr::SEvent e{};
    e.EventType = irr::EET_GUI_EVENT;
    e.GUIEvent.EventType = irr::gui::EGET_BUTTON_CLICKED;
    e.GUIEvent.Caller = caller;
    return e;
}

}  // namespace

using IniEditorTest = PanelShellTest;

TEST_F(IniEditorTest, TheDialogFlagIsSetWhileOpenAndRestoredAfterOkAndCancel) {
    for (bool start : {false, true}) {
        for (bool ok : {true, false}) {
            messages->setSuppressed(start);
            IniEditor editor(context->panelEnvironment(), "S", L"a,A,1,INT;", nullptr);
            editor.edit(&config);
            EXPECT_TRUE(messages->isSuppressed());
            editor.processEvent(clickOf(ok ? editor.getOkButton() : editor.getCancelButton()));
            EXPECT_FALSE(editor.isVisible());
            EXPECT_EQ(editor.lastSuccess(), ok);
            EXPECT_EQ(messages->isSuppressed(), start) << start << ok;
        }
    }
}

TEST_F(IniEditorTest, AFormThatClosesWithoutOkOrCancelGivesTheFlagBackToo) {
    messages->setSuppressed(false);
    {
        IniEditor editor(context->panelEnvironment(), "S", L"a,A,1,INT;", nullptr);
        editor.edit(&config);
    }
    EXPECT_FALSE(messages->isSuppressed());

    // A host closes its form on a screen change without either of its functions.
    auto* host = new IniEditorGUIElement(new IniEditor(context->panelEnvironment(), "S", L"a,A,1,INT;", nullptr), nullptr, true);
    host->edit(&config, [] {}, [] {});
    EXPECT_TRUE(messages->isSuppressed());
    device->getGUIEnvironment()->drawAll();
    device->getVideoDriver()->OnResize(irr::core::dimension2d<irr::u32>(1000, 700));
    device->getGUIEnvironment()->drawAll();
    device->getGUIEnvironment()->drawAll();
    EXPECT_FALSE(messages->isSuppressed());
    EXPECT_FALSE(config.isSectionAvailable("S"));
}

TEST_F(IniEditorTest, EditorsShareOneCustomizationWithTheSkinsStylesAndTheIds) {
    IniEditor first(context->panelEnvironment(), "S", L"a,A,1,INT;", nullptr);
    const std::string keys[] = {"b"};
    const std::string labels[] = {"B"};
    const std::string defaults[] = {"0"};
    const CommonIniEditor::ValueType types[] = {CommonIniEditor::BOOLEAN};
    IniEditor second(context->panelEnvironment(), "S", 1, keys, labels, defaults, types, "Setup.hti");
    EXPECT_EQ(second.getRowCount(), 1);
    EXPECT_EQ(second.getLabel(0), L"B");
    EXPECT_NE(second.getHelpButton(), nullptr);
    EXPECT_EQ(first.getHelpButton(), nullptr);
    for (IniEditor* e : {&first, &second}) {
        EXPECT_EQ(e->getOkButton()->getID(), context->skin()->getButtonStyle("confirmation"));
        EXPECT_EQ(e->getCancelButton()->getID(), context->skin()->getButtonStyle("cancellation"));
        EXPECT_GE(e->getOkButton()->getID(), 0);
        e->edit(&config);
        EXPECT_EQ(e->getForm()->getID(), 4);
        e->cancelEdit();
    }
    EXPECT_EQ(thisCustomization.getAggregationID(), 4);
    EXPECT_EQ(thisCustomization.getInvisibleAggregationID(), 4);
    EXPECT_EQ(thisCustomization.getAggregatableID(), 0);
    EXPECT_EQ(thisCustomization.getScrollBarID(), 10);
}

TEST_F(IniEditorTest, TexturesComeFromTheMediaFolderOrAreLeftEmpty) {
    IniEditor without(context->panelEnvironment(), "S", L"c,C,1\\,2\\,3,COLOR_RGB;", nullptr);
    EXPECT_EQ(thisCustomization.getAlphaBackground(), nullptr);  // no media in this home
    EXPECT_EQ(thisCustomization.getWhiteBackground(), nullptr);
    without.edit(&config);
    without.processEvent(clickOf(without.getRowElement(0)));
    EXPECT_TRUE(without.getColorSelector().isVisible());  // the form still works
    without.getColorSelector().render();

    std::filesystem::create_directories(context->getPath("media"));
    for (const char* name : {"alpha_back.png", "white.png"})
        std::filesystem::copy_file(std::string(QUARVEN_SOURCE_DIR) + "/media/" + name,
                                   context->getPath(std::string("media/") + name));
    IniEditor with(context->panelEnvironment(), "S", L"a,A,1,INT;", nullptr);
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    EXPECT_EQ(thisCustomization.getAlphaBackground(), driver->getTexture(context->getPath("media/alpha_back.png").c_str()));
    EXPECT_NE(thisCustomization.getAlphaBackground(), nullptr);
    EXPECT_NE(thisCustomization.getWhiteBackground(), nullptr);
}

TEST_F(IniEditorTest, HelpOpensTheManualAndComesBackIntoTheOpenForm) {
    ASSERT_NE(pm->getManual().text(), nullptr);
    for (const char* page : {"index.hti", "NoSuchPage.hti"}) {
        IniEditor editor(context->panelEnvironment(), "S", L"a,A,1,INT;", page);
        editor.edit(&config);
        bool manualShown = false;
        (new FormRobot(device))->then([&](FormRobot& r) {
            manualShown = pm->getManual().isVisible();
            for (irr::gui::IGUIElement* b : r.visible(irr::gui::EGUIET_BUTTON))
                if (b->getParent() == pm->getManual().text()->getParent() && std::wstring(b->getText()) == L"Ok") r.click(b);
        });
        editor.processEvent(clickOf(editor.getHelpButton()));
        EXPECT_TRUE(manualShown) << page;
        EXPECT_FALSE(pm->getManual().isVisible()) << page;
        EXPECT_TRUE(editor.isVisible()) << page;
        EXPECT_TRUE(messages->isSuppressed()) << page;
        editor.processEvent(clickOf(editor.getOkButton()));
        EXPECT_EQ(config.get("S", "a"), "1") << page;
    }
}

TEST_F(IniEditorTest, OkOnAnUntouchedSetupFormKeepsEveryStoredValue) {
    // A hand-written receiver setup: a flavour in the wrong case, numbers the form can show.
    const std::string stored =
        "[GDL90]\nbaudRate = 115200\ndeviceNode = /dev/ttyACM0\nflavor = levil\nport = 4001\nuseSerial = 1\n";
    config.setFromString(stored.c_str());
    const std::string before = config.toString();
    IniEditor editor(context->panelEnvironment(), "GDL90", gdl90SetupGUI, nullptr);
    editor.edit(&config);
    editor.processEvent(clickOf(editor.getOkButton()));
    EXPECT_TRUE(editor.lastSuccess());
    EXPECT_EQ(config.toString(), before);
}
