#include "navigation/InterceptProcedureFactory.h"

#include <irrlicht/irrlicht.h>

#include "chart/elements/AirwayElement.h"
#include "chart/elements/IChartElement.h"
#include "chart/store/IChart.h"
#include "gui/draw/utilities.h"
#include "gui/widgets/DialogLoop.h"
#include "gui/widgets/GUI.h"
#include "gui/widgets/ICommonAppContext.h"
#include "navigation/InterceptAirways.h"
#include "navigation/InterceptProcedure.h"
#include "navigation/IProcedureManagerHost.h"
#include "sensors/Position_Data.h"
#include "sensors/manager/SensorManager.h"
#include "util/IniFile.h"
#include "util/StringHelpers.h"
#include "util/mathUtils.h"

#include <algorithm>
#include <cmath>

using namespace irr;

const wchar_t* const InterceptProcedureFactory::kNoAirwayText = L"You need to specify an airway.";
const wchar_t* const InterceptProcedureFactory::kAngleText = L"The interception course offset must be >= 25°.";
const char* const InterceptProcedureFactory::kIds[19] = {
    "tintercept", "cairway", "tconnawy", "lbox",    "cawyto", "cawyfrom", "tawyintoff",
    "eawyintoff", "cradial", "tradial",  "eradial", "cradto", "cradfrom", "tradintoff",
    "eradintoff", "back",    "help",     "next",    "binsert"};

namespace {

const char* const kAirwayIds[] = {"tconnawy", "lbox", "cawyto", "cawyfrom", "tawyintoff", "eawyintoff"};
const char* const kRadialIds[] = {"tradial", "eradial", "cradto", "cradfrom", "tradintoff", "eradintoff"};
// Half the search box: 20 NM of latitude, in degrees, and of longitude at the equator, in metres.
constexpr double kHalfHeight = 0.3331086817884572;
constexpr double kHalfWidthMetres = 74080.0 * 0.5;
constexpr double kMetresPerDegree = 111194.940345393;
constexpr double kPolarHalfWidth = 190.85733515763965;
// An airway end this close (metres) to the element is the end at the element.
constexpr double kAtElementMetres = 100.0;

} // namespace

InterceptProcedureFactory::InterceptProcedureFactory(IProcedureManagerHost* host) : GeneralProcedureFactory(host) {
    buildDialog();
}

InterceptProcedureFactory::~InterceptProcedureFactory() { removeDialog(); }

void InterceptProcedureFactory::removeDialog() {
    layout.reset();
    if (window) window->remove();
    window = nullptr;
    listBox = nullptr;
}

gui::IGUIElement* InterceptProcedureFactory::getElement(const std::string& id) const {
    return layout ? layout->getElement(id) : nullptr;
}

void InterceptProcedureFactory::buildDialog() {
    ICommonAppContext* app = host ? host->getAppContext() : nullptr;
    if (!environment || !app || !app->getIrrlichtDevice()) return;
    IniFile description;
    std::string file;
    const bool read = readDialogLayout("intercept", description, file);
    // Without its layout the dialog cannot be shown: it is left out, and set-up answers 0.
    auto refuse = [&](const std::string& what) {
        host->writeLog(std::string("Intercept dialog: ") + file + " " + what + "\n");
        removeDialog();
    };
    if (!read) return refuse("is missing or has no elements");

    window = addDialogWindow();
    layout = std::make_unique<GUI>(environment, &description, core::recti(core::vector2di(0, 0), screenRect.getSize()),
                                   window, false);
    for (const char* id : kIds)
        if (!getElement(id)) return refuse(std::string("has no element \"") + id + "\"");
    for (const char* id : {"attPort", "compPort"})
        if (layout->getAllSpecialRectangles().count(id) == 0)
            return refuse(std::string("has no rectangle \"") + id + "\"");
    listBox = dynamic_cast<gui::IGUIListBox*>(getElement("lbox"));
    if (!listBox) return refuse("has no list box \"lbox\"");
    for (const char* id : {"cairway", "cawyto", "cawyfrom", "cradial", "cradto", "cradfrom"})
        if (getElement(id)->getType() != gui::EGUIET_CHECK_BOX)
            return refuse(std::string("has no check box \"") + id + "\"");
    attitudeRect = layout->getSpecialRectangle("attPort");
    compassRect = layout->getSpecialRectangle("compPort");

    getElement("back")->setID(host->getButtonStyle("cancellation"));
    getElement("next")->setID(host->getButtonStyle("confirmation"));
    getElement("binsert")->setID(host->getButtonStyle("confirmation"));
    const int backHeight = getElement("back")->getAbsolutePosition().getHeight();
    listBox->setItemHeight(std::max(backHeight, app->getRecommendedButtonHeight()));
    setDefaults();
    updateGuiVisibility();
}

