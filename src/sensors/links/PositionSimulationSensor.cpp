#include "sensors/links/PositionSimulationSensor.h"

#include <irrlicht.h>

#include <cmath>
#include <sstream>

#include "chart/elements/IChartElement.h"
#include "chart/store/ExtendedChart.h"
#include "chart/store/SearchBoxHandler.h"
#include "gui/draw/utilities.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/DialogLoop.h"
#include "gui/widgets/GUI.h"
#include "gui/widgets/ICommonAppContext.h"
#include "sensors/AOneValueData.h"
#include "sensors/Attitude_Data.h"
#include "sensors/GPS_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/manager/ISensorManagerHost.h"
#include "sensors/manager/SensorFactoryNames.h"
#include "util/IniFile.h"
#include "util/UnitConverter.h"
#include "util/angles.h"
#include "util/matrix.h"
#include "util/mathUtils.h"

using namespace irr;

const wchar_t* const PositionSimulationSensor::NO_CHART_DATA =
    L"Error: No chart data installed.\nYou need to install chart data to use a location.";
const wchar_t* const PositionSimulationSensor::NO_LOCATION = L"Error: No location selected.";

namespace {

const char* const kLayout = "media/GUI/simulation.gui";

IrrlichtDevice* deviceOf(ISensorManagerHost* host) {
    ICommonAppContext* app = host ? host->getAppContext() : nullptr;
    return app ? app->getIrrlichtDevice() : nullptr;
}

// The location dialog's loop is the shared dialog pass with two differences:
// the cockpit's panels stay drawn under the dialog, and the sensors are not
// polled, since the dialog opens from inside a sensor's own Update (the poll
// would enter it again). Everything else is the sensor host's.
class LocationDialogLoopHost : public IDialogLoopHost {
public:
    LocationDialogLoopHost(ISensorManagerHost& host, IrrlichtDevice* device) : host(host), device(device) {}
    ICommonAppContext* getAppContext() override { return host.getAppContext(); }
    bool runDevice() override { return device->run(); }
    bool isWindowActive() override { return host.isWindowActive(); }
    bool takeEvent(SEvent& event) override { return host.takeEvent(event); }
    int yieldAndUpdate() override { return host.yieldAndUpdate(); }
    void drawDialogFrame(const std::function<void()>&) override { host.drawPanelsDialogFrame(); }
    void setMessage(void* owner, const std::wstring& text, int colourClass, int durationMs) override {
        host.setMessage(owner, text, colourClass, durationMs);
    }

private:
    ISensorManagerHost& host;
    IrrlichtDevice* device;
};

} // namespace

PositionSimulationSensor::PositionSimulationSensor(SensorManager* manager, Environment environment)
    : NullSensor(manager), env(std::move(environment)) {
    initScreenRelated();
    if (env.makeSearchBox) searchBox = env.makeSearchBox();
}

PositionSimulationSensor::~PositionSimulationSensor() {
    searchBox.reset();
    removeScreenRelated();
}

std::string PositionSimulationSensor::getName() { return sensor_factory_names::kPositionSimulation; }

gui::IGUIElement* PositionSimulationSensor::getElement(const std::string& id) const {
    return layout ? layout->getElement(id) : nullptr;
}

void PositionSimulationSensor::removeScreenRelated() {
    layout.reset();
    if (window) window->remove();
    window = nullptr;
    destinationBox = headingBox = altitudeBox = nullptr;
    recentButton = startButton = stopButton = nullptr;
    resultList = nullptr;
    altitudeLabel = nullptr;
}

