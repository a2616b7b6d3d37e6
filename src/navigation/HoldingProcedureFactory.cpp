#include "navigation/HoldingProcedureFactory.h"

#include <irrlicht/irrlicht.h>

#include "chart/elements/IChartElement.h"
#include "chart/store/IChart.h"
#include "gui/widgets/DialogLoop.h"
#include "gui/widgets/EditType.h"
#include "gui/widgets/ICommonAppContext.h"
#include "navigation/HoldingProcedure.h"
#include "navigation/IProcedureManagerHost.h"
#include "sensors/Heading_Data.h"
#include "sensors/Position_Data.h"
#include "sensors/manager/SensorManager.h"
#include "util/StringHelpers.h"
#include "util/mathUtils.h"
#include "util/units.h"

#include <cmath>

using namespace irr;

const wchar_t* const HoldingProcedureFactory::kNoPositionText =
    L"The present position is not known yet. A holding here can be set up once the position sensor has a fix.";

namespace {

// The turn diameter at 120 kt and a standard-rate turn (3 degrees per second), metres.
constexpr double kStandardTurnDiameter = 2358.0396365416254;
// Radians per second of a standard-rate turn, as the diameter above uses it.
constexpr double kStandardRate = 0.052359877566666664;
const int kNoStyle = -1;

// The pilot's number at the start of the text; 0 when it does not start with one.
double leadingNumber(const wchar_t* text) { return convertWStringTo<double>(text ? text : L""); }

} // namespace

HoldingProcedureFactory::HoldingProcedureFactory(IProcedureManagerHost* host) : GeneralProcedureFactory(host) {
    buildDialog();
}

HoldingProcedureFactory::~HoldingProcedureFactory() { removeDialog(); }

void HoldingProcedureFactory::removeDialog() {
    if (window) window->remove();
    window = nullptr;
    courseLabel = legLabel = nullptr;
    courseBox = legBox = nullptr;
    rightBox = leftBox = nullptr;
    backButton = helpButton = insertButton = addButton = nullptr;
}

void HoldingProcedureFactory::buildDialog() {
    ICommonAppContext* app = host ? host->getAppContext() : nullptr;
    if (!environment || !app) return;
    const int W = screenWidth, H = screenHeight;
    const int d = app->getRecommendedButtonHeight();
    const int top = H / 2 - (3 * d + 10) / 2;
    window = addDialogWindow();

    auto label = [&](const wchar_t* text, const core::recti& r) {
        gui::IGUIStaticText* t = environment->addStaticText(text, r, false, false, window, -1, false);
        t->setTextAlignment(gui::EGUIA_LOWERRIGHT, gui::EGUIA_CENTER);
        return t;
    };
    auto edit = [&](EditType type, const core::recti& r) {
        return environment->addEditBox(L"", r, true, window, type);
    };
    auto button = [&](const wchar_t* text, int style, const core::recti& r) {
        return environment->addButton(r, window, style, text);
    };
    const int boxLeft = W / 4 + W / 4 + 5, boxRight = W / 4 + W / 2 - 5;
    courseLabel = label(L"Holding Course [°]: ", core::recti(W / 8, top, 2 * (W / 4) - 5, top + d));
    courseBox = edit(INT_EDIT, core::recti(boxLeft, top, boxRight, top + d));
    legLabel = label(L"Leg Length [NM]: ", core::recti(W / 8, top + d + 5, W / 4 + W / 4 - 5, top + 2 * d + 5));
    legBox = edit(DOUBLE_EDIT, core::recti(boxLeft, top + d + 5, boxRight, top + 2 * d + 5));
    rightBox = environment->addCheckBox(
        false, core::recti(W / 4, top + 2 * d + 10, W / 4 + W / 4 - 5, top + 3 * d + 10), window, -1, L"Right Turns");
    leftBox = environment->addCheckBox(
        false, core::recti(boxLeft, top + 2 * d + 10, W / 4 - 5 + W / 2, top + 3 * d + 10), window, -1, L"Left Turns");
    const core::recti row(0, H - 10 - d, 0, H - 10);
    auto across = [&](int x0, int x1) { return core::recti(x0, row.UpperLeftCorner.Y, x1, row.LowerRightCorner.Y); };
    backButton = button(L"Back", host->getButtonStyle("cancellation"), across(10, 2 * W / 9 + W / 36));
    helpButton = button(L"Help", kNoStyle, across(W / 3 - W / 36, W / 36 + 4 * W / 9));
    insertButton = button(L"Insert", host->getButtonStyle("confirmation"),
                          across(5 * W / 9 - W / 36, W / 36 + 6 * W / 9));
    addButton = button(L"Add Directly", host->getButtonStyle("confirmation"), across(7 * W / 9 - W / 36, W - 10));
}

void HoldingProcedureFactory::OnScreenChanged() {
    GeneralProcedureFactory::OnScreenChanged();
    removeDialog();
    buildDialog();
}

std::list<IndicatedProcedure> HoldingProcedureFactory::getPossibleProcedures(IChartElement* element, int elementIndex) {
    if (!areProceduresPossible(element)) return {};
    IndicatedProcedure offer = offerFor(elementIndex, "Holding");
    offer.parameters["cpos"] = element ? "0" : "1";
    return {offer};
}

