// Routes text input into the engine's edit boxes. Every frame it looks at the
// focused element; for a visible edit box it shows the input that suits the
// box's edit type (its element id): the platform keyboard, an on-screen
// keyboard per keyboard definition, or an extra input such as the swipe input.
// A change key cycles through them. It also filters number boxes, takes the
// focus away on Enter in single-line boxes, and selects or positions the text
// of a box shortly after it was tapped.
#pragma once

#include "gui/widgets/IInput.h"
#include "gui/widgets/KeyboardDefinition.h"

#include <IEventReceiver.h>
#include <SColor.h>
#include <rect.h>

#include <map>
#include <string>
#include <vector>

class ICommonAppContext;
class IInvalidCharDetector;
class IniFile;
class TouchKey;
namespace irr {
class IrrlichtDevice;
namespace gui { class IGUIEnvironment; }
namespace video { class IVideoDriver; }
}

// How far a window moves up so that its bottom is at most freeBottom (the top
// of the on-screen keyboard), never past the top of the screen unless
// pastTheTop: 0 or negative. A dialog whose buttons the keyboard would cover
// stands above it this way while the keyboard shows; one as high as the
// screen leaves its top behind (the keyboard previews the typed text).
int liftAboveKeyboard(const irr::core::recti& window, int freeBottom, bool pastTheTop = false);

// Marks a dialog window as high as the screen that runs its own loop (the
// procedures dialog): while the keyboard shows it goes up until its buttons
// stand above the keys, its top past the top of the screen, and to the right
// as far as keeps the controls still in sight clear of the change key. Other windows
// that are not modal stay put (a window beside a page lost its keys when it
// moved).
void letLiftPastTheTop(irr::gui::IGUIElement* window);
bool liftsPastTheTop(const irr::gui::IGUIElement* window);

class InputSystem : public irr::IEventReceiver {
public:
    // Takes ownership of the extra inputs. Registers itself with the context's
    // event filters until it is deleted.
    InputSystem(ICommonAppContext* context, const std::vector<KeyboardDefinition>& keyboards,
                const std::string& changeButtonTexture, const std::vector<IInput*>& extraInputs,
                bool platformInputPreferred);
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // Once per frame, after the GUI has been drawn.
    void render();
    // True: the event goes on; false: an input consumed it.
    bool processEvent(const irr::SEvent& event);
    bool OnEvent(const irr::SEvent& event) override { return !processEvent(event); }

    // "inputColor.R", ".G", ".B", ".A" of the unnamed section, each modulo 256.
    void loadInputSettingsFromIni(IniFile* config);
    void setColor(irr::video::SColor color);
    irr::video::SColor getColor() const { return color; }
    // The platform keyboard (always the first input); preferring it also makes it current.
    void setPlatformDependentInputPreferred(bool preferred);
    bool isPlatformDependentInputPreferred() const;
    void setChangeButtonLocation(const irr::core::rect<int>& rect);

    // The lowest screen row a window may reach and stay in sight while the
    // input is shown: the top of the on-screen keyboard's band that previews
    // the typed text; the screen's height while no on-screen keyboard shows.
    // The tap that took the focus off the box (as on a dialog's Ok) is still
    // down when the keyboard goes: until it ends, the row stays where the
    // keyboard had it, so that a window does not move from under the finger.
    int getFreeBottom() const;
    const std::vector<IInput*>& getInputs() const { return inputs; }
    int getCurrentInputIndex() const { return currentInput; }
    bool isInputShown() const { return shown; }
    // True from the focus of an edit box until what the tap that focused it does (the cursor to the end,
    // or everything selected) has been done: a key typed before then may be selected and replaced.
    bool isTapMarkingPending() const { return marking != kIdle; }
    // True from the end of that tap until its marking is done (a moment later); a box focused without a tap
    // waits for one, and is not due.
    bool isTapMarkingDue() const { return marking == kTapEnded; }
    TouchKey* getChangeButton() const { return changeButton; }

private:
    // Puts the cursor at the end of the focused box, or selects all of it,
    // as its edit type asks.
    void handleEditBoxMarking();
    // The row above the shown on-screen keyboard's band (the screen's height without one).
    int keyboardFreeBottom() const;
    // When the keyboard opens: the modal dialog of the focused box goes up so that
    // the box and the window's buttons stand above the keyboard, the box never
    // past the top of the screen. It comes back once the keyboard is gone and
    // the finger is up.
    void liftWindowOf(irr::gui::IGUIElement* box);
    void lowerLiftedWindow();
    void filterText(irr::gui::IGUIElement* box, IInvalidCharDetector* detector);
    // A press and a release, posted to the device.
    void typeKey(irr::EKEY_CODE key, wchar_t character, bool control);

    ICommonAppContext* context;
    irr::IrrlichtDevice* device;
    irr::video::IVideoDriver* driver;
    irr::gui::IGUIEnvironment* environment;
    irr::video::SColor color;
    TouchKey* changeButton = nullptr;
    std::vector<IInput*> inputs;
    int currentInput = 0;
    bool shown = false;
    bool pointerHeld = false;  // the finger is down, as the last mouse event said
    enum Marking { kIdle = 0, kFocused = 1, kTapEnded = 2 };
    Marking marking = kIdle;
    double markingTime = 0.0;  // when the tap that focused a box ended
    std::map<int, IInvalidCharDetector*> detectors;  // by edit type
    int closingFreeBottom = -1;  // the keyboard's row while the tap that closed it is down
    irr::gui::IGUIElement* liftedWindow = nullptr;  // grabbed while lifted
    irr::core::recti liftedPlace;  // where the lift put it
    irr::core::vector2di liftedBy;  // how far it went up and across
};
