#include "core/ContextSensorManagerHost.h"
#include "core/ContextAssembly.h"

#include <IGUIButton.h>
#include <IrrlichtDevice.h>

#include <cstdlib>

#include "aircraft/Aircraft.h"
#include "aircraft/AircraftManager.h"
#include "aircraft/LogbookManager.h"
#include "core/Context.h"
#include "core/ContextAssembly.h"
#include "core/EventReceiver.h"
#include "core/Logger.h"
#include "core/SensorSettingsForm.h"
#include "geo/Geoid.h"
#include "chart/store/SearchBoxHandler.h"
#include "gui/docs/AMLBox.h"
#include "gui/docs/CHyperTextElement.h"
#include "gui/draw/EngineCompat.h"
#include "gui/forms/IniEditorGUIElement.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/InputSystem.h"
#include "gui/widgets/NotificationBox.h"
#include "online/stats/QuarvenAppTracker.h"
#include "panels/MessageOverlay.h"
#include "panels/PanelManager.h"
#include "panels/Skin.h"
#include "panels/menu/IniEditor.h"
#include "panels/menu/Menu.h"
#include "sensors/devices/HWInputManager.h"
#include "sensors/devices/WifiControl.h"
#include "sensors/manager/SensorManager.h"
#include "terrain/TerrainManager.h"
#include "util/IniFile.h"
#include "util/timing.h"

std::string ContextSensorManagerHost::getPath(const std::string& relative) {
    return context ? context->getPath(relative) : relative;
}

double ContextSensorManagerHost::getSecs() { return ::getSecs(); }

void ContextSensorManagerHost::removeMessage(void* owner) {
    if (MessageOverlay* messages = context ? context->messageOverlay() : nullptr) messages->removeMessage(owner);
}

void ContextSensorManagerHost::log(const std::string& text) { writeLog(text + "\n", Logger::kToBoth, 0); }

bool ContextSensorManagerHost::getOwnAircraft(int& icaoAddress, std::string& callsign) {
    AircraftManager* manager = context ? context->aircraftManager() : nullptr;
    Aircraft* aircraft = manager ? manager->getAircraft(manager->getCurrentAircraftIndex()) : nullptr;
    if (!aircraft) return false;
    icaoAddress = aircraft->icaoAddress;
    callsign = aircraft->callsign;
    return true;
}

const units::UnitConverter* ContextSensorManagerHost::getUnitConverter() {
    return context ? context->unitConverter() : nullptr;
}

void ContextSensorManagerHost::updateLogbook() {
    if (context && context->logbookManager()) context->logbookManager()->update();
}

void ContextSensorManagerHost::OnSensorChanged() {
    if (context && context->panelManager()) context->panelManager()->notices().OnSensorChanged();
}

void ContextSensorManagerHost::processWindowEvents() {
    if (context && context->getIrrlichtDevice()) context->getIrrlichtDevice()->run();
}

bool ContextSensorManagerHost::shouldOfferAutoTurnOff() {
    return context && context->hwInputManager() && context->hwInputManager()->shouldOfferAutoTurnOff();
}

void ContextSensorManagerHost::offerTurnOff(const std::function<void()>& turnOff) {
    if (!context || !context->getIrrlichtDevice()) return;
    // The box belongs to the GUI environment once created. Unanswered, it
    // answers "No" (run on battery): an unattended cockpit must never turn
    // itself off in flight; only the pilot's "Yes" turns it off.
    NotificationBox* box = new NotificationBox(kTurnOffQuestionMillis, context->getIrrlichtDevice(),
                                               L"External power lost. Do you want to turn off?\n"
                                               L"Press yes to turn off immediately or press no to run on battery.",
                                               0.75f, 0.75f, L"Yes", L"No", -1, -1, true, irr::gui::EGUIA_UPPERLEFT,
                                               irr::gui::EGUIA_UPPERLEFT);
    box->countDownOnNegative();
    box->setPositiveCallback(turnOff);
}

