#include "sensors/devices/NMEAEventParser.h"

#include <cstdint>
#include <cstdio>

#include "gui/widgets/DrawFocusGUIElement.h"
#include "gui/widgets/EditType.h"
#include "gui/widgets/FocusRules.h"
#include "sensors/devices/HWInputManager.h"
#include "util/StringHelpers.h"

using namespace irr;

namespace {

// What each edit type the device can write lets the rings type: the
// characters in ring order and the key code of each.
struct EditAlphabet {
    s32 editType;
    const wchar_t* characters;
    std::vector<u8> keyCodes;
};

std::vector<u8> letterAndDigitKeys() {
    std::vector<u8> keys;
    for (u8 k = 0x41; k <= 0x5A; ++k) keys.push_back(k);
    for (u8 k = 0x30; k <= 0x39; ++k) keys.push_back(k);
    return keys;
}

std::vector<u8> digitKeys() {
    std::vector<u8> keys;
    for (u8 k = 0x30; k <= 0x39; ++k) keys.push_back(k);
    return keys;
}

template <class T>
std::vector<T> joined(std::vector<T> a, const std::vector<T>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<EditAlphabet>& alphabets() {
    static const std::vector<EditAlphabet> table = {
        {DESTINATION_EDIT, L"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", letterAndDigitKeys()},
        {STRING_EDIT, L"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-() ",
         joined(letterAndDigitKeys(), {KEY_PERIOD, KEY_MINUS, 0x38, 0x39, KEY_SPACE})},
        {INT_EDIT, L"0123456789", digitKeys()},
        {DOUBLE_EDIT, L"0123456789.-", joined(digitKeys(), {KEY_PERIOD, KEY_MINUS})},
    };
    return table;
}

// The alphabet of an edit box that takes the device's input: one of the four
// types and a single line; null for anything else.
const EditAlphabet* alphabetOf(gui::IGUIElement* element) {
    if (!element || element->getType() != gui::EGUIET_EDIT_BOX) return nullptr;
    if (static_cast<gui::IGUIEditBox*>(element)->isMultiLineEnabled()) return nullptr;
    for (const EditAlphabet& alphabet : alphabets())
        if (alphabet.editType == element->getID()) return &alphabet;
    return nullptr;
}

constexpr int kBrightnessStep = 5;
constexpr int kButtonReturnFirst = 10, kButtonReturnSecond = 11;
constexpr s32 kFunctionKeyBase = 0x70;

void postLeftClick(IrrlichtDevice* device, const core::rect<s32>& box) {
    SEvent click{};
    click.EventType = EET_MOUSE_INPUT_EVENT;
    click.MouseInput.X = (box.UpperLeftCorner.X + box.LowerRightCorner.X) / 2;
    click.MouseInput.Y = (box.UpperLeftCorner.Y + box.LowerRightCorner.Y) / 2;
    click.MouseInput.ButtonStates = EMBSM_LEFT;
    click.MouseInput.Event = EMIE_LMOUSE_PRESSED_DOWN;
    device->postEventFromUser(click);
    click.MouseInput.Event = EMIE_LMOUSE_LEFT_UP;
    device->postEventFromUser(click);
}

} // namespace

NMEAEventParser::NMEAEventParser(IrrlichtDevice* device, gui::IGUIEnvironment* environment, HWInputManager* owner)
    : device(device), environment(environment), keyEvent{}, owner(owner), walk(environment) {
    keyEvent.EventType = EET_KEY_INPUT_EVENT;
    keyEvent.KeyInput.Char = 0;
    keyEvent.KeyInput.Key = static_cast<EKEY_CODE>(0);
}

bool NMEAEventParser::parse(const std::vector<std::string>& fields, bool checksumGood) {
    if (!checksumGood || fields.empty()) return false;
    if (fields.size() >= 3 && fields[0] == "EVBTN") {
        const int button = convertStringTo<int>(fields[1]);
        if (button == kButtonReturnFirst || button == kButtonReturnSecond) {
            keyEvent.KeyInput.Char = 10;
            keyEvent.KeyInput.Key = KEY_RETURN;
        } else {
            // Beyond the engine's key table a button would carry no key code
            // at all, and the receivers index tables by it: ignored.
            const int64_t key = kFunctionKeyBase + static_cast<int64_t>(button);
            if (key < 0 || key >= KEY_KEY_CODES_COUNT) return false;
            keyEvent.KeyInput.Key = static_cast<EKEY_CODE>(key);
        }
        keyEvent.KeyInput.PressedDown = convertStringTo<int>(fields[2]) != 0;
        device->postEventFromUser(keyEvent);
        return true;
    }
    if (fields.size() >= 4 && fields[0] == "EVROT") {
        if (DrawFocusGUIElement* frame = owner ? owner->getFocusFrame() : nullptr) frame->setActive(true);
        const bool forward = convertStringTo<int>(fields[3]) != 0;
        switch (convertStringTo<int>(fields[1])) {
        case 0:
            processLargeRing(forward);
            break;
        case 1:
            processSmallRing(forward);
            break;
        case 2:
            processFocusRing(forward);
            break;
        default:
            break;
        }
    }
    return false;
}

void NMEAEventParser::postKeyPress(wchar_t character, EKEY_CODE key) {
    keyEvent.KeyInput.Char = character;
    keyEvent.KeyInput.Key = key;
    keyEvent.KeyInput.PressedDown = true;
    device->postEventFromUser(keyEvent);
    keyEvent.KeyInput.PressedDown = false;
    device->postEventFromUser(keyEvent);
}

void NMEAEventParser::processLargeRing(bool forward) {
    gui::IGUIElement* focus = environment->getFocus();
    if (const EditAlphabet* alphabet = alphabetOf(focus)) {
        const std::wstring characters = alphabet->characters;
        const size_t n = characters.size();
        size_t i = n - 1;
        const std::wstring before = focus->getText();
        if (!before.empty()) {
            wchar_t last = static_cast<wchar_t>(before.back() & 0xFF);
            if (last >= L'a' && last <= L'z') last = static_cast<wchar_t>(last - L'a' + L'A');
            const size_t at = characters.find(last);
            if (at != std::wstring::npos) i = at;
        }
        postKeyPress(8, KEY_BACK);
        if (std::wstring(focus->getText()).empty() && before.size() > 1) i = n - 1;
        const size_t next = forward ? (i + 1) % n : (i == 0 ? n - 1 : i - 1);
        postKeyPress(characters[next], static_cast<EKEY_CODE>(alphabet->keyCodes[next]));
        return;
    }
    if (focus && focus->getType() == gui::EGUIET_LIST_BOX) {
        auto* list = static_cast<gui::IGUIListBox*>(focus);
        const s32 count = static_cast<s32>(list->getItemCount());
        if (count > 0) {
            const s32 selected = list->getSelected();
            s32 wanted = selected;
            if (forward && selected < count - 1) wanted = selected + 1;
            if (!forward && selected >= 1) wanted = selected - 1;
            if (wanted != selected) {
                list->setSelected(wanted);
                SEvent changed{};
                changed.EventType = EET_GUI_EVENT;
                changed.GUIEvent.Caller = list;
                changed.GUIEvent.Element = nullptr;
                changed.GUIEvent.EventType = gui::EGET_LISTBOX_CHANGED;
                device->postEventFromUser(changed);
            }
            return;
        }
    }
    if (owner) owner->setDesiredBrightness(owner->getDesiredBrightness() + (forward ? kBrightnessStep : -kBrightnessStep));
}

void NMEAEventParser::processSmallRing(bool forward) {
    const EditAlphabet* alphabet = alphabetOf(environment->getFocus());
    if (!alphabet) return;
    if (!forward) {
        postKeyPress(8, KEY_BACK);
        return;
    }
    const bool digitsOnly = alphabet->editType == INT_EDIT || alphabet->editType == DOUBLE_EDIT;
    postKeyPress(alphabet->characters[0], digitsOnly ? KEY_KEY_0 : KEY_KEY_A);
}

void NMEAEventParser::processFocusRing(bool forward) {
    gui::IGUIElement* focus = getTrueFocus(environment);
    gui::IGUIElement* target = nullptr;
    if (focus) {
        target = forward ? walk.findNextAcceptableElement(focus) : walk.findPreviousAcceptableElement(focus);
    } else {
        const std::pair<gui::IGUIElement*, unsigned> deepest =
            walk.findDeepestAcceptableElement(environment->getRootGUIElement());
        target = deepest.first;
        std::printf("ewd.depth: %u ewd.ele: %llu\n", deepest.second,
                    static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(deepest.first)));
    }
    if (!target) return;
    environment->setFocus(target);
    if (target->getType() == gui::EGUIET_EDIT_BOX) postLeftClick(device, target->getAbsolutePosition());
    if (DrawFocusGUIElement* frame = owner ? owner->getFocusFrame() : nullptr)
        frame->setLastFocusChange(owner->clockSecs());
}
