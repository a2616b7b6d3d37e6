// A pilot for forms that run in a frame loop of their own: an invisible GUI
// element that takes one scripted step each time the GUI is drawn, so a test
// can queue clicks and typing on a form that exists only inside the loop. The
// steps press the mouse and the keys through the device, as the window system
// would; the GUI reports the clicks to the loop's event queue.
#pragma once

#include <irrlicht.h>

#include <functional>
#include <string>
#include <vector>

class FormRobot : public irr::gui::IGUIElement {
public:
    using Step = std::function<void(FormRobot&)>;

    // Owned by the GUI root from here on; stays until the test removes it.
    explicit FormRobot(irr::IrrlichtDevice* device)
        : irr::gui::IGUIElement(irr::gui::EGUIET_ELEMENT, device->getGUIEnvironment(),
                                device->getGUIEnvironment()->getRootGUIElement(), -1,
                                irr::core::rect<irr::s32>(0, 0, 0, 0)),
          device(device) {
        drop();
    }

    bool isPointInside(const irr::core::position2d<irr::s32>&) const override { return false; }
    // A form that never closes would hold the test: some frames after the
    // last step the robot closes the device, which ends every frame loop.
    void draw() override {
        if (everyFrame) everyFrame(*this);
        if (next < steps.size()) steps[next++](*this);
        else if (givesUp && ++idleFrames > kGiveUpFrames) device->closeDevice();
        ++frames;
    }

    FormRobot& then(const Step& step) {
        steps.push_back(step);
        return *this;
    }
    // Runs in every frame the GUI is drawn, before that frame's step: for a scene that says what the form
    // shows while a test's real pointer works on it.
    FormRobot& eachFrame(const Step& step) {
        everyFrame = step;
        return *this;
    }

    // The visible elements of a kind, in tree order (parents before children).
    std::vector<irr::gui::IGUIElement*> visible(irr::gui::EGUI_ELEMENT_TYPE type) const {
        std::vector<irr::gui::IGUIElement*> out;
        collect(Environment->getRootGUIElement(), type, out);
        return out;
    }
    // A settings form's n-th edit box of a whole-number or text row, in row order
    // (the form marks whole-number rows -1 and text rows -3); null past the last.
    irr::gui::IGUIElement* rowBox(size_t n) const {
        std::vector<irr::gui::IGUIElement*> boxes;
        for (irr::gui::IGUIElement* b : visible(irr::gui::EGUIET_EDIT_BOX))
            if (b->getID() == -1 || b->getID() == -3) boxes.push_back(b);
        return n < boxes.size() ? boxes[n] : nullptr;
    }
    // The visible button with this text inside a window as large as the screen (a form, not a dialog in it).
    irr::gui::IGUIElement* formButton(const wchar_t* text) const {
        for (irr::gui::IGUIElement* b : visible(irr::gui::EGUIET_BUTTON)) {
            const irr::gui::IGUIElement* window = b->getParent();
            if (std::wstring(b->getText()) == text && window &&
                window->getAbsolutePosition().getSize() == Environment->getRootGUIElement()->getAbsolutePosition().getSize())
                return b;
        }
        return nullptr;
    }

    void clickAt(irr::core::position2d<irr::s32> p) {
        post(mouse(irr::EMIE_MOUSE_MOVED, p, 0));
        post(mouse(irr::EMIE_LMOUSE_PRESSED_DOWN, p, irr::EMBSM_LEFT));
        post(mouse(irr::EMIE_LMOUSE_LEFT_UP, p, 0));
    }
    void click(irr::gui::IGUIElement* element) {
        if (element) clickAt(element->getAbsolutePosition().getCenter());
    }
    // Characters typed into the focused element; '\b' is the backspace key,
    // '\r' the Enter key (which ends the typing in a one-line box).
    void type(const std::wstring& text) {
        for (wchar_t c : text) {
            irr::SEvent e{};
            e.EventType = irr::EET_KEY_INPUT_EVENT;
            e.KeyInput.Key = c == L'\b' ? irr::KEY_BACK : c == L'\r' ? irr::KEY_RETURN : irr::KEY_KEY_A;
            e.KeyInput.Char = c == L'\b' ? 0 : c;
            e.KeyInput.PressedDown = true;
            post(e);
            e.KeyInput.PressedDown = false;
            post(e);
        }
    }

    size_t frames = 0;
    static constexpr size_t kGiveUpFrames = 100;
    // False for a robot that only says where things are while a test's real pointer does the steps: that
    // test's pace is not counted in frames, and it ends the program itself.
    bool givesUp = true;

private:
    static irr::SEvent mouse(irr::EMOUSE_INPUT_EVENT kind, irr::core::position2d<irr::s32> p, irr::u32 buttons) {
        irr::SEvent e{};
        e.EventType = irr::EET_MOUSE_INPUT_EVENT;
        e.MouseInput.Event = kind;
        e.MouseInput.X = p.X;
        e.MouseInput.Y = p.Y;
        e.MouseInput.ButtonStates = buttons;
        return e;
    }
    void post(const irr::SEvent& e) { device->postEventFromUser(e); }

    void collect(irr::gui::IGUIElement* e, irr::gui::EGUI_ELEMENT_TYPE type,
                 std::vector<irr::gui::IGUIElement*>& out) const {
        for (irr::gui::IGUIElement* child : e->getChildren()) {
            if (!child->isVisible()) continue;
            if (child->getType() == type) out.push_back(child);
            collect(child, type, out);
        }
    }

    irr::IrrlichtDevice* device;
    std::vector<Step> steps;
    Step everyFrame;
    size_t next = 0;
    size_t idleFrames = 0;
};
