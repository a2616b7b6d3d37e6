// For driver scenes: says where a part of the screen is ("<what> x y", window
// pixels) once, and again whenever it moved; "gone <what>" once it is no longer
// there; and what message box is open.
#pragma once

#include "DriverScenes.h"

#include <IGUIElement.h>
#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IGUIStaticText.h>

#include <map>
#include <string>

#include "gui/widgets/CMBox.h"
#include "util/utf8.h"

// A text as one line of a scene's output: UTF-8, line ends written as "\n".
inline std::string sayable(const std::wstring& text) {
    std::string out;
    for (char c : convertWStringToUtf8String(text)) out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

class PlaceReporter {
public:
    void say(const std::string& what, irr::gui::IGUIElement* e) {
        if (!e) return;
        say(what, e->getAbsolutePosition().getCenter());
    }
    void say(const std::string& what, irr::core::position2di p) {
        auto it = said.find(what);
        if (it != said.end() && it->second == p) return;
        said[what] = p;
        driverSay("%s %d %d", what.c_str(), p.X, p.Y);
    }
    // Says "gone <what>" when it had been said.
    void forget(const std::string& what) {
        if (said.erase(what)) driverSay("gone %s", what.c_str());
    }

private:
    std::map<std::string, irr::core::position2di> said;
};

// Says "message <text>" and "messageOk x y" for each message box that opens
// over the screen, and "gone messageOk" once none is open.
class MessageBoxReporter {
public:
    void update(irr::gui::IGUIEnvironment* env, PlaceReporter& places) {
        CMBox* open = nullptr;
        for (irr::gui::IGUIElement* child : env->getRootGUIElement()->getChildren())
            if (auto* box = dynamic_cast<CMBox*>(child)) open = box;
        if (open == said) return;
        said = open;
        if (!open) {
            places.forget("messageOk");
            return;
        }
        driverSay("message %s", sayable(open->getTextElement()->getText()).c_str());
        places.forget("messageOk");
        places.say("messageOk", open->getPositiveButton());
    }
    bool isOpen() const { return said != nullptr; }

private:
    CMBox* said = nullptr;
};
