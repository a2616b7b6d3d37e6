// The usage statistics tracker: the counts of what the pilot uses, pushed to
// the account server from time to time. Not built yet: it counts nothing.
#pragma once

#include <string>

namespace irr { namespace gui { class IGUIElement; } }

class QuarvenAppTracker {
public:
    QuarvenAppTracker();
    virtual ~QuarvenAppTracker();

    virtual void update();
    // Counts the pilot's use of the element under the name.
    virtual void addGUIElementTracker(irr::gui::IGUIElement* element, const std::string& name);
    // Adds one to the usage field; save: store the statistics at once.
    virtual void incrementField(int field, bool save);
};
