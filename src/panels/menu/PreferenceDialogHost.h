// What the first-run preferences dialog needs beyond a dialog loop: the menu
// bar hidden while it shows, the chosen style and profile applied, the usage
// statistics and the log. The core fills it
// over the context (core/ContextPreferenceDialogHost); tests give a fake.
// Main thread only.
#pragma once

#include "gui/widgets/IDialogLoopHost.h"

#include <string>

namespace irr::gui { class IGUIElement; }

class PreferenceDialogHost : public IDialogLoopHost {
public:
    // The menu bar of the loaded layout; nothing without one.
    virtual void setMenuVisible(bool visible) = 0;
    // The chart style (Context::setStyle2D), then the profile to every panel.
    virtual void applyPreferences(int style, int profile) = 0;
    // The usage tracker's window tracking and its profile field.
    virtual void trackWindow(const std::string& name, irr::gui::IGUIElement* window) = 0;
    virtual void recordProfileChoice(const std::string& name) = 0;
    virtual void log(const std::string& line) = 0;
};
