#include "core/ContextSyncHost.h"

#include "aircraft/AircraftManager.h"
#include "aircraft/LogbookManager.h"
#include "core/Context.h"
#include "core/LanguageManager.h"
#include "navigation/ProcedureManager.h"
#include "online/packages/UpdateManager.h"
#include "panels/PanelManager.h"
#include "panels/Skin.h"

irr::IrrlichtDevice* ContextSyncHost::device() { return context.getIrrlichtDevice(); }

Drawer2D* ContextSyncHost::drawer() { return context.getDrawer(); }

std::string ContextSyncHost::path(const std::string& relative) { return context.getPath(relative); }

int ContextSyncHost::buttonHeight() { return context.getRecommendedButtonHeight(); }

int ContextSyncHost::buttonStyle(const std::string& name) {
    Skin* skin = context.skin();
    return skin ? skin->getButtonStyle(name) : -1;
}

std::string ContextSyncHost::exportKind(int kind) {
    switch (kind) {
        case 0:
            return context.aircraftManager() ? context.aircraftManager()->exportData() : std::string();
        case 1:
            return context.procedureManager() ? context.procedureManager()->exportData() : std::string();
        default:
            return context.logbookManager() ? context.logbookManager()->exportCSV() : std::string();
    }
}

bool ContextSyncHost::importKind(int kind, const std::string& text, bool merge, std::string& why) {
    switch (kind) {
        case 0: {
            AircraftManager* aircraft = context.aircraftManager();
            why = "the text holds no aircraft profile.";
            return aircraft && aircraft->importData(text, merge, &why);
        }
        case 1: {
            ProcedureManager* plans = context.procedureManager();
            why = "the text holds no flight plan, or the plans could not be saved.";
            return plans && plans->importData(text, merge);
        }
        default: {
            LogbookManager* logbook = context.logbookManager();
            why = "the text holds no logbook entry.";
            if (!logbook || logbook->importCSV(text, merge) <= 0) return false;
            why = "the logbook could not be saved.";
            return logbook->save();
        }
    }
}

std::string ContextSyncHost::accountId() {
    return context.updateManager() ? context.updateManager()->subId : std::string();
}

std::string ContextSyncHost::password() {
    return context.updateManager() ? context.updateManager()->password : std::string();
}

void ContextSyncHost::setPassword(const std::string& password) {
    if (UpdateManager* packages = context.updateManager()) packages->setPassword(password, true);
}

IRPC* ContextSyncHost::rpc() { return context.rpc(); }

BlockingProcedureCaller* ContextSyncHost::blockingCaller() { return context.blockingCaller(); }

IItemSelectIconSource* ContextSyncHost::browserIcons() {
    Skin* skin = context.skin();
    return skin ? skin->iconSource : nullptr;
}

const ILanguagePhrases* ContextSyncHost::phrases() {
    return context.languageManager() ? context.languageManager()->getPhrases() : nullptr;
}

void ContextSyncHost::showHelp(const std::string& page) {
    if (PanelManager* shell = context.panelManager()) shell->getManual().showPage(page);
}
