#include "core/ContextMenuHost.h"

#include "core/Context.h"
#include "online/stats/QuarvenAppTracker.h"
#include "weather/FISDataManager.h"

ShortcutManager* ContextMenuHost::shortcuts() const { return context.shortcutManager(); }

void ContextMenuHost::countUse(int field) {
    if (field < QuarvenAppTracker::NEW_PROCEDURE || field > QuarvenAppTracker::SETUP_EXIT) return;
    if (QuarvenAppTracker* tracker = context.appTracker())
        tracker->incrementField(static_cast<QuarvenAppTracker::AdditionalField>(field), false);
}

int ContextMenuHost::addResizeCallback(std::function<void()> callback) {
    return context.frames().addResizeCallback(callback);
}

void ContextMenuHost::removeResizeCallback(int key) { context.frames().removeResizeCallback(key); }

void ContextMenuHost::showWeatherDialog() {
    if (FISDataManager* weather = context.fisDataManager()) weather->OnShowWeatherDialog();
}

int ContextMenuHost::buttonHeight() const { return context.getRecommendedButtonHeight(); }
