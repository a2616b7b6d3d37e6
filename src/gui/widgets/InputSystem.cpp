#include "gui/widgets/InputSystem.h"

#include "gui/draw/EngineCompat.h"
#include "gui/widgets/EditType.h"
#include "gui/widgets/IAggregatableGUIElement.h"
#include "gui/widgets/ICommonAppContext.h"
#include "gui/widgets/InvalidDoubleDetector.h"
#include "gui/widgets/InvalidIntDetector.h"
#include "gui/widgets/KeyInput.h"
#include "gui/widgets/TouchKey.h"
#include "gui/widgets/TouchKeyboard.h"
#include "util/IniFile.h"
#include "util/utf8.h"

#include <IGUIEnvironment.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>
#include <string>
#include <utility>
#include <cstdlib>
#include <iostream>

using namespace irr;

namespace {

constexpr double kMarkingDelay = 0.25;  // s after the tap that focused an edit box
// The space between the on-screen keyboard's keys and the band that previews the typed text.
constexpr int kPreviewGap = 4;

bool isEditBox(const gui::IGUIElement* element) {
    return element && element->getType() == gui::EGUIET_EDIT_BOX;
}

// Still in the GUI tree, shown or not.
bool isInGUI(const gui::IGUIElement* element, const gui::IGUIElement* root) {
    while (element->getParent()) element = element->getParent();
    return element == root;
}

// Visible and still in the GUI tree: the engine keeps reporting a removed
// element as focused until the focus moves.
bool isShownInGUI(const gui::IGUIElement* element, const gui::IGUIElement* root) {
    return isTrulyVisible(element) && isInGUI(element, root);
}

}  // namespace

int liftAboveKeyboard(const core::recti& window, int freeBottom, bool pastTheTop) {
    if (window.LowerRightCorner.Y <= freeBottom) return 0;
    const int overlap = window.LowerRightCorner.Y - freeBottom;
    return -(pastTheTop ? overlap : std::min(overlap, std::max(0, window.UpperLeftCorner.Y)));
}

namespace {
// The window's name carries the mark: it goes with the window.
constexpr const char* kLiftsPastTheTop = "lifts past the top above the keyboard";
}  // namespace

void letLiftPastTheTop(gui::IGUIElement* window) { window->setName(kLiftsPastTheTop); }

bool liftsPastTheTop(const gui::IGUIElement* window) {
    return window && std::string(window->getName()) == kLiftsPastTheTop;
}

InputSystem::InputSystem(ICommonAppContext* context, const std::vector<KeyboardDefinition>& keyboards,
                         const std::string& changeButtonTexture, const std::vector<IInput*>& extraInputs,
                         bool platformInputPreferred)
    : context(context),
      device(context->getIrrlichtDevice()),
      driver(device->getVideoDriver()),
      environment(device->getGUIEnvironment()),
      color(255, 255, 255, 255) {
    const core::rect<int> buttonRect(0, 0, static_cast<int>(1.5 * context->getRecommendedButtonWidth()),
                                     static_cast<int>(1.5 * context->getRecommendedButtonHeight()));
    // Without its picture the change key is still a plain, usable key. Read
    // when the key is first drawn: a start-up does not show it.
    TextureOnDemand texture(driver, context->getPath(changeButtonTexture), [](const std::string& path) {
        std::cerr << "InputSystem: cannot load the change key picture " << path << std::endl;
    });
    changeButton = new TouchKey(context, 0, 0, KEY_TAB, buttonRect, std::move(texture));
    shown = false;
    currentInput = keyboards.empty() ? 0 : 1;

    inputs.push_back(new KeyInput(context, platformInputPreferred));
    for (const KeyboardDefinition& keyboard : keyboards) inputs.push_back(new TouchKeyboard(context, color, keyboard));
    inputs.insert(inputs.end(), extraInputs.begin(), extraInputs.end());

    detectors[INT_EDIT] = new InvalidIntDetector();
    detectors[DOUBLE_EDIT] = new InvalidDoubleDetector();
    marking = kIdle;

    setColor(video::SColor(255, 255, 255, 255));
    context->addSubEventReceiver(this);
}

InputSystem::~InputSystem() {
    if (liftedWindow) liftedWindow->drop();
    if (shown) inputs[currentInput]->OnDeSelect();
    context->removeSubEventReceiver(this);
    delete changeButton;
    for (IInput* input : inputs) delete input;
    for (auto& entry : detectors) delete entry.second;
}

int InputSystem::getFreeBottom() const {
    if (!shown && pointerHeld && closingFreeBottom >= 0) return closingFreeBottom;
    return keyboardFreeBottom();
}