AutopilotSources autopilotSourcesOf(Context* context) {
    AutopilotSources sources;
    sources.sensors = context ? context->sensorManager() : nullptr;
    sources.plan = context ? context->procedureManager() : nullptr;
    sources.geoidUndulation = getInterpolatedUndulation;
    // The terrain under the aircraft as the terrain manager last handed it over; unknown without one.
    sources.terrainElevation = [context]() -> std::optional<double> {
        TerrainManager* terrain = context ? context->terrainManager() : nullptr;
        if (!terrain || !terrain->isCurrentElevationKnown()) return std::nullopt;
        return static_cast<double>(terrain->getCurrentElevation());
    };
    return sources;
}

namespace {

// The port the environment variable names, when it is set; a text that is no
// port number is logged and leaves the port as it was.
void portFromEnvironment(const char* variable, uint16_t& port) {
    const char* text = std::getenv(variable);
    if (!text) return;
    const std::string digits = text;
    const long value = digits.find_first_not_of("0123456789") == std::string::npos && !digits.empty() &&
                               digits.size() <= 5
                           ? std::strtol(text, nullptr, 10)
                           : 0;
    if (value >= 1 && value <= 65535) port = static_cast<uint16_t>(value);
    else writeLog(std::string(variable) + " is no port number: " + digits + "\n", Logger::kToBoth, 0);
}

} // namespace

