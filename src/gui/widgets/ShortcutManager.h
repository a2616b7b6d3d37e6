// Keyboard shortcuts that press on-screen buttons. The manager follows which
// keys are held; when they are exactly the keys of a shortcut, it clicks every
// button bound to it by posting the button-clicked event a tap would send, but
// only a button the user could see and use: visible, enabled and not covered by
// a later element (each test can be switched off per binding). A binding goes
// away by itself when its button is destroyed. The manager sits in front of
// the event queue as a sub-receiver and never consumes an event.
#pragma once

#include <IEventReceiver.h>
#include <Keycodes.h>
#include <rect.h>

#include <array>
#include <list>
#include <map>
#include <vector>

namespace irr {
class IrrlichtDevice;
namespace gui { class IGUIButton; class IGUIElement; }
}
class BeautifulGUIButton;
class ShortCutRemoveGUIElement;

class ShortcutManager : public irr::IEventReceiver {
public:
    // A set of key codes 0 to 255 (larger codes are never stored).
    class Shortcut {
    public:
        Shortcut() = default;
        explicit Shortcut(const std::vector<irr::EKEY_CODE>& keys);
        void clear() { keyBits.fill(0); }
        void setKey(irr::EKEY_CODE key, bool down);
        bool operator<(const Shortcut& other) const { return keyBits < other.keyBits; }
        bool operator==(const Shortcut& other) const { return keyBits == other.keyBits; }

    private:
        // Key k is bit k % 8 of byte k / 8; the last byte stays zero.
        std::array<irr::u8, 33> keyBits{};
    };

    // One binding of a button to a shortcut.
    struct Button {
        irr::gui::IGUIElement* element;      // not owned; never null
        ShortCutRemoveGUIElement* remover;   // held by element
        bool ignoreVisibility;
        bool ignoreEnabled;
        bool ignoreOverlay;
        irr::u64 serial;                     // tells bindings apart while clicks are posted
    };

    // Clicks are posted through device, whose GUI environment holds the removers.
    explicit ShortcutManager(irr::IrrlichtDevice* device);
    // Disarms and detaches the removers of all bindings; the buttons stay.
    ~ShortcutManager() override;
    ShortcutManager(const ShortcutManager&) = delete;
    ShortcutManager& operator=(const ShortcutManager&) = delete;

    // Binds the button (not null) to the keys; the same button may be bound
    // several times, and each binding clicks once per match.
    void addShortcut(const std::vector<irr::EKEY_CODE>& keys, BeautifulGUIButton* button, bool ignoreVisibility,
                     bool ignoreEnabled, bool ignoreOverlay);
    void addShortcut(const std::vector<irr::EKEY_CODE>& keys, irr::gui::IGUIButton* button, bool ignoreVisibility,
                     bool ignoreEnabled, bool ignoreOverlay);
    void addShortcutGeneric(const std::vector<irr::EKEY_CODE>& keys, irr::gui::IGUIElement* element,
                            bool ignoreVisibility, bool ignoreEnabled, bool ignoreOverlay);

    // Drops every binding of the button.
    void removeShortcuts(BeautifulGUIButton* button);
    void removeShortcuts(irr::gui::IGUIButton* button);
    void removeShortcutsGeneric(irr::gui::IGUIElement* element);

    // Always false: key events go on to the queue.
    bool OnEvent(const irr::SEvent& event) override;

    // True when e, or a visible descendant of e, overlaps r (touching is no overlap).
    static bool hlpisOverlayedByOtherGUIElementDownwards(irr::gui::IGUIElement* e, const irr::core::rect<irr::s32>& r);

private:
    // Whether an element drawn after element covers part of it.
    static bool isOverlaid(irr::gui::IGUIElement* element);
    bool passes(const Button& binding) const;
    // The live binding with that serial in the shortcut's list, or null.
    const Button* findBinding(const Shortcut& shortcut, irr::u64 serial) const;

    std::map<Shortcut, std::list<Button>> shortcuts;
    Shortcut heldKeys;
    irr::SEvent clickEvent;
    irr::IrrlichtDevice* device;
    irr::u64 nextSerial = 0;
};
