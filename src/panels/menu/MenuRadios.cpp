// The radio window: what the sensor box's receivers listen to (nothing, ADS-B
// on 1090 and 978 MHz, an ILS, a localizer) and the localizer frequency. The
// receivers' state lives in the box; the window reads it back when it opens
// and sends the chosen use whenever it closes.
#include "panels/menu/Menu.h"

#include "gui/widgets/GUI.h"
#include "panels/MessageOverlay.h"
#include "panels/PanelEnvironment.h"
#include "panels/Skin.h"
#include "panels/menu/MenuHost.h"
#include "sensors/manager/IRadioManager.h"
#include "sensors/manager/SensorManager.h"
#include "util/StringHelpers.h"
#include "util/mathUtils.h"

#include <IGUIButton.h>
#include <IGUIEditBox.h>
#include <IGUIEnvironment.h>
#include <IGUIListBox.h>
#include <IGUIWindow.h>

#include <cmath>
#include <vector>

using namespace irr;

namespace {

using Capability = IRadioManager::ReceiverCapability;

const wchar_t* const kUsages[] = {L"Off", L"ADS-B 1090 + 978 Mhz", L"ADS-B 1090 Mhz", L"ILS (LOC+GS)",
                                  L"ADS-B 1090 Mhz + LOC", L"LOC"};
const char* const kMessages[] = {
    "Turning off Radios ...\nThis may take a few seconds ...",
    "Switching to ADS-B 1090 + 978 Mhz ...\nThis may take a few seconds ...",
    "Switching to ADS-B 1090 Mhz ...\nThis may take a few seconds ...",
    "Switching to ILS (LOC+GS) ...\nThis may take a few seconds ...",
    "Switching to ADS-B 1090 Mhz + LOC ...\nThis may take a few seconds ...",
    "Switching to LOC ...\nThis may take a few seconds ...",
};
// The receivers each use needs.
const unsigned kNeeds[] = {1, 2, 1, 2, 2, 1};

const std::pair<const char*, long long> kSteps[] = {{"bp", 50000},    {"bpp", 100000},  {"bppp", 1000000},
                                                    {"bm", -50000},   {"bmm", -100000}, {"bmmm", -1000000}};

// The localizer band: a frequency outside it (a negative one among them) must
// never reach the box, which takes it as an unsigned number.
constexpr long long kLowestLocalizerHz = 108000000;
constexpr long long kHighestLocalizerHz = 117950000;

std::wstring megahertzText(double hz) { return roundToString<wchar_t>(hz / 1000000.0, 3); }

}  // namespace

void Menu::setUpRadioWindow() {
    if (gui::IGUIElement* edit = radioGUI->getElement("editFreq")) edit->setID(-2);
    if (auto* list = static_cast<gui::IGUIListBox*>(radioGUI->getElement("listUsage"))) {
        list->clear();
        for (const wchar_t* usage : kUsages) list->addItem(usage);
        list->setItemHeight(buttonHeight);
    }
    Skin* skin = environment.skin();
    if (gui::IGUIElement* ok = radioGUI->getElement("bok")) ok->setID(skin ? skin->getButtonStyle("confirmation") : -1);
}

void Menu::showRadioWindow() {
    auto* list = static_cast<gui::IGUIListBox*>(radioGUI->getElement("listUsage"));
    gui::IGUIElement* edit = radioGUI->getElement("editFreq");
    SensorManager* sensors = environment.sensorManager();
    IRadioManager* radios = sensors ? sensors->getActiveRadioManager() : nullptr;
    if (list && edit && radios) {
        const auto frequencyFrom = [edit, radios](unsigned i) {
            edit->setText(megahertzText(static_cast<double>(radios->getUsedFrequency(i))).c_str());
        };
        list->setSelected(0);
        const Capability c0 = radios->getUsedCapability(0);
        const unsigned n = radios->getRadioCount();
        const Capability c1 = n > 1 ? radios->getUsedCapability(1) : IRadioManager::OFF;
        if (n > 1 && c1 != IRadioManager::OFF) {
            if (c1 == IRadioManager::UAT_978) list->setSelected(1);
            if (c1 == IRadioManager::GLIDESLOPE) list->setSelected(3);
            if (c1 == IRadioManager::LOCALIZER) {
                list->setSelected(4);
                if (c0 != IRadioManager::LOCALIZER) frequencyFrom(1);
            }
            if (c0 == IRadioManager::LOCALIZER) frequencyFrom(0);
        } else if (c0 == IRadioManager::ADSB_1090) {
            list->setSelected(2);
        } else if (c0 == IRadioManager::LOCALIZER) {
            list->setSelected(5);
            frequencyFrom(0);
        }
    }
    hideGUIWindowsExcept(radio, radioRect);
}

