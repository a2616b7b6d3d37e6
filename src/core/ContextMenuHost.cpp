#include "core/ContextMenuHost.h"

#include "core/Context.h"
#include "core/ForwarderSetup.h"
#include "core/ContextPreferenceDialogHost.h"
#include "core/LanguageManager.h"
#include "gui/widgets/ConstantLanguagePhrases.h"
#include "core/SystemManager.h"
#include "gui/widgets/CMBox.h"
#include "online/stats/QuarvenAppTracker.h"
#include "panels/menu/PreferenceDialog.h"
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

void ContextMenuHost::setScreenModePreference(int preference) {
    if (SystemManager* system = context.systemManager())
        system->setScreenModePreference(static_cast<SystemManager::ScreenModePreference>(preference));
}

void ContextMenuHost::reloadAllSettings(IniFile& config) { context.reloadAllSettings(&config, false); }

void ContextMenuHost::showMessageBox(const std::wstring& text, float width, float height) {
    if (!context.getIrrlichtDevice()) return;
    new CMBox(context.getIrrlichtDevice(), text, width, height, L"OK", nullptr, -1, -1, true,
              irr::gui::EGUIA_UPPERLEFT, irr::gui::EGUIA_UPPERLEFT);
}

const ILanguagePhrases* ContextMenuHost::phrases() const {
    LanguageManager* languages = context.languageManager();
    return languages ? languages->getPhrases() : nullptr;
}

bool ContextMenuHost::addForwarder(int factoryIndex) { return addForwarderFromFactory(&context, factoryIndex) != nullptr; }

ExtendedChart* ContextMenuHost::chartStore() const { return context.chartStore(); }

void ContextMenuHost::startPreferenceDialog(bool fromLayoutLoad, bool reloaded) {
    ContextPreferenceDialogHost dialogHost(&context);
    ::startPreferenceDialog(dialogHost, fromLayoutLoad, reloaded);
}