namespace {

// The lowest bottom row of the shown edit boxes and buttons under `element`.
int lowestControlRow(gui::IGUIElement* element) {
    if (!element->isVisible()) return 0;
    int lowest = 0;
    if (element->getType() == gui::EGUIET_BUTTON || element->getType() == gui::EGUIET_EDIT_BOX)
        lowest = element->getAbsolutePosition().LowerRightCorner.Y;
    for (gui::IGUIElement* child : element->getChildren()) lowest = std::max(lowest, lowestControlRow(child));
    return lowest;
}

// How far right the window's controls must go so that, lifted by `lift`, none
// still in sight lies under the key (the keyboards' change key at the top).
int shiftClearOf(gui::IGUIElement* element, int lift, const core::recti& key) {
    if (!element->isVisible()) return 0;
    int shift = 0;
    const gui::EGUI_ELEMENT_TYPE type = element->getType();
    if (type == gui::EGUIET_BUTTON || type == gui::EGUIET_EDIT_BOX || type == gui::EGUIET_CHECK_BOX) {
        core::recti r = element->getAbsolutePosition();
        r -= core::vector2di(0, lift);
        if (r.LowerRightCorner.Y > 0 && r.isRectCollided(key)) shift = key.LowerRightCorner.X - r.UpperLeftCorner.X;
    }
    for (gui::IGUIElement* child : element->getChildren()) shift = std::max(shift, shiftClearOf(child, lift, key));
    return shift;
}

}  // namespace

void InputSystem::liftWindowOf(gui::IGUIElement* box) {
    lowerLiftedWindow();
    gui::IGUIElement* root = environment->getRootGUIElement();
    gui::IGUIElement* window = box;
    while (window->getParent() && window->getParent() != root && window->getType() != gui::EGUIET_WINDOW)
        window = window->getParent();
    // Only a modal dialog: a window beside the page (the details page's name
    // search) lost the typed keys when it moved.
    if (window == root || !window->getParent()) return;
    const bool pastTheTop = liftsPastTheTop(window);
    if (!pastTheTop && window->getParent()->getType() != gui::EGUIET_MODAL_SCREEN) return;
    const int need = lowestControlRow(window) - keyboardFreeBottom();
    // The typed text shows in the keyboard's preview band when the box goes past the top.
    const int lift = pastTheTop ? need : std::min(need, std::max(0, box->getAbsolutePosition().UpperLeftCorner.Y));
    if (lift <= 0) return;
    // Gone up past the top, the controls that stay in sight must not land under the change key.
    const int shift = pastTheTop ? shiftClearOf(window, lift, changeButton->getRectangle()) : 0;
    window->move(core::vector2di(shift, -lift));
    liftedWindow = window;
    liftedWindow->grab();
    liftedBy = core::vector2di(shift, -lift);
    liftedPlace = window->getRelativePosition();
}

void InputSystem::lowerLiftedWindow() {
    if (!liftedWindow) return;
    // A window removed or placed anew meanwhile stays as it is; one hidden
    // meanwhile (closed, or put out of sight for a moment) goes back, so that it
    // shows at its own place again.
    if (isInGUI(liftedWindow, environment->getRootGUIElement()) && liftedWindow->getRelativePosition() == liftedPlace)
        liftedWindow->move(-liftedBy);
    liftedWindow->drop();
    liftedWindow = nullptr;
}

int InputSystem::keyboardFreeBottom() const {
    const int screenHeight = static_cast<int>(driver->getScreenSize().Height);
    if (!shown || currentInput < 0 || currentInput >= static_cast<int>(inputs.size())) return screenHeight;
    const auto* keyboard = dynamic_cast<const TouchKeyboard*>(inputs[static_cast<size_t>(currentInput)]);
    if (!keyboard) return screenHeight;
    return keyboard->getTop() - static_cast<int>(keyboard->getLabelSize().Height) - kPreviewGap;
}

void InputSystem::render() {
    const bool wasShown = shown;
    gui::IGUIElement* focus = environment->getFocus();
    // While the finger that set the focus is still down, nothing is shown yet.
    const bool qualifies = isEditBox(focus) && focus->getID() != NO_EDIT && isShownInGUI(focus, environment->getRootGUIElement()) &&
                           !(pointerHeld && !wasShown);
    if (qualifies) {
        if (!wasShown && !inputs[currentInput]->isPreferredInput(focus->getID())) {
            for (size_t i = 0; i < inputs.size(); ++i) {
                if (inputs[i]->isPreferredInput(focus->getID())) {
                    currentInput = static_cast<int>(i);
                    break;
                }
            }
        }
        shown = true;
        if (!wasShown) {
            inputs[currentInput]->OnSelect();
            liftWindowOf(focus);
        }
        closingFreeBottom = keyboardFreeBottom();
        changeButton->render(context->getFlexibleFont(), true, color);
        inputs[currentInput]->render();
    } else {
        shown = false;
        if (wasShown) inputs[currentInput]->OnDeSelect();
        if (!pointerHeld) {
            closingFreeBottom = -1;
            lowerLiftedWindow();
        }
    }

    if (marking == kTapEnded && widgetSecs() - markingTime > kMarkingDelay) {
        marking = kIdle;
        handleEditBoxMarking();
    }
}

