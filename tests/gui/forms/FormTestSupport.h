// A null-driver device with the application context and customization that a
// generated form needs, and helpers that hand the form the GUI events a user's
// typing and clicking would produce.
#pragma once

#include "gui/forms/CommonIniEditor.h"
#include "gui/widgets/DialogTestSupport.h"
#include "support/EngineFixtures.h"
#include "util/IniFile.h"

#include <irrlicht.h>

#include <string>
#include <vector>

// Records the help requests; fixed ids so the tests can find the buttons.
class RecordingCustomization : public IIniEditorCustomization {
public:
    int getCancelButtonId() override { return 71; }
    int getOkButtonId() override { return 72; }
    void OnHelpButtonPressed(const char* page) override { helpPages.push_back(page ? page : "(null)"); }
    irr::video::ITexture* getAlphaBackground() override { return alpha; }
    irr::video::ITexture* getWhiteBackground() override { return nullptr; }
    int getAggregationID() override { return 4; }
    int getInvisibleAggregationID() override { return 5; }
    int getAggregatableID() override { return 6; }
    int getScrollBarID() override { return 10; }

    std::vector<std::string> helpPages;
    irr::video::ITexture* alpha = nullptr;
};

using dialog_test::guiEvent;

class FormTest : public NullDeviceTest {
protected:
    static constexpr int kButtonWidth = 150;
    static constexpr int kButtonHeight = 50;

    void SetUp() override {
        NullDeviceTest::SetUp();
        env = device->getGUIEnvironment();
        context = std::make_unique<dialog_test::TestAppContext>(device, kButtonWidth, kButtonHeight, "/tmp");
    }
    void TearDown() override {
        context.reset();
        NullDeviceTest::TearDown();
    }

    // A form over a descriptor, without Help unless a page is given.
    std::unique_ptr<CommonIniEditor> form(const std::wstring& descriptor, const char* help = nullptr) {
        return std::make_unique<CommonIniEditor>(context.get(), "S", descriptor, &customization, help);
    }

    static void click(CommonIniEditor& editor, irr::gui::IGUIElement* caller) {
        editor.processEvent(guiEvent(irr::gui::EGET_BUTTON_CLICKED, caller));
    }
    // The box's text as typed, then the change the box reports.
    static void type(CommonIniEditor& editor, int row, const wchar_t* text) {
        irr::gui::IGUIElement* box = editor.getRowElement(row);
        box->setText(text);
        editor.processEvent(guiEvent(irr::gui::EGET_EDITBOX_CHANGED, box));
    }
    static std::wstring textOf(CommonIniEditor& editor, int row) { return editor.getRowElement(row)->getText(); }

    irr::gui::IGUIEnvironment* env = nullptr;
    std::unique_ptr<dialog_test::TestAppContext> context;
    RecordingCustomization customization;
    IniFile file;
};
