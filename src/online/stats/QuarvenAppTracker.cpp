#include "online/stats/QuarvenAppTracker.h"

QuarvenAppTracker::QuarvenAppTracker() = default;

QuarvenAppTracker::~QuarvenAppTracker() = default;

void QuarvenAppTracker::update() {}

void QuarvenAppTracker::addGUIElementTracker(irr::gui::IGUIElement*, const std::string&) {}

void QuarvenAppTracker::incrementField(int, bool) {}