bool InputSystem::processEvent(const SEvent& event) {
    // Typing that begins before the tap's marking is due gets the marking first: done later, between two
    // keys, it would select what was already typed and the next key would replace it (the frame that does
    // it comes late on a busy machine).
    if (event.EventType == EET_KEY_INPUT_EVENT && event.KeyInput.PressedDown && marking == kTapEnded) {
        marking = kIdle;
        handleEditBoxMarking();
    }
    if (shown && !inputs[currentInput]->processEvent(event)) return false;

    if (event.EventType == EET_MOUSE_INPUT_EVENT) {
        const SEvent::SMouseInput& mouse = event.MouseInput;
        // A press says by itself that the finger is down: a device may report it with the buttons
        // held before it, and the lifted window then came down before the release.
        const bool held = mouse.Event == EMIE_LMOUSE_PRESSED_DOWN ||
                          ((mouse.ButtonStates & EMBSM_LEFT) != 0 && mouse.Event != EMIE_LMOUSE_LEFT_UP);
        if (held) {
            pointerHeld = true;
            if (!shown) return true;
        } else {
            pointerHeld = false;
        }
        if (shown) {
            bool inside = false;
            if (changeButton->processMouseEvent(mouse, &inside) && !changeButton->isPressed()) {
                inputs[currentInput]->OnDeSelect();
                currentInput = (currentInput + 1) % static_cast<int>(inputs.size());
                inputs[currentInput]->OnSelect();
            }
            if (inside) return false;
        }
        if (mouse.Event == EMIE_LMOUSE_LEFT_UP && marking == kFocused) {
            marking = kTapEnded;
            markingTime = widgetSecs();
        }
        return true;
    }

    if (event.EventType == EET_GUI_EVENT) {
        gui::IGUIElement* caller = event.GUIEvent.Caller;
        switch (event.GUIEvent.EventType) {
            case gui::EGET_EDITBOX_CHANGED: {
                auto it = caller ? detectors.find(caller->getID()) : detectors.end();
                if (it != detectors.end()) filterText(caller, it->second);
                break;
            }
            case gui::EGET_EDITBOX_ENTER:
                if (caller && caller->getID() != MULTILINE_STRING_EDIT && caller->getID() != TERMINAL_EDIT) {
                    environment->setFocus(nullptr);
                }
                break;
            case gui::EGET_ELEMENT_FOCUSED:
                if (isEditBox(caller)) marking = kFocused;
                break;
            default:
                break;
        }
        return true;
    }
    return true;
}

void InputSystem::filterText(gui::IGUIElement* box, IInvalidCharDetector* detector) {
    detector->reset();
    const std::string text = convertWStringToUtf8String(box->getText());
    std::string kept;
    for (char c : text) {
        if (detector->nextChar(c)) kept.push_back(c);
    }
    box->setText(convertUtf8ToWString(kept).c_str());
}

void InputSystem::typeKey(EKEY_CODE key, wchar_t character, bool control) {
    SEvent::SKeyInput k;
    k.Key = key;
    k.Char = character;
    k.Shift = false;
    k.Control = control;
    k.PressedDown = true;
    postKeyEvent(device, k);
    k.PressedDown = false;
    postKeyEvent(device, k);
}

void InputSystem::handleEditBoxMarking() {
    gui::IGUIElement* focus = environment->getFocus();
    if (!isEditBox(focus)) return;
    const int id = focus->getID();
    if (id == INT_EDIT || id == DOUBLE_EDIT || id == DESTINATION_EDIT) {
        // Cursor to the end, then everything selected: typing replaces the number.
        typeKey(KEY_END, 0, false);
        typeKey(KEY_KEY_A, L'a', true);
    } else if (id == STRING_EDIT) {
        typeKey(KEY_END, 0, false);
    }
}

void InputSystem::loadInputSettingsFromIni(IniFile* config) {
    auto channel = [config](const char* key) {
        // Out-of-range values wrap rather than saturate; a missing key reads as 0.
        const long v = std::strtol(config->get("", key).c_str(), nullptr, 10);
        return static_cast<u32>(((v % 256) + 256) % 256);
    };
    setColor(video::SColor(channel("inputColor.A"), channel("inputColor.R"), channel("inputColor.G"),
                           channel("inputColor.B")));
}

void InputSystem::setColor(video::SColor c) {
    color = c;
    for (IInput* input : inputs) input->setColor(c);
}

void InputSystem::setPlatformDependentInputPreferred(bool preferred) {
    static_cast<KeyInput*>(inputs[0])->setPreferred(preferred);
    if (preferred) currentInput = 0;
}

bool InputSystem::isPlatformDependentInputPreferred() const {
    return static_cast<const KeyInput*>(inputs[0])->isPreferred();
}

void InputSystem::setChangeButtonLocation(const core::rect<int>& rect) { changeButton->setRectangle(rect); }
