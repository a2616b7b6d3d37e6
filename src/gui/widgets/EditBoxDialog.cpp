#include "gui/widgets/EditBoxDialog.h"

#include "gui/draw/EngineCompat.h"
#include "gui/widgets/GUI.h"
#include "util/IniFile.h"

#include <IGUIButton.h>
#include <IGUIEditBox.h>
#include <IGUIEnvironment.h>
#include <IGUIStaticText.h>
#include <IGUIWindow.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <cmath>
#include <memory>

using namespace irr;

namespace {

const char kLayout[] =
    "EleCount = 4\n"
    "Ratio = 1.77778\n"
    "[E0]\nType = Text\nId = ttitle\nRect = 0.0625,0.0625,0.9375,0.3125\nText = Title\n"
    "HAlign = Center\nVAlign = Center\nVisibilityDomain = 0\n"
    "[E1]\nType = EditBox\nId = eedit\nRect = 0.0625,0.4375,0.9375,0.625\nText = \nDefault = \n"
    "EditType = STRING_EDIT\nHAlign = Left\nVAlign = Center\nVisibilityDomain = 0\n"
    "[E2]\nType = Button\nId = bok\nRect = 0.625,0.75,0.9375,0.9375\nText = Ok\n"
    "HAlign = Center\nVAlign = Center\nVisibilityDomain = 0\n"
    "[E3]\nType = Button\nId = bcancel\nRect = 0.0625,0.75,0.375,0.9375\nText = Cancel\n"
    "HAlign = Center\nVAlign = Center\nVisibilityDomain = 0\n";

core::rect<s32> screenOf(IrrlichtDevice* device) {
    const core::dimension2d<u32> s = device->getVideoDriver()->getScreenSize();
    return core::rect<s32>(0, 0, static_cast<s32>(s.Width), static_cast<s32>(s.Height));
}

void setTextOrClear(gui::IGUIElement* element, const wchar_t* text) {
    if (element) element->setText(text ? text : L"");
}

void moveDown(gui::IGUIElement* element, s32 top, s32 bottom) {
    if (!element) return;
    core::rect<s32> r = element->getRelativePosition();
    r.UpperLeftCorner.Y += top;
    r.LowerRightCorner.Y += bottom;
    element->setRelativePosition(r);
}

}  // namespace

EditBoxDialog::EditBoxDialog(IEditBoxDialogCallback* callback, IrrlichtDevice* device, const wchar_t* titleText,
                             const wchar_t* okText, const wchar_t* cancelText, const wchar_t* text, bool modal,
                             bool password, wchar_t passwordChar, const core::rect<s32>* target)
    : EditBoxDialog(device, callback, Callable()) {
    init(titleText, okText, cancelText, text, modal, password, passwordChar, target);
}

EditBoxDialog::EditBoxDialog(const Callable& callable, IrrlichtDevice* device, const wchar_t* titleText,
                             const wchar_t* okText, const wchar_t* cancelText, const wchar_t* text, bool modal,
                             bool password, wchar_t passwordChar, const core::rect<s32>* target)
    : EditBoxDialog(device, nullptr, callable) {
    init(titleText, okText, cancelText, text, modal, password, passwordChar, target);
}

EditBoxDialog::EditBoxDialog(IrrlichtDevice* device, IEditBoxDialogCallback* callback, const Callable& callable)
    : gui::IGUIElement(gui::EGUIET_ELEMENT, device->getGUIEnvironment(),
                       device->getGUIEnvironment()->getRootGUIElement(), -1, screenOf(device)),
      device(device),
      callback(callback),
      callable(callable) {}

EditBoxDialog::~EditBoxDialog() { delete layout; }

