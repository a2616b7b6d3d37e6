#include "fusion/sensor/SensorSourceChooser.h"

#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUIStaticText.h>
#include <IGUIWindow.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "panels/PanelEnvironment.h"
#include "core/EventReceiver.h"
#include "gui/draw/EngineCompat.h"
#include "gui/draw/utilities.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/GUI.h"
#include "panels/ManualWindow.h"
#include "panels/PanelManager.h"
#include "panels/Skin.h"
#include "util/IniFile.h"
#include "util/timing.h"

const wchar_t* const SensorSourceChooser::missingSensorsText =
    L"Error: Your device does not have the required sensors for AHRS.";
const wchar_t* const SensorSourceChooser::preCalibratedGyroText =
    L"Warning: Your device does not allow access to RAW gyroscope data.\nTherefore the precalibrated gyroscope data "
    L"is going to be used.\nThis may decrease the attitude accuracy.";

namespace {

constexpr unsigned kPassPauseMs = 5;

const wchar_t* state(bool available) { return available ? L"   " : L"not"; }

// The report's lines as two columns, the names and what follows them: blanks
// cannot line the states up in a proportional font.
std::pair<std::wstring, std::wstring> reportColumns(const std::wstring& text) {
    std::wstring names, states;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        const std::wstring line = text.substr(start, end - start);
        const size_t colon = line.find(L':');
        const size_t cut = colon == std::wstring::npos ? line.size() : colon + 1;
        const size_t state = std::min(line.size(), line.find_first_not_of(L' ', cut));
        if (start > 0) names += L"\n", states += L"\n";
        names += line.substr(0, cut);
        states += line.substr(state);
        start = end + 1;
    }
    return {names, states};
}

void showBox(irr::IrrlichtDevice* device, const wchar_t* text, float factor) {
    new CMBox(device, text, factor, factor, L"OK", nullptr, -1, -1, true, irr::gui::EGUIA_UPPERLEFT,
              irr::gui::EGUIA_UPPERLEFT);
}

}  // namespace

SensorSourceReport sensorSourceReport(const InternalSensorSet& found, bool rawGyro) {
    SensorSourceReport report;
    report.allAvailable = found.gyro && found.acc && found.mag && found.gps;
    std::wstring& t = report.text;
    if (!found.gyro || rawGyro) t += L"Raw ";
    const std::pair<const wchar_t*, bool> lines[] = {{L"Gyroscope:     ", found.gyro},
                                                     {L"Raw Accelerometer: ", found.acc},
                                                     {L"Raw Magnetometer:  ", found.mag},
                                                     {L"GPS / GNSS:    ", found.gps}};
    for (const auto& line : lines) {
        if (&line != lines) t += L"\n";
        t += line.first;
        t += state(line.second);
        t += L" available";
    }
    report.colour = report.allAvailable ? irr::video::SColor(255, 0, 255, 0) : irr::video::SColor(255, 255, 0, 0);
    return report;
}

