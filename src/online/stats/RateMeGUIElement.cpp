#include "online/stats/RateMeGUIElement.h"

#include "gui/widgets/CMBox.h"
#include "gui/widgets/ConstantLanguagePhrases.h"
#include "gui/widgets/EditBoxDialog.h"
#include "online/stats/RateMeManager.h"
#include "util/utf8.h"

#include <IGUIEditBox.h>
#include <IGUIEnvironment.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

using namespace irr;

namespace {

core::rect<s32> screenRect(IrrlichtDevice* device) {
    const core::dimension2d<u32> size = device->getVideoDriver()->getScreenSize();
    return core::rect<s32>(0, 0, static_cast<s32>(size.Width), static_cast<s32>(size.Height));
}

}  // namespace

RateMeGUIElement::RateMeGUIElement(IrrlichtDevice* device, const std::function<void()>& rateCallback,
                                   const std::function<bool(const std::string&)>& sendFeedbackCallback,
                                   RateMeManager* manager)
    : gui::IGUIElement(gui::EGUIET_ELEMENT, device->getGUIEnvironment(),
                       device->getGUIEnvironment()->getRootGUIElement(), -1, screenRect(device)),
      device(device),
      rateCallback(rateCallback),
      sendFeedbackCallback(sendFeedbackCallback),
      manager(manager) {
    drop();
}

const std::wstring& RateMeGUIElement::text(const wchar_t* key) const {
    return phrases ? phrases->getPhrase(key, &defaultPhrases()) : defaultPhrases().getPhrase(key, nullptr);
}

CMBox* RateMeGUIElement::addBox(const std::wstring& message, float fraction, const std::wstring& yes,
                                const wchar_t* no) {
    CMBox* box = new CMBox(device, message, fraction, fraction, yes.c_str(), no, -1, -1, true, gui::EGUIA_UPPERLEFT,
                           gui::EGUIA_UPPERLEFT);
    addChild(box);
    return box;
}

void RateMeGUIElement::startQuestion() {
    likeBox = addBox(text(L"RateMeGUIElement::LIKE"), 0.9f, text(L"RateMeGUIElement::YES"),
                     text(L"RateMeGUIElement::NO").c_str());
}

void RateMeGUIElement::startFeedbackBox(const ILanguagePhrases* table, const std::wstring& initialText) {
    phrases = table;
    const core::dimension2d<u32> size = device->getVideoDriver()->getScreenSize();
    // The upper half of the screen: the lower half stays free for an on-screen keyboard.
    const core::rect<s32> upperHalf(0, 0, static_cast<s32>(size.Width), static_cast<s32>(size.Height) / 2);
    feedbackBox = new EditBoxDialog(
        [this, table](EditBoxDialog*, const wchar_t* typed, bool ok) { onFeedback(table, typed, ok); }, device,
        text(L"RateMeGUIElement::FEEDBACK").c_str(), text(L"RateMeGUIElement::SEND").c_str(),
        text(L"RateMeGUIElement::CANCEL").c_str(), initialText.c_str(), true, false, L'\u00B7', &upperHalf);
    addChild(feedbackBox);
    feedbackBox->enableMultLineEditing(1.3f);
    if (feedbackBox->getEditBox()) feedbackBox->getEditBox()->setID(kFeedbackEditId);
}

void RateMeGUIElement::onFeedback(const ILanguagePhrases* table, const wchar_t* typed, bool ok) {
    feedbackBox = nullptr;
    const std::wstring entered = typed ? typed : L"";
    if (!ok) {
        // The prompt is over: this element and its boxes go (the dialog keeps itself until its call ends).
        remove();
        return;
    }
    if (entered.size() < kMinFeedbackLength) {
        startFeedbackBox(table, entered);
        addBox(text(L"RateMeGUIElement::FEEDBACK_TOO_SHORT"), 0.75f, L"OK", nullptr);
        return;
    }
    if (sendFeedbackCallback && sendFeedbackCallback(convertWStringToUtf8String(entered))) {
        successBox = addBox(text(L"RateMeGUIElement::SEND_SUCCESS"), 0.75f, L"OK", nullptr);
        return;
    }
    startFeedbackBox(table, entered);
    addBox(text(L"RateMeGUIElement::SEND_ERROR"), 0.75f, L"OK", nullptr);
}

bool RateMeGUIElement::OnEvent(const SEvent& event) {
    if (event.EventType == EET_GUI_EVENT && (event.GUIEvent.EventType == gui::EGET_MESSAGEBOX_YES ||
                                             event.GUIEvent.EventType == gui::EGET_MESSAGEBOX_NO)) {
        const bool yes = event.GUIEvent.EventType == gui::EGET_MESSAGEBOX_YES;
        gui::IGUIElement* caller = event.GUIEvent.Caller;
        if (caller && caller == likeBox) {
            likeBox = nullptr;
            if (yes) {
                rateBox = addBox(text(L"RateMeGUIElement::RATE"), 0.9f, text(L"RateMeGUIElement::RATE_NOW"),
                                 text(L"RateMeGUIElement::CANCEL").c_str());
            } else {
                if (manager) manager->setAskMeLater();
                startFeedbackBox(phrases, L"");
            }
            return true;
        }
        if (caller && caller == rateBox) {
            rateBox = nullptr;
            if (yes) {
                if (manager) manager->setDontAskAgain();
                if (rateCallback) rateCallback();
            } else if (manager) {
                manager->setAskMeLater();
            }
            startFeedbackBox(phrases, L"");
            return true;
        }
        if (caller && caller == successBox) {
            // Closes the whole prompt; nothing of this element is touched afterwards.
            remove();
            return true;
        }
    }
    return Parent ? Parent->OnEvent(event) : false;
}
