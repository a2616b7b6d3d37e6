#include "online/QuarvenAppTracker.h"

QuarvenAppTracker::QuarvenAppTracker(Context*) {}

QuarvenAppTracker::~QuarvenAppTracker() = default;

void QuarvenAppTracker::update() {}
