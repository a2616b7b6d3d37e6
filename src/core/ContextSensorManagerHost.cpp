#include "core/ContextSensorManagerHost.h"

#include <IrrlichtDevice.h>

#include <cstdlib>

#include "aircraft/Aircraft.h"
#include "aircraft/AircraftManager.h"
#include "aircraft/LogbookManager.h"
#include "core/Context.h"
#include "core/Logger.h"
#include "core/SensorSettingsForm.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/NotificationBox.h"
#include "panels/PanelManager.h"
#include "sensors/devices/HWInputManager.h"
#include "util/timing.h"

std::string ContextSensorManagerHost::getPath(const std::string& relative) {
    return context ? context->getPath(relative) : relative;
}

double ContextSensorManagerHost::getSecs() { return ::getSecs(); }

void ContextSensorManagerHost::setMessage(void* owner, const std::wstring& text, int colourClass, int durationMs) {
    if (context && context->panelManager) context->panelManager->setMessage(owner, text, colourClass, durationMs);
}

void ContextSensorManagerHost::removeMessage(void* owner) {
    if (context && context->panelManager) context->panelManager->removeMessage(owner);
}

void ContextSensorManagerHost::log(const std::string& text) { writeLog(text + "\n", Logger::kToBoth, 0); }

bool ContextSensorManagerHost::getOwnAircraft(int& icaoAddress, std::string& callsign) {
    AircraftManager* manager = context ? context->aircraftManager : nullptr;
    Aircraft* aircraft = manager ? manager->getAircraft(manager->getCurrentAircraftIndex()) : nullptr;
    if (!aircraft) return false;
    icaoAddress = aircraft->icaoAddress;
    callsign = aircraft->callsign;
    return true;
}

const units::UnitConverter* ContextSensorManagerHost::getUnitConverter() {
    return context ? context->unitConverter : nullptr;
}

void ContextSensorManagerHost::updateLogbook() {
    if (context && context->logbookManager) context->logbookManager->update();
}

void ContextSensorManagerHost::OnSensorChanged() {
    if (context && context->panelManager) context->panelManager->OnSensorChanged();
}

void ContextSensorManagerHost::processWindowEvents() {
    if (context && context->device) context->device->run();
}

bool ContextSensorManagerHost::shouldOfferAutoTurnOff() {
    return context && context->hwInputManager && context->hwInputManager->shouldOfferAutoTurnOff();
}

void ContextSensorManagerHost::offerTurnOff(const std::function<void()>& turnOff) {
    if (!context || !context->device) return;
    // The box belongs to the GUI environment once created. Unanswered, it
    // answers "No" (run on battery): an unattended cockpit must never turn
    // itself off in flight; only the pilot's "Yes" turns it off.
    NotificationBox* box = new NotificationBox(kTurnOffQuestionMillis, context->device,
                                               L"External power lost. Do you want to turn off?\n"
                                               L"Press yes to turn off immediately or press no to run on battery.",
                                               0.75f, 0.75f, L"Yes", L"No", -1, -1, true, irr::gui::EGUIA_UPPERLEFT,
                                               irr::gui::EGUIA_UPPERLEFT);
    box->countDownOnNegative();
    box->setPositiveCallback(turnOff);
}

GDL90Sensor::Environment gdl90EnvironmentOf(Context* context) {
    GDL90Sensor::Environment env = GDL90Sensor::Environment::standalone();
    env.message = [context](void* owner, const std::wstring& text, int colour, int durationMs) {
        if (context && context->panelManager) context->panelManager->setMessage(owner, text, colour, durationMs);
    };
    env.errorBox = [context](const std::wstring& text) {
        if (context && context->device)
            new CMBox(context->device, text, 0.5f, 0.5f, L"OK", nullptr, 0, 1, true, irr::gui::EGUIA_CENTER,
                      irr::gui::EGUIA_CENTER);
    };
    env.log = [](const std::string& text) { writeLog(text + "\n", Logger::kToBoth, 0); };
    // Tests and the demo, whose senders are on this machine, keep the
    // receiver off the network; the pilot's set-up listens on every interface.
    if (const char* address = std::getenv("QUARVEN_LINK_BIND_ADDRESS")) env.bindAddress = address;
    return env;
}

void ContextSensorManagerHost::runShutdownCommand() {
    // The outcome is not looked at: the system stops the program when it goes down.
    const int result = std::system("shutdown 0");
    (void)result;
}

bool ContextSensorManagerHost::editSettings(IniFile* file, const std::string& section,
                                            const std::wstring& descriptor) {
    return runSensorSettingsForm(context, file, section, descriptor);
}