// Also at the present position (no element).
bool HoldingProcedureFactory::areProceduresPossible(IChartElement* element) { return !element || isNavaid(element); }

IProcedure* HoldingProcedureFactory::Create() {
    if (atPresentPosition) {
        const ChartPosition here{presentLongitude, presentLatitude};
        auto* holding = new HoldingProcedure(here, course, legLength, rightTurns, this);
        holding->locationType = IProcedure::kNoLocation;
        holding->locationPosition = here;
        return holding;
    }
    return new HoldingProcedure(host ? host->getChart() : nullptr, elementIndex, course, legLength, rightTurns, this);
}

IProcedure* HoldingProcedureFactory::CreateFromIni(IChart* chart, IniFile* ini, std::string section,
                                                   unsigned int index) {
    return new HoldingProcedure(chart, ini, section, index, this);
}

core::rect<int> HoldingProcedureFactory::getAttitudeRect() const {
    const int W = screenWidth;
    return core::rect<int>(W - W / 6 - 5, 10, W - 5, W / 6 + 10);
}

core::rect<int> HoldingProcedureFactory::getCompassRect() const {
    const int W = screenWidth;
    return core::rect<int>(W - W / 3 - 5, 10, W - W / 6 - 5, W / 6 + 10);
}

double HoldingProcedureFactory::proposedCourse(IChartElement* element, bool havePosition) {
    if (havePosition && element) {
        const ChartPosition here{presentLongitude, presentLatitude};
        const double distance = calcDistance2(here, element->getPosition());
        int vno = -1;
        const double diameter = host->getCurrentAircraftVno(vno) && vno >= 0
                                    ? vno * kMetresPerSecondPerKnot * 2.0 / kStandardRate
                                    : kStandardTurnDiameter;
        // Too close to turn onto the bearing: the holding starts along the present heading.
        if (diameter <= distance) return calcBearing2(here, element->getPosition());
    }
    SensorManager* sensors = host->getSensorManager();
    ISensor* sensor = sensors ? sensors->getDefaultSensor(ISensorData::HEADING) : nullptr;
    if (auto* heading = sensor ? dynamic_cast<Heading_Data*>(sensor->getData(ISensorData::HEADING)) : nullptr)
        return heading->value;
    return 0.0;
}

int HoldingProcedureFactory::onEvent(const SEvent& event, IChartElement* element, int offerIndex) {
    if (event.EventType != EET_GUI_EVENT) return 0;
    gui::IGUIElement* caller = event.GUIEvent.Caller;
    if (event.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED) {
        if (caller == backButton) return 1;
        if (caller == helpButton) {
            host->showHelpPage("Holdings.hti");
            return 0;
        }
        if (caller == addButton || caller == insertButton) {
            course = leadingNumber(courseBox->getText());
            legLength = leadingNumber(legBox->getText());
            rightTurns = rightBox->isChecked();
            elementIndex = offerIndex;
            atPresentPosition = element == nullptr;
            return caller == addButton ? 2 : 3;
        }
    } else if (event.GUIEvent.EventType == gui::EGET_CHECKBOX_CHANGED && (caller == rightBox || caller == leftBox)) {
        // A pair of radio buttons: the one tapped is ticked.
        rightBox->setChecked(caller == rightBox);
        leftBox->setChecked(!rightBox->isChecked());
        rightTurns = rightBox->isChecked();
    }
    return 0;
}

int HoldingProcedureFactory::setup(IndicatedProcedure& offer, IChartElement* element) {
    const auto cpos = offer.parameters.find("cpos");
    if (cpos != offer.parameters.end() && cpos->second == "1") element = nullptr;
    setGeneralStandardValues();
    course = 0.0;

    SensorManager* sensors = host ? host->getSensorManager() : nullptr;
    ISensor* sensor = sensors ? sensors->getDefaultSensor(ISensorData::POSITION) : nullptr;
    auto* position = sensor ? dynamic_cast<Position_Data*>(sensor->getData(ISensorData::POSITION)) : nullptr;
    if (position) {
        presentLongitude = position->longitude;
        presentLatitude = position->latitude;
        presentPositionKnown = true;
    }
    if (!window) return 0;
    if (!element && !presentPositionKnown) {
        // Without any position there is no fix to hold at.
        host->showMessageBox(kNoPositionText, 0.75f, 0.75f);
        return 0;
    }
    course = proposedCourse(element, position != nullptr);
    courseBox->setText(std::to_wstring(static_cast<long long>(std::trunc(course))).c_str());
    int altitudeFeet = 0;
    fillAltAndPos(presentLatitude, presentLongitude, altitudeFeet);
    legLength = 2.0;
    legBox->setText(L"2");
    rightTurns = true;
    rightBox->setChecked(true);
    leftBox->setChecked(false);

    host->setAttitudeOverlay(true, getAttitudeRect());
    host->setCompassOverlay(true, getCompassRect());
    return runSetupDialog(window, backButton,
                          [&](const SEvent& event) { return onEvent(event, element, offer.elementIndex); });
}