SensorSourceChooser::Choice SensorSourceChooser::run(PanelEnvironment* app, const InternalSensorSet& found, bool rawGyro,
                                                     const Actions& actions) {
    irr::IrrlichtDevice* device = app ? app->getIrrlichtDevice() : nullptr;
    if (!device) return NO_CHOICE;
    irr::gui::IGUIEnvironment* environment = device->getGUIEnvironment();
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    const irr::core::dimension2du screen = driver->getScreenSize();
    const int width = static_cast<int>(screen.Width);
    const int height = static_cast<int>(screen.Height);

    irr::gui::IGUIWindow* backdrop =
        environment->addWindow(irr::core::recti(0, 0, width, height), false, nullptr, nullptr, -1);
    backdrop->getCloseButton()->setVisible(false);
    backdrop->setDrawTitlebar(false);
    backdrop->setDraggable(false);

    IniFile layout;
    readIniWithAssetSupport(device->getFileSystem(), app->getPath("media/GUI/sensorchoose.gui"), layout);
    irr::gui::IGUIWindow* window =
        addWindowForRatio(environment, &layout, irr::core::recti(5, 5, width - 5, height - 5), false, backdrop, -1);
    window->getCloseButton()->setVisible(false);
    window->setDrawTitlebar(false);
    window->setDraggable(false);
    const irr::core::recti placed = window->getRelativePosition();
    const irr::core::dimension2di size = placed.getSize();
    auto gui = std::make_unique<GUI>(environment, &layout,
                                     irr::core::recti(10, 10, size.Width - 20, size.Height - 20), window, false);

    irr::gui::IGUIElement* veltrin = gui->getElement("butVeltrin");
    auto* internal = dynamic_cast<irr::gui::IGUIButton*>(gui->getElement("butInternal"));
    irr::gui::IGUIElement* gpsOnly = gui->getElement("butGPS");
    if (!internal || !gpsOnly) {
        // Without its layout the screen would have no way out: the pilot
        // keeps the cockpit, the sensor stays without a source.
        if (actions.log) actions.log("The source chooser's layout is missing or incomplete: no choice is offered.");
        gui.reset();
        window->remove();
        backdrop->remove();
        return NO_CHOICE;
    }
    irr::gui::IGUIElement* help = gui->getElement("butHelp");
    irr::gui::IGUIElement* wifi = gui->getElement("wifi");
    irr::gui::IGUIElement* shop = gui->getElement("bbuy");
    // The skin draws a button by the style number held in its id.
    if (Skin* skin = app->skin()) {
        const int confirmation = skin->getButtonStyle(std::string("confirmation"));
        for (irr::gui::IGUIElement* e : {veltrin, static_cast<irr::gui::IGUIElement*>(internal), gpsOnly})
            if (e) e->setID(confirmation);
    }

    const SensorSourceReport report = sensorSourceReport(found, rawGyro);
    if (auto* result = dynamic_cast<irr::gui::IGUIStaticText*>(gui->getElement("testResult"))) {
        const std::pair<std::wstring, std::wstring> columns = reportColumns(report.text);
        result->setText(columns.first.c_str());
        result->setOverrideColor(report.colour);
        result->enableOverrideColor(true);
        // The states in a column of their own, two blanks right of the widest name.
        irr::gui::IGUIFont* font = result->getActiveFont();
        irr::core::recti place = result->getRelativePosition();
        const int nameWidth = font ? static_cast<int>(font->getDimension(columns.first.c_str()).Width +
                                                      font->getDimension(L"  ").Width)
                                   : place.getWidth() / 2;
        place.UpperLeftCorner.X = std::min(place.LowerRightCorner.X, place.UpperLeftCorner.X + nameWidth);
        irr::gui::IGUIStaticText* states =
            environment->addStaticText(columns.second.c_str(), place, false, result->isWordWrapEnabled(),
                                       result->getParent(), -1);
        states->setOverrideFont(font);  // the names' font, so the rows line up
        states->setTextAlignment(irr::gui::EGUIA_UPPERLEFT, irr::gui::EGUIA_CENTER);
        states->setOverrideColor(report.colour);
        states->enableOverrideColor(true);
    }

    EventReceiver* events = app->eventReceiver();
    irr::gui::IGUIButton* previousBack = events ? events->getBackButton() : nullptr;
    Choice choice = NO_CHOICE;
    bool open = true;
    while (open && device->run() && !app->shallExit()) {
        window->setRelativePosition(placed);
        // A release of the back key clears the registration: it is made again every pass.
        if (events) events->setBackButton(internal);
        PanelManager* panels = app->panelManager();
        while (events && events->isEventAvailable()) {
            const irr::SEvent event = events->popEvent();
            if (panels) panels->processEvent(event);
            if (event.EventType != irr::EET_GUI_EVENT) continue;
            gui->Update(event.GUIEvent);
            // After a choice the rest of the queue still reaches the shell,
            // but no second source is chosen.
            if (event.GUIEvent.EventType != irr::gui::EGET_BUTTON_CLICKED || !open) continue;
            irr::gui::IGUIElement* caller = event.GUIEvent.Caller;
            if (!caller) continue;
            if (caller == internal) {
                if (!report.allAvailable) {
                    showBox(device, missingSensorsText, 0.5f);
                } else {
                    if (!rawGyro) showBox(device, preCalibratedGyroText, 0.75f);
                    choice = INTERNAL_AHRS;
                    open = false;
                }
            } else if (caller == gpsOnly) {
                choice = GPS_ONLY;
                open = false;
            } else if (caller == veltrin) {
                if (actions.connectVeltrin && actions.connectVeltrin()) {
                    choice = VELTRIN;
                    open = false;
                }
            } else if (caller == help) {
                if (panels) {
                    panels->getManual().showPage("Accuracy.hti");
                    panels->blockForManualExit();
                }
            } else if (caller == wifi) {
                if (actions.openWifiSettings) actions.openWifiSettings();
            } else if (caller == shop) {
                if (actions.openShopPage) actions.openShopPage();
            }
        }
        const int screenChange = app->yieldAndUpdate();
        // The layout was made for the old screen: the next Update builds it anew.
        if (screenChange == 1) break;
        if (!open || screenChange == 2) continue;
        beginSceneClearColorAndDepth(driver, irr::video::SColor(255, 128, 128, 128));
        environment->drawAll();
        driver->endScene();
        delay(kPassPauseMs);
    }

    if (events && events->getBackButton() == internal) events->setBackButton(previousBack);
    gui.reset();
    window->remove();
    backdrop->remove();
    showState(device, L"Please wait...");
    return choice;
}
