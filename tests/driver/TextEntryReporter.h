// For driver scenes with text boxes, from a hook drawn in every frame: says "text <what> <text>" each time
// a box's text changed; "shown <what>" when a box became visible, "gone shown <what>" when it was hidden
// (nothing for a box hidden from the start); "ready <what>" once the box has the focus and the on-screen input has done what
// the tap on it does (the cursor to the end, or everything selected), "gone ready <what>" when it lost the
// focus; and "keyboard shown" or "keyboard hidden" when the on-screen keyboard came or went (nothing at
// the start, when it is hidden). A test types only into a ready box and waits for the text it typed: a key
// that comes before the tap's selection is selected with the text and replaced, whatever the machine's pace.
#pragma once

#include "DriverScenes.h"
#include "PlaceReporter.h"

#include "gui/widgets/InputSystem.h"

#include <IGUIElement.h>
#include <IGUIEnvironment.h>

#include <map>
#include <string>

class TextEntryReporter {
public:
    void box(irr::gui::IGUIEnvironment* env, const InputSystem* input, const std::string& what,
             irr::gui::IGUIElement* box) {
        if (!box) return;
        const std::string text = sayable(box->getText());
        auto said = texts.find(what);
        if (said == texts.end() || said->second != text) {
            texts[what] = text;
            driverSay("text %s %s", what.c_str(), text.c_str());
        }
        bool& wasShown = shown[what];
        if (box->isVisible() != wasShown) driverSay(box->isVisible() ? "shown %s" : "gone shown %s", what.c_str());
        wasShown = box->isVisible();
        const bool isReady = box->isVisible() && env->hasFocus(box) && input && !input->isTapMarkingPending();
        bool& wasReady = ready[what];
        if (isReady != wasReady) driverSay(isReady ? "ready %s" : "gone ready %s", what.c_str());
        wasReady = isReady;
    }
    // After the boxes and places of the frame: when "keyboard hidden" is said, they are where they stay.
    void keyboard(const InputSystem* input) {
        const int shown = input && input->isInputShown() ? 1 : 0;
        if (shown != keyboardSaid) driverSay(shown ? "keyboard shown" : "keyboard hidden");
        keyboardSaid = shown;
    }

private:
    std::map<std::string, std::string> texts;
    std::map<std::string, bool> shown, ready;
    int keyboardSaid = 0;  // hidden at the start: only a change is said
};
