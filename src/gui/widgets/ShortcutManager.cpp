#include "gui/widgets/ShortcutManager.h"

#include "gui/draw/EngineCompat.h"
#include "gui/widgets/BeautifulGUIButton.h"
#include "gui/widgets/ShortCutRemoveGUIElement.h"

#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IrrlichtDevice.h>

#include <iterator>

using namespace irr;

ShortcutManager::Shortcut::Shortcut(const std::vector<EKEY_CODE>& keys) {
    for (EKEY_CODE key : keys) setKey(key, true);
}

void ShortcutManager::Shortcut::setKey(EKEY_CODE key, bool down) {
    const u32 k = static_cast<u32>(key);
    if (k > 255) return;
    const u8 bit = static_cast<u8>(1u << (k % 8));
    if (down) {
        keyBits[k / 8] |= bit;
    } else {
        keyBits[k / 8] &= static_cast<u8>(~bit);
    }
}

// ---------------------------------------------------------------------------

ShortcutManager::ShortcutManager(IrrlichtDevice* device_) : clickEvent{}, device(device_) {
    clickEvent.EventType = EET_GUI_EVENT;
    clickEvent.GUIEvent.Caller = nullptr;
    clickEvent.GUIEvent.Element = nullptr;
    clickEvent.GUIEvent.EventType = gui::EGET_BUTTON_CLICKED;
}

ShortcutManager::~ShortcutManager() {
    for (auto& entry : shortcuts) {
        for (Button& binding : entry.second) {
            binding.remover->disarm();
            binding.element->removeChild(binding.remover);  // the button's reference was its last
        }
    }
}

void ShortcutManager::addShortcut(const std::vector<EKEY_CODE>& keys, BeautifulGUIButton* button,
                                  bool ignoreVisibility, bool ignoreEnabled, bool ignoreOverlay) {
    addShortcutGeneric(keys, button, ignoreVisibility, ignoreEnabled, ignoreOverlay);
}

void ShortcutManager::addShortcut(const std::vector<EKEY_CODE>& keys, gui::IGUIButton* button, bool ignoreVisibility,
                                  bool ignoreEnabled, bool ignoreOverlay) {
    addShortcutGeneric(keys, button, ignoreVisibility, ignoreEnabled, ignoreOverlay);
}

void ShortcutManager::addShortcutGeneric(const std::vector<EKEY_CODE>& keys, gui::IGUIElement* element,
                                         bool ignoreVisibility, bool ignoreEnabled, bool ignoreOverlay) {
    std::list<Button>& bindings = shortcuts[Shortcut(keys)];
    auto* remover = new ShortCutRemoveGUIElement(device->getGUIEnvironment(), this, element);
    element->addChild(remover);
    remover->drop();
    bindings.push_back({element, remover, ignoreVisibility, ignoreEnabled, ignoreOverlay, nextSerial++});
}

void ShortcutManager::removeShortcuts(BeautifulGUIButton* button) { removeShortcutsGeneric(button); }

void ShortcutManager::removeShortcuts(gui::IGUIButton* button) { removeShortcutsGeneric(button); }

void ShortcutManager::removeShortcutsGeneric(gui::IGUIElement* element) {
    for (auto it = shortcuts.begin(); it != shortcuts.end();) {
        std::list<Button>& bindings = it->second;
        for (auto b = bindings.begin(); b != bindings.end();) {
            if (b->element == element) {
                // A remover left armed would call into a deleted manager when its
                // button outlives the manager.
                b->remover->disarm();
                b = bindings.erase(b);
            } else {
                ++b;
            }
        }
        it = bindings.empty() ? shortcuts.erase(it) : std::next(it);
    }
}

const ShortcutManager::Button* ShortcutManager::findBinding(const Shortcut& shortcut, u64 serial) const {
    const auto it = shortcuts.find(shortcut);
    if (it == shortcuts.end()) return nullptr;
    for (const Button& b : it->second) {
        if (b.serial == serial) return &b;
    }
    return nullptr;
}

bool ShortcutManager::OnEvent(const SEvent& event) {
    if (event.EventType != EET_KEY_INPUT_EVENT) return false;
    heldKeys.setKey(event.KeyInput.Key, event.KeyInput.PressedDown);
    const auto hit = shortcuts.find(heldKeys);
    if (hit == shortcuts.end()) return false;
    // The keys count as released until pressed again: holding them does not repeat the click.
    heldKeys.clear();
    const Shortcut shortcut = hit->first;
    // A posted click may destroy buttons (and so bindings) synchronously: each
    // binding is looked up again before it is used.
    std::vector<u64> serials;
    for (const Button& b : hit->second) serials.push_back(b.serial);
    for (u64 serial : serials) {
        const Button* binding = findBinding(shortcut, serial);
        if (!binding || !passes(*binding)) continue;
        clickEvent.GUIEvent.Caller = binding->element;
        device->postEventFromUser(clickEvent);
    }
    return false;
}

bool ShortcutManager::passes(const Button& binding) const {
    if (!binding.ignoreVisibility && !isTrulyVisible(binding.element)) return false;
    if (!binding.ignoreEnabled && !binding.element->isEnabled()) return false;
    if (!binding.ignoreOverlay && isOverlaid(binding.element)) return false;
    return true;
}

bool ShortcutManager::isOverlaid(gui::IGUIElement* element) {
    const core::rect<s32> r = element->getAbsolutePosition();
    gui::IGUIElement* c = element;
    for (gui::IGUIElement* p = element->getParent(); p; c = p, p = p->getParent()) {
        const core::list<gui::IGUIElement*>& siblings = p->getChildren();
        auto it = siblings.begin();
        while (it != siblings.end() && *it != c) ++it;
        if (it == siblings.end()) continue;
        for (++it; it != siblings.end(); ++it) {
            if (hlpisOverlayedByOtherGUIElementDownwards(*it, r)) return true;
        }
    }
    return false;
}

bool ShortcutManager::hlpisOverlayedByOtherGUIElementDownwards(gui::IGUIElement* e, const core::rect<s32>& r) {
    if (!e->isVisible()) return false;
    const core::rect<s32>& a = e->getAbsolutePosition();
    if (r.UpperLeftCorner.Y < a.LowerRightCorner.Y && r.LowerRightCorner.Y > a.UpperLeftCorner.Y &&
        r.UpperLeftCorner.X < a.LowerRightCorner.X && r.LowerRightCorner.X > a.UpperLeftCorner.X) {
        return true;
    }
    for (gui::IGUIElement* child : e->getChildren()) {
        if (hlpisOverlayedByOtherGUIElementDownwards(child, r)) return true;
    }
    return false;
}
