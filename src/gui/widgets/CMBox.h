// The standard message dialog: a window centred on the screen with a
// word-wrapped text and up to two buttons (positive and negative), optionally
// modal. It answers through its callbacks and an EGET_MESSAGEBOX_YES / _NO GUI
// event to its parent, then removes itself. Create it with new and let go of
// it: the GUI root owns it. Without a device nothing is shown and the box
// lives only until the next box made without one.
#pragma once

#include <irrTypes.h>  // before EGUIAlignment.h, which needs it
#include <EGUIAlignment.h>
#include <IGUIElement.h>

#include <functional>
#include <string>

namespace irr {
class IrrlichtDevice;
namespace gui { class IGUIButton; class IGUIStaticText; class IGUIWindow; }
namespace video { class IVideoDriver; }
}

class CMBox : public irr::gui::IGUIElement {
public:
    // The fractions bound the share of the screen the box may take. Without a
    // positive caption there are no buttons (the Back key still closes it).
    CMBox(irr::IrrlichtDevice* device, std::wstring text, float widthFraction, float heightFraction,
          const wchar_t* positiveCaption, const wchar_t* negativeCaption, int positiveId, int negativeId, bool modal,
          irr::gui::EGUI_ALIGNMENT alignX, irr::gui::EGUI_ALIGNMENT alignY);
    ~CMBox() override;

    void setPositiveCallback(const std::function<void()>& callback) { positiveCallback = callback; }
    void setNegativeCallback(const std::function<void()>& callback) { negativeCallback = callback; }
    // Whether a change of the screen size closes the box (at the next event).
    void setCloseOnScreenResize(bool close) { closeOnScreenResize = close; }

    // Answer the box: hide, tell the parent, run the callback, remove (and so destroy) it.
    void OnPositive();
    void OnNegative();

    bool OnEvent(const irr::SEvent& event) override;
    void OnPostRender(irr::u32 timeMs) override;

    irr::gui::IGUIWindow* getWindow() const { return window; }
    irr::gui::IGUIStaticText* getTextElement() const { return textElement; }
    irr::gui::IGUIButton* getPositiveButton() const { return positiveButton; }
    irr::gui::IGUIButton* getNegativeButton() const { return negativeButton; }

protected:
    irr::core::dimension2d<unsigned int> initialScreenSize;
    bool closeOnScreenResize = true;
    bool screenResized = false;
    std::function<void()> positiveCallback = [] {};
    std::function<void()> negativeCallback = [] {};
    irr::gui::IGUIEnvironment* environment = nullptr;
    irr::video::IVideoDriver* driver = nullptr;
    irr::gui::IGUIWindow* window = nullptr;
    irr::gui::IGUIStaticText* textElement = nullptr;
    irr::gui::IGUIButton* positiveButton = nullptr;
    irr::gui::IGUIButton* negativeButton = nullptr;
    irr::core::dimension2d<unsigned int> screenSize;

private:
    void answer(irr::gui::IGUIButton* button, irr::gui::EGUI_EVENT_TYPE type, const std::function<void()>& callback);
    // Back key or screen change: the negative answer, else the positive one, else just gone.
    void close();

    bool answered = false;
};

// Brings the element to the front of its siblings, and each ancestor to the front of its own.
void bringToFrontRecursive(irr::gui::IGUIElement* element);
