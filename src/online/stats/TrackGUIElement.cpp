#include "online/stats/TrackGUIElement.h"

#include "online/stats/AppTracker.h"

TrackGUIElement::TrackGUIElement(AppTracker* tracker, const std::string& name, irr::gui::IGUIEnvironment* environment,
                                 irr::gui::IGUIElement* parent)
    : IGUIElement(irr::gui::EGUIET_ELEMENT, environment, parent, -1, irr::core::rect<irr::s32>(0, 0, 1, 1)),
      tracker(tracker), name(name) {}

TrackGUIElement::~TrackGUIElement() {
    if (tracker) tracker->forget(this);
}

void TrackGUIElement::draw() {
    if (tracker) tracker->markDrawn(this);
}