void EditBoxDialog::init(const wchar_t* titleText, const wchar_t* okText, const wchar_t* cancelText,
                         const wchar_t* text, bool modal, bool password, wchar_t passwordChar,
                         const core::rect<s32>* target) {
    IniFile ini;
    ini.setFromString(kLayout);
    const core::rect<s32> screen = screenOf(device);
    const s32 W = screen.getWidth(), H = screen.getHeight();
    const core::rect<s32> area = target ? *target : core::rect<s32>(W / 4, H / 20, 3 * W / 4, H / 2);

    window = addWindowForRatio(Environment, &ini, area, modal, this, -1);
    window->setDraggable(false);
    window->setNotClipped(true);
    window->updateAbsolutePosition();

    const core::rect<s32> inside(0, 0, window->getRelativePosition().getWidth(),
                                 window->getRelativePosition().getHeight());
    layout = new GUI(Environment, &ini, inside, window, false);
    title = static_cast<gui::IGUIStaticText*>(layout->getElement("ttitle"));
    editBox = static_cast<gui::IGUIEditBox*>(layout->getElement("eedit"));
    okButton = static_cast<gui::IGUIButton*>(layout->getElement("bok"));
    cancelButton = static_cast<gui::IGUIButton*>(layout->getElement("bcancel"));
    setTextOrClear(title, titleText);
    setTextOrClear(editBox, text);
    setTextOrClear(okButton, okText);
    setTextOrClear(cancelButton, cancelText);

    if (editBox) {
        if (password) editBox->setPasswordBox(true, passwordChar);
        // The cursor stands after the preset text.
        Environment->setFocus(editBox);
        SEvent end{};
        end.EventType = EET_KEY_INPUT_EVENT;
        end.KeyInput.Key = KEY_END;
        end.KeyInput.Char = 0;
        end.KeyInput.PressedDown = true;
        editBox->OnEvent(end);
        end.KeyInput.PressedDown = false;
        editBox->OnEvent(end);
    }
    drop();  // the root element owns the dialog now
}

void EditBoxDialog::enableMultLineEditing(float heightFactor) {
    if (!editBox) return;
    editBox->setMultiLine(true);
    editBox->setWordWrap(true);
    const s32 grow = static_cast<s32>(std::lround(editBox->getRelativePosition().getHeight() * (heightFactor - 1.0)));
    moveDown(window, 0, grow);
    moveDown(editBox, 0, grow);
    moveDown(okButton, grow, grow);
    moveDown(cancelButton, grow, grow);
}

void EditBoxDialog::reportAndClose(bool ok) {
    // One report per dialog, even when the callback itself sends the dialog events.
    if (answered) return;
    answered = true;
    grab();
    const core::stringw text = editBox ? core::stringw(editBox->getText()) : core::stringw();
    if (callback) {
        callback->OnResult(this, text.c_str(), ok);
    } else if (callable) {
        callable(this, text.c_str(), ok);
    }
    remove();
    drop();
}

bool EditBoxDialog::OnEvent(const SEvent& event) {
    if (Parent && Parent->OnEvent(event)) return true;
    if (event.EventType != EET_GUI_EVENT) return false;
    const gui::IGUIElement* caller = event.GUIEvent.Caller;
    if (event.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED) {
        if (caller && (caller == okButton || caller == cancelButton)) {
            reportAndClose(caller == okButton);
            return true;
        }
        return false;
    }
    if (event.GUIEvent.EventType == gui::EGET_EDITBOX_ENTER && caller && caller == editBox) {
        // A multi-line box takes Enter as a line break.
        if (editBox->isMultiLineEnabled()) return false;
        const bool parentAnswer = Parent && Parent->OnEvent(event);
        reportAndClose(true);
        return parentAnswer;
    }
    return false;
}

bool startEditBoxDialog(std::wstring& result, video::SColor clear, IrrlichtDevice* device, const wchar_t* title,
                        const wchar_t* okText, const wchar_t* cancelText, const wchar_t* text, bool modal,
                        bool password, wchar_t passwordChar, const std::function<void()>& perFrame) {
    struct Outcome {
        bool answered = false;
        bool ok = false;
        std::wstring text;
    };
    // Shared with the dialog: a dialog left open when the device stops may
    // still be answered after this function has returned.
    auto outcome = std::make_shared<Outcome>();
    new EditBoxDialog(
        [outcome](EditBoxDialog*, const wchar_t* answer, bool ok) {
            outcome->answered = true;
            outcome->ok = ok;
            outcome->text = answer ? answer : L"";
        },
        device, title, okText, cancelText, text, modal, password, passwordChar, nullptr);
    video::IVideoDriver* driver = device->getVideoDriver();
    while (!outcome->answered && device->run()) {
        beginSceneClearColorAndDepth(driver, clear);
        device->getGUIEnvironment()->drawAll();
        if (perFrame) perFrame();
        driver->endScene();
        device->yield();
    }
    if (outcome->answered && outcome->ok) result = outcome->text;
    return outcome->answered && outcome->ok;
}
