// The program's settings form: a CommonIniEditor with the program's look
// (the skin's button styles, background textures and drawing ids, shared by
// every form through one customization object) and conduct: the message
// overlay stays hidden while a form is open, and Help opens the manual and
// comes back into the form.
#pragma once

#include "gui/forms/CommonIniEditor.h"

#include <string>

class MessageOverlay;
class PanelEnvironment;

class IniEditorCustomization : public IIniEditorCustomization {
public:
    // Binds the customization to the panels' environment and loads its two
    // textures (through the driver's cache); returns this object.
    IniEditorCustomization* init(PanelEnvironment& environment);

    int getCancelButtonId() override;
    int getOkButtonId() override;
    // Opens the manual at the page and returns when the pilot leaves it.
    void OnHelpButtonPressed(const char* helpPage) override;
    irr::video::ITexture* getAlphaBackground() override { return alphaBackground; }
    irr::video::ITexture* getWhiteBackground() override { return whiteBackground; }
    int getAggregationID() override { return 4; }
    int getInvisibleAggregationID() override { return 4; }
    int getAggregatableID() override { return 0; }
    int getScrollBarID() override { return 10; }

private:
    PanelEnvironment* environment = nullptr;
    irr::video::ITexture* alphaBackground = nullptr;
    irr::video::ITexture* whiteBackground = nullptr;
};

// The one customization of every IniEditor; rebound by each construction.
extern IniEditorCustomization thisCustomization;

class IniEditor : public CommonIniEditor {
public:
    // A form from a descriptor text; page: the manual page of Help, null for none.
    IniEditor(PanelEnvironment& environment, std::string section, const std::wstring& descriptor, const char* page);
    // A form from parallel arrays of count entries, which the caller keeps
    // (the editor takes copies); an empty helpFile gives no Help button.
    IniEditor(PanelEnvironment& environment, const std::string& section, int count, const std::string* keys,
              const std::string* labels, const std::string* defaults, const CommonIniEditor::ValueType* types,
              const std::string& helpFile);
    ~IniEditor() override;

    // Suppresses the message overlay, remembering whether it was, and opens the form.
    void edit(IniFile* file) override;
    // Both give the overlay's suppression its value from before the edit.
    void OnSuccess() override { restoreDialogFlag(); }
    void OnCancel() override { restoreDialogFlag(); }

private:
    void restoreDialogFlag();

    MessageOverlay* overlay;
    bool savedDialogFlag = false;
    // An edit whose form has neither been confirmed nor cancelled yet.
    bool editing = false;
};
