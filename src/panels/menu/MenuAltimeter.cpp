// The altimeter setting window: automatic QNH, or a manual sea-level pressure
// set in hPa or inHg steps, with the satellite altitude as a choice. The state
// lives in the sensor manager; the window reads and writes it every frame
// while it is open.
#include "panels/menu/Menu.h"

#include "gui/widgets/GUI.h"
#include "panels/MessageOverlay.h"
#include "panels/PanelEnvironment.h"
#include "panels/PanelManager.h"
#include "sensors/manager/SensorManager.h"

#include <IGUICheckBox.h>
#include <IGUIEnvironment.h>
#include <IGUIWindow.h>
#include <IVideoDriver.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

using namespace irr;

namespace {

constexpr double kInHgPerHpa = 0.02953;

struct Step {
    const char* id;
    double hpa;
};

const Step kSteps[] = {
    {"bmuchless", -10.0},
    {"bless", -1.0},
    {"bmore", 1.0},
    {"bmuchmore", 10.0},
    {"bmuchlessHg", -0.1 / kInHgPerHpa},
    {"blessHg", -0.01 / kInHgPerHpa},
    {"bmoreHg", 0.01 / kInHgPerHpa},
    {"bmuchmoreHg", 0.1 / kInHgPerHpa},
};

// Shown exactly while the manual value is in force.
const char* const kManualControls[] = {"tfallback",   "bmuchless", "bless",   "bmore",       "bmuchmore",
                                       "tfallbackValue", "bmuchlessHg", "blessHg", "bmoreHg", "bmuchmoreHg",
                                       "tfallbackValueHg"};

std::wstring fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

gui::IGUICheckBox* asCheckBox(gui::IGUIElement* element) {
    return element && element->getType() == gui::EGUIET_CHECK_BOX ? static_cast<gui::IGUICheckBox*>(element)
                                                                   : nullptr;
}

}  // namespace

void Menu::createAltimeterWindow() {
    const double W = screenWidth;
    const double H = screenHeight;
    const core::rect<s32> r =
        portrait ? core::rect<s32>(0, static_cast<s32>(0.2 * H), screenWidth, static_cast<s32>(0.8 * H))
                 : core::rect<s32>(static_cast<s32>(0.15 * W), static_cast<s32>(0.15 * H), static_cast<s32>(0.85 * W),
                                   static_cast<s32>(0.85 * H));
    altimeter = addPlainWindow(r, false);
    altimeter->setDraggable(false);
    altimeterGUI = addLayout(altimeter, "media/GUI/qnh.gui");
    updateFallbackIndication(0);
}

gui::IGUIElement* Menu::altimeterElement(const char* id) const {
    return altimeterGUI ? altimeterGUI->getElement(id) : nullptr;
}

void Menu::showAltimeterSettings() {
    SensorManager* sensors = environment.sensorManager();
    if (gui::IGUICheckBox* automatic = asCheckBox(altimeterElement("cautoQnh"))) {
        automatic->setChecked(!(sensors && sensors->getForceAltimeterFallback()));
    }
    if (PanelManager* shell = environment.panelManager()) shell->hideAllPanelGUI();
    hideSideWindows();
    altimeter->setVisible(true);
    if (altimeter->getParent()) altimeter->getParent()->bringToFront(altimeter);
    const core::rect<s32> r = altimeter->getAbsolutePosition();
    if (MessageOverlay* overlay = environment.messageOverlay()) {
        overlay->updateNonMessageYArea(r.UpperLeftCorner.Y, r.LowerRightCorner.Y);
    }
    updateFallbackIndication(0);
}

void Menu::updateFallbackIndication(double deltaHpa) {
    SensorManager* sensors = environment.sensorManager();
    if (!sensors) return;
    const double p = std::clamp(sensors->getFallbackSeaLevelPressure() + deltaHpa, kMinFallbackHpa, kMaxFallbackHpa);
    sensors->setFallbackSeaLevelPressure(p);
    if (gui::IGUIElement* text = altimeterElement("tfallbackValue")) {
        text->setText((std::to_wstring(static_cast<long>(std::trunc(p + 0.5))) + L" mbars").c_str());
    }
    if (gui::IGUIElement* text = altimeterElement("tfallbackValueHg")) {
        text->setText((fixed(p * kInHgPerHpa, 2) + L" Hg").c_str());
    }
}

bool Menu::onAltimeterButton(gui::IGUIElement* caller) {
    for (const Step& step : kSteps) {
        if (altimeterElement(step.id) == caller) {
            updateFallbackIndication(step.hpa);
            return true;
        }
    }
    if (caller && altimeterElement("bok") == caller) {
        altimeter->setVisible(false);
        if (MessageOverlay* overlay = environment.messageOverlay()) overlay->clearNonMessageYArea();
    }
    return true;
}

void Menu::updateResultingAltimeterSetting() {
    SensorManager* sensors = environment.sensorManager();
    if (!sensors) return;
    gui::IGUICheckBox* automaticBox = asCheckBox(altimeterElement("cautoQnh"));
    bool automatic = automaticBox && automaticBox->isChecked();
    const bool pressure = sensors->getMostSuitablePressureData() != nullptr;
    if (automaticBox) automaticBox->setVisible(pressure);
    bool fallback = !automatic;
    bool showGnss = !automatic;
    if (!pressure) {
        if (automaticBox) automaticBox->setChecked(false);
        automatic = false;
        fallback = true;
        showGnss = false;
    }
    sensors->setForceAltimeterFallback(fallback);
    gui::IGUIElement* result = altimeterElement("tcurAlt");
    if (result) result->setVisible(automatic);
    for (const char* id : kManualControls) {
        if (gui::IGUIElement* element = altimeterElement(id)) element->setVisible(fallback);
    }
    if (gui::IGUICheckBox* gnss = asCheckBox(altimeterElement("cuseGNSS"))) {
        gnss->setVisible(showGnss);
        if (showGnss) sensors->setForceGNSSAltitude(gnss->isChecked());
    }
    if (!fallback && result) {
        const double q = sensors->getSeaLevelPressure();
        result->setText((L"=> resulting QNH/Altimeter setting: " + fixed(q, 0) + L" mbars, " +
                         fixed(q * kInHgPerHpa, 2) + L" Hg")
                            .c_str());
    }
}
