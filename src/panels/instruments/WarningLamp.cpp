#include "panels/instruments/WarningLamp.h"
#include "panels/instruments/InstrumentColours.h"

#include "gui/draw/Drawer2D.h"
#include "gui/widgets/CMBox.h"
#include "navigation/IProcedure.h"
#include "navigation/ProcedureManager.h"
#include "panels/PanelEnvironment.h"
#include "panels/instruments/GaugeGeometry.h"
#include "sensors/ISensorDataFactory.h"
#include "sensors/manager/ISensor.h"
#include "sensors/manager/SensorManager.h"
#include "util/IniFile.h"
#include "util/mathUtils.h"
#include "util/utf8.h"

#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

using namespace irr;

namespace {
using instrument_colours::kWhite;
const video::SColor kGreen(255, 0, 255, 0);
const video::SColor kYellow(255, 255, 255, 0);
const video::SColor kRed(255, 255, 0, 0);
const char* const kLampWords[] = {"DEFAULTSENSORS", "ALTITUDE", "COURSE", "SPEED"};
const char* const kLampTextures[] = {"media/lamp_bg.png", "media/lamp_alt.png", "media/lamp_course.png",
                                     "media/lamp_speed.png"};

const char* quality(ISensor::WarningLevel level) {
    if (level == ISensor::GOOD) return "high accuracy";
    if (level == ISensor::MAYBE_WRONG) return "low accuracy";
    return "wrong";
}
}  // namespace

const char* WarningLamp::typeWord(WarningType t) { return kLampWords[t]; }

bool WarningLamp::typeFromWord(const std::string& word, WarningType& t) {
    for (int i = 0; i < 4; ++i)
        if (word == kLampWords[i]) {
            t = static_cast<WarningType>(i);
            return true;
        }
    return false;
}

const char* WarningLamp::lampTexture(WarningType t) { return kLampTextures[t]; }

WarningLamp::WarningLamp(PanelEnvironment& environment, WarningType type)
    : IPanel(environment),
      drawer(environment.getDrawer()),
      device(environment.getIrrlichtDevice()),
      driver(device->getVideoDriver()),
      overlay(type == DEFAULTSENSORS ? loadInstrumentTexture(environment, "media/lamp.png") : nullptr),
      lamp(loadInstrumentTexture(environment, lampTexture(type))),
      type(type),
      drawn(0, 0, 0, 0) {}

video::SColor WarningLamp::lampColor() {
    if (type == DEFAULTSENSORS) {
        const int level = environment.sensorManager() ? environment.sensorManager()->getDefaultSensorsWarningLevel()
                                                      : 0;
        if (level == ISensor::MAYBE_WRONG) return kYellow;
        if (level == ISensor::WRONG) return kRed;
        return kGreen;
    }
    ProcedureManager* plan = environment.procedureManager();
    IProcedure* current = plan ? plan->getCurrentProcedure() : nullptr;
    if (!current || current == plan->getNullProcedure()) return kWhite;
    bool check = false, warning = false;
    switch (type) {
        case ALTITUDE: check = current->checkAltitude; warning = current->getAltitudeWarning(); break;
        case COURSE: check = current->checkCourse; warning = current->getCourseWarning(); break;
        default: check = current->checkGroundSpeed; warning = current->getGroundSpeedWarning(); break;
    }
    if (!check) return kWhite;
    return warning ? kYellow : kGreen;
}

void WarningLamp::render(core::rect<s32> target) {
    drawn = makeQuadratic(target);
    drawnColor = lampColor();
    drawnOnce = true;
    drawer->setColor(drawnColor);
    drawOverRectangle(drawer, lamp, drawn);
    drawer->setColor(kWhite);
    if (type == DEFAULTSENSORS) drawOverRectangle(drawer, overlay, drawn);
}

std::wstring WarningLamp::sensorDetails() {
    std::string text = "Sensor Details:\n";
    SensorManager* sensors = environment.sensorManager();
    const int count = sensors ? sensors->getSensorInterfaceCount() : 0;
    for (int i = 1; i < count; ++i) {
        ISensor* sensor = sensors->getSensorInterface(i);
        text += "\nSensor: " + sensor->getName() + "\n" + sensor->getSensorDetails() + "\n";
        for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
            const auto type = static_cast<ISensorData::Type>(t);
            const bool shown = type == ISensorData::ATTITUDE || type == ISensorData::HEADING ||
                               type == ISensorData::POSITION || type == ISensorData::ALTITUDE;
            if (!shown || sensors->getDefaultSensor(type) != sensor) continue;
            ISensorDataFactory* records = sensors->getSensorDataFactory(type);
            text += (records ? records->getName() : std::string()) + ": " + quality(sensor->getWarning(type)) + "\n";
        }
    }
    return convertUtf8ToWString(text);
}

bool WarningLamp::processEvent(SEvent event) {
    if (type != DEFAULTSENSORS) return true;
    if (!isMouseEventInside(event, EMIE_LMOUSE_PRESSED_DOWN, drawn)) return true;
    new CMBox(device, sensorDetails(), 1.0f, 1.0f, L"OK", nullptr, -1, -1, true, gui::EGUIA_UPPERLEFT,
              gui::EGUIA_UPPERLEFT);
    return false;
}

WarningLampFactory::WarningLampFactory(PanelEnvironment& environment)
    : InstrumentPanelFactory(environment, "media/lamp_bg.png", "WarningLamp"),
      overlay(loadInstrumentTexture(panelEnvironment(), "media/lamp.png")) {}

void WarningLampFactory::loadSetupFromIni(IniFile* config, std::string section) {
    WarningLamp::WarningType read;
    if (!WarningLamp::typeFromWord(config->get(section, "Type"), read)) return;
    type = read;
    preview = instrumentTextureOnDemand(panelEnvironment(), WarningLamp::lampTexture(type));
    if (type == WarningLamp::DEFAULTSENSORS) overlay = loadInstrumentTexture(panelEnvironment(), "media/lamp.png");
}

bool WarningLampFactory::setup(IniFile* config, std::string section) {
    const bool accepted = runSettingsDialog(
        config, section,
        {{"Type", "WarningLamp Type: ", "DEFAULTSENSORS;ALTITUDE;COURSE;SPEED", CommonIniEditor::ONE_OF}}, false);
    config->set(section, "SensorCount", "0");
    return accepted;
}

IPanel* WarningLampFactory::Create() { return created(new WarningLamp(panelEnvironment(), type)); }

void WarningLampFactory::renderPreview(core::rect<s32> target) {
    const core::rect<s32> square = makeQuadratic(target);
    Drawer2D* drawer = panelEnvironment().getDrawer();
    drawer->setColor(kGreen);
    drawOverRectangle(drawer, preview, square);
    drawer->setColor(kWhite);
    if (type == WarningLamp::DEFAULTSENSORS) drawOverRectangle(drawer, overlay, square);
}