void InterceptProcedureFactory::OnScreenChanged() {
    GeneralProcedureFactory::OnScreenChanged();
    removeDialog();
    buildDialog();
}

bool InterceptProcedureFactory::isTicked(const char* id) const {
    auto* box = static_cast<gui::IGUICheckBox*>(getElement(id));
    return box && box->isChecked();
}

void InterceptProcedureFactory::tick(const char* id, bool ticked) {
    if (auto* box = static_cast<gui::IGUICheckBox*>(getElement(id))) box->setChecked(ticked);
}

std::wstring InterceptProcedureFactory::textOf(const char* id) const {
    gui::IGUIElement* e = getElement(id);
    return e && e->getText() ? e->getText() : L"";
}

void InterceptProcedureFactory::setDefaults() {
    elementIndex = 0;
    courseToElement = 0.0;
    interceptOffset = 45.0;
    to = true;
    connectedAirways.clear();
    connectedAirwayIndices.clear();
    if (!listBox) return;
    listBox->clear();
    tick("cairway", true);
    tick("cradial", false);
    tick("cawyto", true);
    tick("cawyfrom", false);
    tick("cradto", true);
    tick("cradfrom", false);
    getElement("eawyintoff")->setText(L"45");
    getElement("eradial")->setText(L"0");
    getElement("eradintoff")->setText(L"45");
}

void InterceptProcedureFactory::updateGuiVisibility() {
    if (!listBox) return;
    const bool airway = isTicked("cairway"), radial = isTicked("cradial");
    for (const char* id : kAirwayIds) getElement(id)->setVisible(airway);
    for (const char* id : kRadialIds) getElement(id)->setVisible(radial);
}

std::list<IndicatedProcedure> InterceptProcedureFactory::getPossibleProcedures(IChartElement* element,
                                                                               int elementIndex) {
    if (!areProceduresPossible(element)) return {};
    return {offerFor(elementIndex, "Intercept Airway/Radial")};
}

bool InterceptProcedureFactory::areProceduresPossible(IChartElement* element) { return isNavaid(element); }

IProcedure* InterceptProcedureFactory::Create() {
    return new InterceptProcedure(host ? host->getChart() : nullptr, elementIndex, courseToElement, interceptOffset, to,
                                  this);
}

IProcedure* InterceptProcedureFactory::CreateFromIni(IChart* chart, IniFile* ini, std::string section,
                                                     unsigned int index) {
    return new InterceptProcedure(chart, ini, section, index, this);
}

void InterceptProcedureFactory::listConnectedAirways(const ChartPosition& reference, bool haveElement) {
    IChart* chart = host->getChart();
    if (!chart) return;
    const double lon = reference.longitude, lat = reference.latitude;
    const double g = lat < -89.9 || lat > 89.9
                         ? kPolarHalfWidth
                         : kHalfWidthMetres / std::cos(lat * 3.14159265358979323846 / 180.0) / kMetresPerDegree;
    std::list<int> found;
    for (int leaf : chart->getOverlappingLeafes({Angle0to360(lon - g), Angle0to360(lat + kHalfHeight)},
                                                {Angle180(lon + g), lat - kHalfHeight}))
        if (IArea* area = chart->getArea(leaf)) appendAirwaysInVicinity(chart, area, reference, found);
    for (int index : found) {
        auto* segment = dynamic_cast<AirwayElement*>(chart->getChartElement(index));
        if (!segment) continue;
        // The course leading away from the element.
        double course = -1.0;
        if (haveElement)
            course = calcDistance2(segment->start, reference) < kAtElementMetres
                         ? calcBearing2(segment->start, segment->end)
                         : calcBearing2(segment->end, segment->start);
        connectedAirways[segment->name + " (Course " + std::to_string(static_cast<long long>(std::round(course))) +
                         ")"] = index;
    }
    for (const auto& entry : connectedAirways) {
        listBox->addItem(convertUtf8ToWString(entry.first).c_str());
        connectedAirwayIndices.push_back(entry.second);
    }
    if (listBox->getItemCount() > 0) listBox->setSelected(0);
}