LinkEnvironment linkEnvironmentOf(Context* context) {
    LinkEnvironment env = LinkEnvironment::standalone();
    env.autopilot = autopilotSourcesOf(context);
    env.message = [context](void* owner, const std::wstring& text, int colour, int durationMs) {
        if (MessageOverlay* messages = context ? context->messageOverlay() : nullptr)
            messages->setMessage(owner, text, colour, durationMs);
    };
    env.errorBox = [context](const std::wstring& text) {
        if (context && context->getIrrlichtDevice())
            new CMBox(context->getIrrlichtDevice(), text, 0.5f, 0.5f, L"OK", nullptr, 0, 1, true, irr::gui::EGUIA_CENTER,
                      irr::gui::EGUIA_CENTER);
    };
    env.notice = [context](const std::wstring& text) {
        if (context && context->getIrrlichtDevice())
            new CMBox(context->getIrrlichtDevice(), text, 0.75f, 0.75f, L"Ok", nullptr, -1, -1, true,
                      irr::gui::EGUIA_UPPERLEFT, irr::gui::EGUIA_UPPERLEFT);
    };
    env.log = [](const std::string& text) { writeLog(text + "\n", Logger::kToBoth, 0); };
    // Tests and the demo, whose senders are on this machine, keep the
    // receiver off the network; the pilot's set-up listens on every interface.
    if (const char* address = std::getenv("QUARVEN_LINK_BIND_ADDRESS")) env.bindAddress = address;
    // The same for the Levil device's autopilot output: tests and the demo aim it at this machine.
    if (const char* target = std::getenv("QUARVEN_LEVIL_TARGET"))
        if (!env.setLevilTarget(target))
            writeLog(std::string("QUARVEN_LEVIL_TARGET is no IPv4 address[:port]: ") + target + "\n", Logger::kToBoth,
                     0);
    // The Dozoze autopilot's addresses: tests and the demo give loopback ones only.
    if (const char* addresses = std::getenv("QUARVEN_DOZOZE_ADDRESSES"))
        if (!parseDozOzeAddresses(addresses, env.dozozeAddresses))
            writeLog(std::string("QUARVEN_DOZOZE_ADDRESSES is no list of IPv4 address[:port]: ") + addresses + "\n",
                     Logger::kToBoth, 0);
    // The simulator receivers' ports: a test gives ones of its own.
    portFromEnvironment("QUARVEN_FLIGHTGEAR_PORT", env.flightGearPort);
    portFromEnvironment("QUARVEN_XPLANE_PORT", env.xPlanePort);
    env.wifiBroadcastAddress = [context] {
        return context && context->wifiControl() ? context->wifiControl()->getIpv4WifiBroadcastAddress()
                                               : std::string("255.255.255.255");
    };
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

bool ContextSensorManagerHost::editSettingsForm(IniFile* file, const std::string& section,
                                                const std::wstring& descriptor, const SettingsFormLoop& loop) {
    return runSensorSettingsForm(context, file, section, descriptor, loop);
}

bool ContextSensorManagerHost::openSettingsForm(IniFile* file, const std::string& section,
                                                const std::wstring& descriptor, const std::function<void()>& onOk,
                                                const std::function<void()>& onCancel) {
    if (!context || !context->getIrrlichtDevice()) return false;
    // The GUI root owns the host, which removes itself and the form once closed.
    auto* host = new IniEditorGUIElement(new IniEditor(context->panelEnvironment(), section, descriptor, nullptr), nullptr, true);
    host->edit(file, onOk, onCancel);
    return true;
}

void ContextSensorManagerHost::drawModalFrame() {
    if (!context || !context->getIrrlichtDevice()) return;
    irr::video::IVideoDriver* driver = context->getIrrlichtDevice()->getVideoDriver();
    beginSceneClearColorAndDepth(driver, irr::video::SColor(255, 128, 128, 128));
    context->getIrrlichtDevice()->getGUIEnvironment()->drawAll();
    // What the start-up has to tell shows over the chooser and its welcome box too.
    if (MessageOverlay* messages = context->messageOverlay()) messages->render();
    if (context->inputSystem()) context->inputSystem()->render();
    driver->endScene();
}

void ContextSensorManagerHost::drawPanelsDialogFrame() {
    if (!context || !context->getIrrlichtDevice()) return;
    irr::video::IVideoDriver* driver = context->getIrrlichtDevice()->getVideoDriver();
    beginSceneClearColorAndDepth(driver, irr::video::SColor(255, 128, 128, 128));
    if (context->panelManager()) context->panelManager()->Render();
    context->getIrrlichtDevice()->getGUIEnvironment()->drawAll();
    if (context->panelManager()) context->panelManager()->RenderAfterGUI();
    if (context->inputSystem()) context->inputSystem()->render();
    driver->endScene();
}

PositionSimulationSensor::Environment positionSimulationEnvironmentOf(Context* context) {
    PositionSimulationSensor::Environment env;
    env.host = context && context->sensorManager() ? context->sensorManager()->getHost() : nullptr;
    env.chart = [context] { return context ? context->chartStore() : nullptr; };
    env.makeSearchBox = [context] { return createSearchBox(context); };
    env.aircraftVno = [context]() -> std::optional<double> {
        AircraftManager* manager = context ? context->aircraftManager() : nullptr;
        Aircraft* aircraft = manager ? manager->getAircraft(manager->getCurrentAircraftIndex()) : nullptr;
        if (!aircraft) return std::nullopt;
        return static_cast<double>(aircraft->Vno);
    };
    env.log = [](const std::string& text) { writeLog(text + "\n", Logger::kToBoth, 0); };
    env.milliSecs = [] { return static_cast<uint32_t>(getMilliSecs()); };
    return env;
}

IniFile ContextSensorManagerHost::configurationToEdit() { return context ? context->configurationToEdit() : IniFile(); }

bool ContextSensorManagerHost::saveConfiguration(const IniFile& config, const std::string& change) {
    return context ? context->saveConfiguration(config, change) : false;
}

void ContextSensorManagerHost::addGUIElementTracker(const std::string& name, irr::gui::IGUIElement* element) {
    if (context && context->appTracker()) context->appTracker()->addGUIElementTracker(name, element);
}

irr::gui::IGUIElement* ContextSensorManagerHost::openWelcomeBox() {
    if (!context || !context->getIrrlichtDevice()) return nullptr;
    AMLBox* box = new AMLBox(context, 4, 4, 10, nullptr, "", 1.0f, 1.0f, L"OK", -1, true, -1, nullptr);
    box->gotoFile(context->getPath("media/amlDoc/welcome.aml"));
    box->setCloseOnScreenResize(true);
    // The box sits in a modal screen of its own: that screen goes to the front.
    irr::gui::IGUIElement* top = box;
    while (top->getParent() && top->getParent() != context->getIrrlichtDevice()->getGUIEnvironment()->getRootGUIElement())
        top = top->getParent();
    if (top->getParent()) top->getParent()->bringToFront(top);
    if (context->skin()) box->getButton()->setID(context->skin()->getButtonStyle(std::string("confirmation")));
    return box;
}

void ContextSensorManagerHost::showPlaybackGUI() {
    if (context && context->panelManager() && context->panelManager()->getMenu())
        context->panelManager()->getMenu()->showPlaybackGUI();
}

std::unique_ptr<ISensorManagerHost> createSensorManagerHost(Context* context) {
    return std::make_unique<ContextSensorManagerHost>(context);
}
