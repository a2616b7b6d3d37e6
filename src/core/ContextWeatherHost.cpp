#include "core/ContextWeatherHost.h"
#include "core/ContextAssembly.h"

#include "chart/store/ExtendedChart.h"
#include "core/Context.h"
#include "core/Logger.h"
#include "gui/draw/utilities.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/InputSystem.h"
#include "gui/widgets/TouchKey.h"
#include "navigation/ProcedureManager.h"
#include "panels/MessageOverlay.h"
#include "panels/PanelManager.h"
#include "panels/Skin.h"
#include "panels/menu/Menu.h"
#include "util/IniFile.h"
#include "util/timing.h"
#include "weather/FISDataManager.h"
#include "weather/FISWebSource.h"

#include <irrlicht.h>

#include <algorithm>

IChart* ContextWeatherHost::getChart() { return context->chartStore(); }

void ContextWeatherHost::OnFISDataChanged(bool newReportKind) {
    if (context->panelManager()) context->panelManager()->notices().OnFISDataChanged(newReportKind);
}

void ContextWeatherHost::showMessageBox(const std::wstring& text) {
    if (!context->getIrrlichtDevice()) return;
    new CMBox(context->getIrrlichtDevice(), text, 0.75f, 0.75f, L"OK", nullptr, -1, -1, true,
              irr::gui::EGUIA_UPPERLEFT, irr::gui::EGUIA_UPPERLEFT);
}

void ContextWeatherHost::showWaiting(const std::wstring& text) {
    if (context->getIrrlichtDevice()) showState(context->getIrrlichtDevice(), text.c_str());
}

void ContextWeatherHost::writeLog(const std::string& line) { ::writeLog(line + "\n", Logger::kToBoth, 0); }

const units::UnitConverter* ContextWeatherHost::getUnitConverter() { return context->unitConverter(); }

double ContextWeatherHost::getSecs() { return ::getSecs(); }

irr::IrrlichtDevice* ContextWeatherHost::device() { return context->getIrrlichtDevice(); }

bool ContextWeatherHost::isPortrait() { return context->isPortrait(); }

std::string ContextWeatherHost::getPath(const std::string& relative) { return context->getPath(relative); }

int ContextWeatherHost::buttonStyle(const std::string& name) {
    return context->skin() ? context->skin()->getButtonStyle(name) : -1;
}

void ContextWeatherHost::setMenuVisible(bool visible) {
    Menu* menu = context->panelManager() ? context->panelManager()->getMenu() : nullptr;
    if (menu) menu->setVisible(visible);
}

bool ContextWeatherHost::isDialogFlag() {
    return context->messageOverlay() && context->messageOverlay()->isSuppressed();
}

void ContextWeatherHost::setDialogFlag(bool covered) {
    if (context->messageOverlay()) context->messageOverlay()->setSuppressed(covered);
}

FlexibleFont* ContextWeatherHost::panelFont() {
    return context->panelManager() ? context->panelManager()->getFlexibleFont() : nullptr;
}

irr::core::rect<irr::s32> ContextWeatherHost::keyboardFreeArea() {
    InputSystem* input = context->inputSystem();
    irr::IrrlichtDevice* screen = device();
    if (!input || !screen) return {};
    const irr::core::dimension2d<irr::u32> size = screen->getVideoDriver()->getScreenSize();
    const irr::s32 bottom = input->getFreeBottom();
    if (bottom >= static_cast<irr::s32>(size.Height)) return {};
    const irr::s32 top = std::max(0, input->getChangeButton()->getRectangle().LowerRightCorner.Y);
    if (bottom <= top) return {};
    return irr::core::rect<irr::s32>(0, top, static_cast<irr::s32>(size.Width), bottom);
}

std::list<int> ContextWeatherHost::findAirportsInCorridor(double widthMetres) {
    if (!context->procedureManager()) return {};
    return context->procedureManager()->findAirportsInCorridor(widthMetres, false, false, false, false, false);
}

std::unique_ptr<FISDataManager> createFISDataManager(Context* context, IniFile* config) {
    std::string server = config ? config->get("", "weatherServer") : std::string();
    if (server.empty()) server = FISWebSource::kDefaultServer;
    URLRetriever::Settings settings;
    if (config) settings.caFile = config->get("", "weatherCAFile");
    auto source = std::make_unique<FISWebSource>(server, settings, [] { return ::getSecs(); });
    return std::make_unique<FISDataManager>(std::make_unique<ContextWeatherHost>(context), std::move(source));
}