bool InterceptProcedureFactory::confirm(const ChartPosition& reference) {
    if (isTicked("cairway")) {
        const int selected = listBox->getSelected();
        if (selected < 0 || selected >= static_cast<int>(connectedAirwayIndices.size())) {
            host->showMessageBox(kNoAirwayText, 0.75f, 0.75f);
            return false;
        }
        IChart* chart = host->getChart();
        auto* segment = chart ? dynamic_cast<AirwayElement*>(chart->getChartElement(connectedAirwayIndices[selected]))
                              : nullptr;
        if (!segment) {
            host->writeLog("Error: Airway not found.\n");
            return false;
        }
        // Along the segment toward its end at the element.
        courseToElement = calcDistance2(segment->start, reference) < calcDistance2(segment->end, reference)
                              ? calcBearing2(segment->end, segment->start)
                              : calcBearing2(segment->start, segment->end);
        interceptOffset = convertWStringTo<double>(textOf("eawyintoff"));
        if (!(interceptOffset >= InterceptProcedure::kLeastInterceptOffset)) {
            host->showMessageBox(kAngleText, 0.75f, 0.75f);
            return false;
        }
        to = isTicked("cawyto");
        return true;
    }
    courseToElement = Angle0to360(convertWStringTo<double>(textOf("eradial")) + 180.0);
    interceptOffset = convertWStringTo<double>(textOf("eradintoff"));
    if (!(interceptOffset >= InterceptProcedure::kLeastInterceptOffset)) {
        host->showMessageBox(kAngleText, 0.75f, 0.75f);
        return false;
    }
    to = isTicked("cradto");
    return true;
}

int InterceptProcedureFactory::onEvent(const SEvent& event, const ChartPosition& reference) {
    if (event.EventType != EET_GUI_EVENT) return 0;
    gui::IGUIElement* caller = event.GUIEvent.Caller;
    if (event.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED) {
        if (caller == getElement("back")) return 1;
        if (caller == getElement("help")) {
            host->showHelpPage("Intercept.hti");
            return 0;
        }
        if (caller == getElement("next") || caller == getElement("binsert"))
            return confirm(reference) ? (caller == getElement("next") ? 2 : 3) : 0;
        return 0;
    }
    if (event.GUIEvent.EventType != gui::EGET_CHECKBOX_CHANGED) return 0;
    // Three pairs of exclusive options: the one tapped is ticked.
    static const char* const pairs[][2] = {{"cairway", "cradial"}, {"cawyto", "cawyfrom"}, {"cradto", "cradfrom"}};
    for (size_t p = 0; p < 3; ++p) {
        for (int side = 0; side < 2; ++side) {
            if (caller != getElement(pairs[p][side])) continue;
            tick(pairs[p][side], true);
            tick(pairs[p][1 - side], false);
            if (p == 0) updateGuiVisibility();
            return 0;
        }
    }
    return 0;
}

int InterceptProcedureFactory::setup(IndicatedProcedure& offer, IChartElement*) {
    if (!window) return 0;
    host->setAttitudeOverlay(true, attitudeRect);
    host->setCompassOverlay(true, compassRect);
    setDefaults();
    setGeneralStandardValues();
    elementIndex = offer.elementIndex;
    updateGuiVisibility();

    ChartPosition reference{0.0, 0.0};
    SensorManager* sensors = host->getSensorManager();
    ISensor* sensor = sensors ? sensors->getDefaultSensor(ISensorData::POSITION) : nullptr;
    if (auto* position = sensor ? dynamic_cast<Position_Data*>(sensor->getData(ISensorData::POSITION)) : nullptr)
        reference = {position->longitude, position->latitude};
    IChart* chart = host->getChart();
    IChartElement* element = chart ? chart->getChartElement(elementIndex) : nullptr;
    if (element) reference = element->getPosition();
    listConnectedAirways(reference, element != nullptr);

    return runSetupDialog(window, static_cast<gui::IGUIButton*>(getElement("back")),
                          [&](const SEvent& event) { return onEvent(event, reference); });
}
