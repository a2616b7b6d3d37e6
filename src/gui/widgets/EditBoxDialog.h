// Asks the pilot for one line (or, after enableMultLineEditing, several lines)
// of text: a window with a title, an edit box holding a preset text, OK and
// Cancel. The outcome is reported exactly once, to a callback interface or a
// callable, with the text and whether it was confirmed; then the dialog
// removes itself. Create it with new and let go of it: the GUI root owns it.
#pragma once

#include <IGUIElement.h>
#include <SColor.h>

#include <functional>
#include <string>

class GUI;
namespace irr {
class IrrlichtDevice;
namespace gui { class IGUIButton; class IGUIEditBox; class IGUIStaticText; class IGUIWindow; }
}

class EditBoxDialog;

class IEditBoxDialogCallback {
public:
    virtual ~IEditBoxDialogCallback() = default;
    // The text is valid only during the call; the dialog is removed right after it.
    virtual void OnResult(EditBoxDialog* dialog, const wchar_t* text, bool ok) = 0;
};

class EditBoxDialog : public irr::gui::IGUIElement {
public:
    using Callable = std::function<void(EditBoxDialog*, const wchar_t*, bool)>;

    // Null texts leave their elements empty; a null target rectangle means
    // (W/4, H/20)-(3W/4, H/2) of the screen.
    EditBoxDialog(IEditBoxDialogCallback* callback, irr::IrrlichtDevice* device, const wchar_t* title,
                  const wchar_t* okText, const wchar_t* cancelText, const wchar_t* text, bool modal, bool password,
                  wchar_t passwordChar, const irr::core::rect<irr::s32>* target);
    // An empty callable reports to nobody.
    EditBoxDialog(const Callable& callable, irr::IrrlichtDevice* device, const wchar_t* title, const wchar_t* okText,
                  const wchar_t* cancelText, const wchar_t* text, bool modal, bool password, wchar_t passwordChar,
                  const irr::core::rect<irr::s32>* target);
    ~EditBoxDialog() override;

    bool OnEvent(const irr::SEvent& event) override;
    // Several lines with word wrap; the box, the buttons and the window's
    // bottom move down by the box height times (factor - 1). Call before use.
    void enableMultLineEditing(float heightFactor);

    irr::gui::IGUIWindow* getWindow() const { return window; }
    irr::gui::IGUIStaticText* getTitle() const { return title; }
    irr::gui::IGUIEditBox* getEditBox() const { return editBox; }
    irr::gui::IGUIButton* getOkButton() const { return okButton; }
    irr::gui::IGUIButton* getCancelButton() const { return cancelButton; }

private:
    // The full-screen element under the root; the public constructors then build the window.
    EditBoxDialog(irr::IrrlichtDevice* device, IEditBoxDialogCallback* callback, const Callable& callable);
    void init(const wchar_t* titleText, const wchar_t* okText, const wchar_t* cancelText, const wchar_t* text,
              bool modal, bool password, wchar_t passwordChar, const irr::core::rect<irr::s32>* target);
    void reportAndClose(bool ok);

    irr::IrrlichtDevice* device;
    IEditBoxDialogCallback* callback = nullptr;
    Callable callable;
    GUI* layout = nullptr;
    irr::gui::IGUIWindow* window = nullptr;
    irr::gui::IGUIStaticText* title = nullptr;
    irr::gui::IGUIEditBox* editBox = nullptr;
    irr::gui::IGUIButton* okButton = nullptr;
    irr::gui::IGUIButton* cancelButton = nullptr;
    bool answered = false;
};

// Shows the dialog and draws frames of its own (clearing to `clear`, the GUI,
// then `perFrame`) until it is answered or the device stops. A confirmed text
// is copied into result; true when the text was confirmed.
bool startEditBoxDialog(std::wstring& result, irr::video::SColor clear, irr::IrrlichtDevice* device,
                        const wchar_t* title, const wchar_t* okText, const wchar_t* cancelText, const wchar_t* text,
                        bool modal, bool password, wchar_t passwordChar, const std::function<void()>& perFrame);
