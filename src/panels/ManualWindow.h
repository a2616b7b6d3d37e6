// The manual over the whole screen: a hypertext view of the pages in
// "media/doc" and an "Ok" that closes it. The shell builds it for every
// screen, lets it see every event first and draws no panel while it is shown;
// a dialog offering help opens it at its page and then waits in the shell's
// blockForManualExit until the pilot closes it.
#pragma once

#include <rect.h>

#include <functional>
#include <string>

class CHyperTextElement;
class EventReceiver;
namespace irr {
class IrrlichtDevice;
struct SEvent;
namespace gui { class IGUIButton; class IGUIWindow; }
}

class ManualWindow {
public:
    // events: the receiver whose back key presses "Ok" while the manual is shown (may answer null).
    ManualWindow(irr::IrrlichtDevice* device, std::function<EventReceiver*()> events);
    ~ManualWindow();
    ManualWindow(const ManualWindow&) = delete;
    ManualWindow& operator=(const ManualWindow&) = delete;

    // Builds the hidden window over a screen of the size, its start page
    // "index.hti" from folder; replaces the window built before.
    void build(int width, int height, int buttonWidth, int buttonHeight, const std::string& folder);
    void remove();
    // In front of everything with the focus; the back key presses "Ok".
    void show();
    // Loads the page (when the window is built) and shows the window.
    void showPage(const std::string& page);
    bool isVisible() const;
    // A tap on "Ok" hides the window and gives the back key back; the window
    // cannot be dragged away. The event goes on either way.
    void processEvent(const irr::SEvent& event);
    // Drops whatever page was shown for the start page.
    void OnMustFreeMemory();
    // The hypertext view; null while the window is not built. Owned by the window.
    CHyperTextElement* text() const { return manualText; }

private:
    irr::IrrlichtDevice* device;
    std::function<EventReceiver*()> events;
    irr::gui::IGUIWindow* window = nullptr;
    irr::gui::IGUIButton* okButton = nullptr;
    irr::gui::IGUIButton* savedBackButton = nullptr;
    CHyperTextElement* manualText = nullptr;
    irr::core::rect<irr::s32> area;
};
