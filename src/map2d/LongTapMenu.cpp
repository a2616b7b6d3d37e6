#include "map2d/LongTapMenu.h"

#include "gui/widgets/ChooseFromListDialog.h"

#include <IEventReceiver.h>
#include <IGUIButton.h>
#include <IGUIWindow.h>

using namespace irr;

void LongTapMenu::open(const std::vector<std::pair<int, std::wstring>>& entries,
                       const ChooseFromListPlacement& placement) {
    close();
    std::vector<std::wstring> texts;
    for (const auto& entry : entries) {
        texts.push_back(entry.second);
        ids.push_back(entry.first);
    }
    // A button's id is its skin style: every entry in the standard look, none
    // dressed as the Ok or Cancel of a form.
    const std::vector<int> styles(texts.size(), -1);
    // Not modal: the outside-tap wrapper covers the whole screen and takes the pointer instead.
    window = createChooseFromListDialog(device, buttons, styles, texts, L"", -1, -1, false, true, &placement);
    window->grab();
}

void LongTapMenu::close() {
    if (!window) return;
    // A tap outside has already taken the wrapper out of the GUI.
    if (window->getParent()) window->remove();
    window->drop();
    window = nullptr;
    buttons.clear();
    ids.clear();
}

bool LongTapMenu::takeEvent(const SEvent& event, int& chosen) {
    if (!window) return false;
    // Escape leaves the menu as a tap outside does; its press and release are
    // the menu's, so that nothing behind it acts on the key as well.
    if (event.EventType == EET_KEY_INPUT_EVENT && event.KeyInput.Key == KEY_ESCAPE) {
        if (!event.KeyInput.PressedDown) close();
        return true;
    }
    if (event.EventType != EET_GUI_EVENT) return false;
    const gui::IGUIElement* caller = event.GUIEvent.Caller;
    if (event.GUIEvent.EventType == gui::EGET_MESSAGEBOX_NO && caller == window) {
        close();
        return true;
    }
    if (event.GUIEvent.EventType != gui::EGET_BUTTON_CLICKED) return false;
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (caller != buttons[i]) continue;
        chosen = ids[i];
        close();
        return true;
    }
    return false;
}