void Menu::updateRadios() {
    SensorManager* sensors = environment.sensorManager();
    IRadioManager* radios = sensors ? sensors->getActiveRadioManager() : nullptr;
    gui::IGUIElement* edit = radioGUI->getElement("editFreq");
    auto* list = static_cast<gui::IGUIListBox*>(radioGUI->getElement("listUsage"));
    const long long f =
        std::llround(convertWStringTo<double>(edit ? std::wstring(edit->getText()) : std::wstring()) * 1000000.0);
    const int s = list ? list->getSelected() : -1;
    if (!radios || radios->getRadioCount() == 0) {
        host.showMessageBox(L"Error: No radio available.", 0.75f, 0.75f);
        return;
    }
    const unsigned n = radios->getRadioCount();
    if (s < 0 || s > 5 || n < kNeeds[s]) {
        host.showMessageBox(L"Error: Probably not enough radios available.", 0.75f, 0.75f);
        return;
    }
    const bool localizer = s == 3 || s == 4 || s == 5;
    const bool inBand = f >= kLowestLocalizerHz && f <= kHighestLocalizerHz;
    const unsigned long hz = inBand ? static_cast<unsigned long>(f) : 0;
    const unsigned long glideSlope = s == 3 && inBand ? static_cast<unsigned long>(getGlideSlopeFrequency(hz)) : 0;
    // A frequency the box cannot use is refused before anything is announced or sent.
    if (localizer && (!inBand || (s == 3 && glideSlope == 0))) {
        host.showMessageBox(L"Error: Invalid localizer frequency.", 0.75f, 0.75f);
        return;
    }
    if (MessageOverlay* overlay = environment.messageOverlay())
        overlay->setMessage(&radioMessageOwner, std::string(kMessages[s]), 1, 10000);

    std::vector<std::pair<Capability, unsigned long>> named;
    switch (s) {
        case 1: named = {{IRadioManager::ADSB_1090, 1090000000UL}, {IRadioManager::UAT_978, 978000000UL}}; break;
        case 2: named = {{IRadioManager::ADSB_1090, 1090000000UL}}; break;
        case 3: named = {{IRadioManager::LOCALIZER, hz}, {IRadioManager::GLIDESLOPE, glideSlope}}; break;
        case 4: named = {{IRadioManager::ADSB_1090, 1090000000UL}, {IRadioManager::LOCALIZER, hz}}; break;
        case 5: named = {{IRadioManager::LOCALIZER, hz}}; break;
        default: break;
    }
    // The rest of the receivers are switched off, at the entered frequency when it is a valid one.
    const unsigned long offHz = inBand ? hz : 0;
    for (unsigned i = 0; i < n; ++i) {
        if (i < named.size()) radios->setUsedReceiverCapability(i, named[i].first, named[i].second);
        else radios->setUsedReceiverCapability(i, IRadioManager::OFF, offHz);
    }
}

bool Menu::onRadioEvent(const SEvent& event) {
    if (event.EventType != EET_GUI_EVENT || event.GUIEvent.EventType != gui::EGET_BUTTON_CLICKED) return true;
    gui::IGUIElement* caller = event.GUIEvent.Caller;
    // Only compared, never asked: a queued event may name a button that is gone (a message box that closed itself).
    if (!caller || !radioGUI) return true;
    gui::IGUIElement* edit = radioGUI->getElement("editFreq");
    for (const auto& step : kSteps) {
        if (caller != radioGUI->getElement(step.first)) continue;
        const double megahertz = convertWStringTo<double>(edit ? std::wstring(edit->getText()) : std::wstring());
        const long long f = std::llround(megahertz * 1000000.0) + step.second;
        if (edit) edit->setText(megahertzText(static_cast<double>(f)).c_str());
        return false;
    }
    if (caller == radioGUI->getElement("butHelp")) {
        PanelEnvironment& env = environment;
        runGuarded([&env] { env.showManualPageAndWait("Radios.hti"); });
        return false;
    }
    if (caller == radioGUI->getElement("bok")) {
        updateRadios();
        radio->setVisible(false);
        return false;
    }
    return true;
}