void PositionSimulationSensor::initScreenRelated() {
    IrrlichtDevice* device = deviceOf(env.host);
    if (!device) return;
    IniFile description;
    readIniWithAssetSupport(device->getFileSystem(), env.host->getAppContext()->getPath(kLayout), description);
    gui::IGUIEnvironment* environment = device->getGUIEnvironment();
    const core::dimension2du screen = device->getVideoDriver()->getScreenSize();
    const core::recti area(0, 0, static_cast<s32>(screen.Width), static_cast<s32>(screen.Height * 7) / 8);
    window = addWindowForRatio(environment, &description, area, false, nullptr, -1);
    window->getCloseButton()->setVisible(false);
    window->setDrawTitlebar(false);
    window->setDraggable(false);
    const core::recti inside(10, 10, window->getRelativePosition().getWidth() - 20,
                             window->getRelativePosition().getHeight() - 20);
    layout = std::make_unique<GUI>(environment, &description, inside, window, false);
    destinationBox = dynamic_cast<gui::IGUIEditBox*>(getElement("edest"));
    recentButton = dynamic_cast<gui::IGUIButton*>(getElement("brecent"));
    resultList = dynamic_cast<gui::IGUIListBox*>(getElement("ldest"));
    headingBox = dynamic_cast<gui::IGUIEditBox*>(getElement("eheading"));
    altitudeLabel = dynamic_cast<gui::IGUIStaticText*>(getElement("textaltitude"));
    altitudeBox = dynamic_cast<gui::IGUIEditBox*>(getElement("ealtitude"));
    startButton = dynamic_cast<gui::IGUIButton*>(getElement("bstart"));
    stopButton = dynamic_cast<gui::IGUIButton*>(getElement("bstop"));
    window->setVisible(false);
    if (!destinationBox || !recentButton || !resultList || !headingBox || !altitudeLabel || !altitudeBox ||
        !startButton || !stopButton) {
        if (env.log) env.log(std::string("Position simulation: ") + kLayout + " lacks one of its eight elements");
        removeScreenRelated();
        return;
    }
    resultList->setItemHeight(env.host->getAppContext()->getRecommendedButtonHeight());
    stopButton->setID(env.host->getButtonStyle("cancellation"));
    startButton->setID(env.host->getButtonStyle("confirmation"));
    // The box takes the pilot's altitude unit: say which it is.
    if (const units::UnitConverter* converter = env.host->getUnitConverter()) {
        const std::wstring& unit = converter->getDefaultUnitLabel(units::ALTITUDE);
        if (!unit.empty()) altitudeLabel->setText((L"Altitude (" + unit + L"):").c_str());
    }
    searchBoxToInit = true;
}

void PositionSimulationSensor::OnScreenChanged() {
    removeScreenRelated();
    initScreenRelated();
}

bool PositionSimulationSensor::Update() {
    if (firstDialogPending) {
        ExtendedChart* chart = env.chart ? env.chart() : nullptr;
        if (chart && chart->getStaticElementCount() > 0) {
            OnCalibrate();
            firstDialogPending = false;
        }
    }
    return false;
}

void PositionSimulationSensor::bindSearchBox() {
    searchBoxToInit = false;
    if (!searchBox || !window) return;
    searchBox->init(nullptr, 0, destinationBox, resultList, nullptr, nullptr, recentButton, nullptr, nullptr, nullptr,
                    nullptr, true);
}

void PositionSimulationSensor::showMessage(const wchar_t* text) {
    if (IrrlichtDevice* device = deviceOf(env.host))
        new CMBox(device, text, 0.75f, 0.75f, L"OK", nullptr, -1, -1, true, gui::EGUIA_UPPERLEFT,
                  gui::EGUIA_UPPERLEFT);
}

bool PositionSimulationSensor::OnCalibrate() {
    IrrlichtDevice* device = deviceOf(env.host);
    if (firstDialogPending || searchBoxToInit) bindSearchBox();
    ExtendedChart* chart = env.chart ? env.chart() : nullptr;
    if (!chart || chart->getStaticElementCount() == 0) {
        showMessage(NO_CHART_DATA);
        return true;
    }
    if (!device || !window) return true;
    window->setVisible(true);
    focusTargetBox(device, destinationBox);
    bool ended = false, ending = false;
    LocationDialogLoopHost loop(*env.host, device);
    DialogLoopPass pass;
    pass.onEvent = [&](const SEvent& event) {
        if (ended) return;
        if (searchBox) searchBox->processEvent(event);
        if (event.EventType != EET_GUI_EVENT || !layout) return;
        layout->Update(event.GUIEvent);
        if (event.GUIEvent.EventType != gui::EGET_BUTTON_CLICKED || ending) return;
        if (event.GUIEvent.Caller == startButton && startButton) {
            if (useSelection()) ending = true;
        } else if (event.GUIEvent.Caller == stopButton && stopButton) {
            ended = true;
        }
    };
    pass.onHousekeeping = [&](int housekeeping) {
        if (housekeeping != kDialogScreenChanged || !window) return;
        // The screen changed: the window was built anew for it.
        bindSearchBox();
        window->setVisible(true);
        focusTargetBox(device, destinationBox);
    };
    // A chosen location ends the dialog once the events already queued are handled and one more frame is drawn.
    while (!ended && runDialogLoopPass(loop, pass) != kDialogDeviceStopped)
        if (ending) ended = true;
    if (window) window->setVisible(false);
    return true;
}

bool PositionSimulationSensor::useSelection() {
    ExtendedChart* chart = env.chart ? env.chart() : nullptr;
    const int id = searchBox ? searchBox->getSelectedChartElement() : SearchBoxHandler::kNoElement;
    IChartElement* element = chart && id != SearchBoxHandler::kNoElement ? chart->getChartElement(id) : nullptr;
    if (!element) {
        showMessage(NO_LOCATION);
        return false;
    }
    const ChartPosition position = element->getPosition();
    const int heading = headingFromText(headingBox->getText());
    const int altitude = altitudeFromText(altitudeBox->getText(), metresPerAltitudeUnit());
    setSimulation(position, heading, altitude);
    searchBox->finish();
    return true;
}

double PositionSimulationSensor::metresPerAltitudeUnit() const {
    const units::UnitConverter* converter = env.host ? env.host->getUnitConverter() : nullptr;
    if (!converter) return 1.0;
    const uint32_t unit = converter->defaultUnits[units::ALTITUDE];
    // The table's first row converts into metres.
    return unit < 5 ? units::UnitConverter::lengthFactors[unit] : 1.0;
}

int PositionSimulationSensor::readInteger(const wchar_t* text) {
    std::wistringstream in(text ? text : L"");
    int value = 0;
    in >> value;
    return value;
}

int PositionSimulationSensor::headingFromText(const wchar_t* text) {
    return static_cast<int>(Angle0to360(static_cast<double>(readInteger(text))));
}

int PositionSimulationSensor::altitudeFromText(const wchar_t* text, double metresPerUnit) {
    const double metres = std::round(static_cast<double>(readInteger(text)) * metresPerUnit);
    if (metres >= 2147483647.0) return 2147483647;
    if (metres <= -2147483647.0) return -2147483647;
    return static_cast<int>(metres);
}

void PositionSimulationSensor::setSimulation(const ChartPosition& where, int heading, int altitude) {
    auto* position = dynamic_cast<Position_Data*>(getData(ISensorData::POSITION));
    auto* headingRecord = dynamic_cast<AOneValueData*>(getData(ISensorData::HEADING));
    auto* altitudeRecord = dynamic_cast<AOneValueData*>(getData(ISensorData::ALTITUDE));
    auto* attitude = dynamic_cast<Attitude_Data*>(getData(ISensorData::ATTITUDE));
    auto* groundSpeed = dynamic_cast<AOneValueData*>(getData(ISensorData::GROUND_SPEED));
    if (!position || !headingRecord || !altitudeRecord || !attitude || !groundSpeed) return;
    auto* gps = dynamic_cast<GPS_Data*>(getData(ISensorData::GPS));
    const uint32_t now = env.milliSecs ? env.milliSecs() : 0;
    const uint32_t stamp = now != 0 ? now : 1;
    position->timeStamp = headingRecord->timeStamp = altitudeRecord->timeStamp = stamp;
    attitude->timeStamp = groundSpeed->timeStamp = stamp;
    position->longitude = where.longitude;
    position->latitude = where.latitude;
    altitudeRecord->value = altitude;
    headingRecord->value = heading;
    if (gps) {
        gps->longitude = where.longitude;
        gps->latitude = where.latitude;
        gps->altitude = altitude;
        gps->groundTrack = heading;
        gps->timeStamp = stamp;
    }
    attitude->matrix = createYawMatrix(heading / kDegreesPerRadian);
    // Without an aircraft profile the simulation stands still.
    const std::optional<double> vno = env.aircraftVno ? env.aircraftVno() : std::nullopt;
    groundSpeed->value = vno ? *vno : 0.0;
}
