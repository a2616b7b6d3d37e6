#include "navigation/ApproachProcedureFactory.h"

#include <irrlicht/irrlicht.h>

#include "chart/elements/AirportElement.h"
#include "chart/elements/RunwayThresholds.h"
#include "chart/store/IChart.h"
#include "gui/draw/EngineCompat.h"
#include "gui/draw/LoadTextureFile.h"
#include "gui/widgets/GUI.h"
#include "gui/widgets/ICommonAppContext.h"
#include "gui/widgets/NumberEditBox.h"
#include "navigation/FinalApproach.h"
#include "navigation/IProcedureManagerHost.h"
#include "navigation/TrafficPatternApproach.h"
#include "util/IniFile.h"
#include "util/StringHelpers.h"
#include "util/units.h"

#include <algorithm>
#include <cmath>

using namespace irr;

const wchar_t* const ApproachProcedureFactory::kUnknownElevationText = L"Error: Unknown elevation.";
const wchar_t* const ApproachProcedureFactory::kPatternAltitudeText =
    L"The altitude of a traffic pattern's fix must be above the airport elevation.";
const char* const ApproachProcedureFactory::kIds[10] = {"tprofiles", "lprofiles", "bback", "bhelp",  "bnext",
                                                        "binsert",   "tdetailed", "tfinal", "talt", "tdescentrate"};
const char* const ApproachProcedureFactory::kRectangles[4] = {"scompass", "sattitude", "saltitude", "sfinal"};

namespace {

// The boxes' limits and steps, and their values on a new screen.
constexpr int kDistanceMin = 0, kDistanceMax = 50, kDistanceLarge = 5, kDistanceSmall = 1, kDistanceStart = 10;
constexpr int kAltitudeMin = -2000, kAltitudeMax = 30000, kAltitudeLarge = 1000, kAltitudeSmall = 100,
              kAltitudeStart = 5000;
constexpr int kProposedRate = 500; // ft/NM
// Fix distances (NM) used for a distance of 0, and the share of the rate that
// floors the fix altitude; fixed, they do not follow the distance.
constexpr double kFinalLeastDistance = 0.1, kPatternLeastDistance = 0.5;
constexpr double kFinalRateShare = 0.1, kPatternRateShare = 0.5;
// The pattern altitude above the airport, feet.
constexpr int kPatternHeight = 1000;

// The choice of the dialog as one fix before the threshold: at least `least` NM,
// at least the altitude the rate gives over `floorShare` NM.
FinalApproachFix fixOf(ApproachProcedureFactory* f, double least, double floorShare) {
    const int D = f->getDistance(), A = f->getAltitude(), E = f->elevationFeet();
    const double distance = D > 0 ? D : least;
    const double altitude = std::max(f->descentRate * floorShare + E, static_cast<double>(A)) * kMetresPerFoot;
    return FinalApproachFix::relative(distance, f->appRunway.direction, altitude);
}

} // namespace

void AApproachProfile::setGUI(ApproachProcedureFactory* factory) {
    const int D = static_cast<int>(distance);
    factory->setDistance(D);
    factory->descentRate = kProposedRate;
    const int sum = D * kProposedRate + factory->elevationFeet();
    factory->setAltitude(100 * ApproachProcedureFactory::roundHalfAway(sum / 100.0));
    factory->updateDescentRate();
}

LongFinal::LongFinal(unsigned int distance)
    : AApproachProfile(distance), label(std::to_wstring(distance) + L"NM Final") {}

IApproach* LongFinal::create(ApproachProcedureFactory* factory) {
    if (!factory->haveRunway || !factory->findAirport()) return nullptr;
    return new FinalApproach(factory->host, factory->appRunway, fixOf(factory, kFinalLeastDistance, kFinalRateShare),
                             IApproach::RELATIVE, factory);
}

TrafficPattern::TrafficPattern(unsigned int distance, std::wstring label, bool leftTraffic)
    : AApproachProfile(distance), label(std::move(label)), leftTraffic(leftTraffic) {}

IApproach* TrafficPattern::create(ApproachProcedureFactory* factory) {
    if (!factory->haveRunway || !factory->findAirport()) return nullptr;
    const double patternAltitude = (factory->elevationFeet() + kPatternHeight) * kMetresPerFoot;
    return new TrafficPatternApproach(factory->host, factory->appRunway, fixOf(factory, kPatternLeastDistance, kPatternRateShare),
                                      IApproach::RELATIVE, leftTraffic, patternAltitude, factory);
}

ApproachProcedureFactory::ApproachProcedureFactory(IProcedureManagerHost* host) : GeneralProcedureFactory(host) {
    profiles.emplace_back(new LongFinal(10));
    profiles.emplace_back(new LongFinal(5));
    profiles.emplace_back(new TrafficPattern(1, L"Left Traffic Pattern", true));
    profiles.emplace_back(new TrafficPattern(1, L"Right Traffic Pattern", false));
    initScreenRelated();
    if (driver && host) {
        arrowTexture = loadTextureFile(driver, host->getPath("media/runArrow.png").c_str());
        aircraftTexture = loadTextureFile(driver, host->getPath("media/plane.png").c_str());
    }
}

ApproachProcedureFactory::~ApproachProcedureFactory() { removeDialog(); }

void ApproachProcedureFactory::removeDialog() {
    gui.reset();
    if (distanceBox) distanceBox->remove();
    if (altitudeBox) altitudeBox->remove();
    if (window) window->remove();
    window = nullptr;
    profileList = nullptr;
    distanceBox = altitudeBox = nullptr;
}

gui::IGUIElement* ApproachProcedureFactory::getElement(const std::string& id) const {
    return gui ? gui->getElement(id) : nullptr;
}

core::rect<int> ApproachProcedureFactory::getSpecialRectangle(const std::string& id) const {
    return gui ? gui->getSpecialRectangle(id) : core::rect<int>();
}

void ApproachProcedureFactory::initScreenRelated() {
    ICommonAppContext* app = host ? host->getAppContext() : nullptr;
    if (!environment || !app || !app->getIrrlichtDevice()) return;
    IniFile description;
    std::string file;
    const bool read = readDialogLayout("approach", description, file);
    // Without its layout the dialog cannot be shown: it is left out, and set-up answers 0.
    auto refuse = [&](const std::string& what) {
        host->writeLog(std::string("Approach dialog: ") + file + " " + what + "\n");
        removeDialog();
    };
    if (!read) return refuse("is missing or has no elements");

    window = addDialogWindow();
    gui = std::make_unique<GUI>(environment, &description, core::recti(core::vector2di(0, 0), screenRect.getSize()),
                                window, true);
    for (const char* id : kIds)
        if (!getElement(id)) return refuse(std::string("has no element \"") + id + "\"");
    for (const char* id : kRectangles)
        if (gui->getAllSpecialRectangles().count(id) == 0) return refuse(std::string("has no rectangle \"") + id + "\"");
    profileList = dynamic_cast<gui::IGUIListBox*>(getElement("lprofiles"));
    if (!profileList) return refuse("has no list box \"lprofiles\"");

    getElement("bback")->setID(host->getButtonStyle("cancellation"));
    getElement("bnext")->setID(host->getButtonStyle("confirmation"));
    getElement("binsert")->setID(host->getButtonStyle("confirmation"));
    for (const auto& profile : profiles) profileList->addItem(profile->getLabel().c_str());
    const int nextHeight = getElement("bnext")->getAbsolutePosition().getHeight();
    profileList->setItemHeight(std::max(nextHeight, app->getRecommendedButtonHeight()));

    auto box = [&](const char* rectangle, int minimum, int maximum, int large, int small, int value) {
        const core::rect<int> r = gui->getSpecialRectangle(rectangle);
        NumberEditBox* b = addNumberEditBox(environment, window, r, r.getHeight(), minimum, maximum, large, small,
                                            value, -1);
        b->getLargeDecrementButton()->setText(L"<<");
        b->getDecrementButton()->setText(L"<");
        b->getLargeIncrementButton()->setText(L">>");
        b->getIncrementButton()->setText(L">");
        b->getStaticText()->setDrawBackground(false);
        return b;
    };
    distanceBox = box("sfinal", kDistanceMin, kDistanceMax, kDistanceLarge, kDistanceSmall, kDistanceStart);
    altitudeBox = box("saltitude", kAltitudeMin, kAltitudeMax, kAltitudeLarge, kAltitudeSmall, kAltitudeStart);
}

void ApproachProcedureFactory::OnScreenChanged() {
    GeneralProcedureFactory::OnScreenChanged();
    removeDialog();
    initScreenRelated();
}

std::list<IndicatedProcedure> ApproachProcedureFactory::getPossibleProcedures(IChartElement* element,
                                                                              int elementIndex) {
    std::list<IndicatedProcedure> offers;
    auto* airport = areProceduresPossible(element) ? dynamic_cast<AirportElement*>(element) : nullptr;
    if (!airport) return offers;
    for (size_t i = 0; i < airport->runways.size(); ++i) {
        for (bool end0 : {true, false}) {
            IndicatedProcedure offer;
            offer.elementIndex = elementIndex;
            offer.label = "RWY " + runwayDesignator(airport->runways[i], end0) + " Approach";
            offer.factory = this;
            offer.parameters["RWY"] = std::to_string(i);
            offer.parameters["otherSide"] = end0 ? "0" : "1";
            offers.push_back(offer);
        }
    }
    return offers;
}

bool ApproachProcedureFactory::areProceduresPossible(IChartElement* element) {
    return element && element->getType() == IChartElement::AIRPORT;
}

AirportElement* ApproachProcedureFactory::findAirport() const {
    IChart* chart = host ? host->getChart() : nullptr;
    return chart ? dynamic_cast<AirportElement*>(chart->getChartElement(static_cast<int>(appRunway.airportIndex)))
                 : nullptr;
}

int ApproachProcedureFactory::elevationFeet() const {
    AirportElement* airport = findAirport();
    return airport ? airport->elevation : 0;
}

int ApproachProcedureFactory::roundHalfAway(double x) {
    return x >= 0 ? static_cast<int>(x + 0.5) : -static_cast<int>(0.5 - x);
}

int ApproachProcedureFactory::getDistance() const { return distanceBox ? distanceBox->getValue() : 0; }
int ApproachProcedureFactory::getAltitude() const { return altitudeBox ? altitudeBox->getValue() : 0; }
void ApproachProcedureFactory::setDistance(int nm) {
    if (distanceBox) distanceBox->setValue(nm);
}
void ApproachProcedureFactory::setAltitude(int feet) {
    if (altitudeBox) altitudeBox->setValue(feet);
}

void ApproachProcedureFactory::updateDescentRate() {
    const int D = getDistance();
    descentRate = D == 0 ? 0 : 10 * roundHalfAway((getAltitude() - elevationFeet()) * 0.1 / D);
    if (gui::IGUIElement* line = getElement("tdescentrate"))
        line->setText((L"=> Descent Rate: " + std::to_wstring(descentRate) + L" ft/NM").c_str());
}

IProcedure* ApproachProcedureFactory::Create() {
    const int selected = profileList ? profileList->getSelected() : 0;
    if (selected < 0 || static_cast<size_t>(selected) >= profiles.size()) return nullptr;
    return profiles[selected]->create(this);
}

IProcedure* ApproachProcedureFactory::CreateFromIni(IChart*, IniFile* ini, std::string section, unsigned int index) {
    const std::string& appId = ini->get(section, IProcedure::iniKey(index, "appId"));
    if (appId == FinalApproach::appId) return new FinalApproach(host, ini, section, index, this);
    if (appId == TrafficPatternApproach::appId) return new TrafficPatternApproach(host, ini, section, index, this);
    return nullptr;
}

bool ApproachProcedureFactory::acceptable() {
    const int selected = profileList ? profileList->getSelected() : -1;
    const bool pattern = selected >= 0 && static_cast<size_t>(selected) < profiles.size() &&
                         dynamic_cast<TrafficPattern*>(profiles[selected].get());
    // The circuit descends from the fix to the threshold: a fix at or below the airport has no final to fly.
    const int E = elevationFeet();
    if (pattern && std::max(descentRate * kPatternRateShare + E, static_cast<double>(getAltitude())) <= E) {
        host->showMessageBox(kPatternAltitudeText, 0.75f, 0.75f);
        return false;
    }
    return true;
}

int ApproachProcedureFactory::onEvent(const SEvent& event) {
    if (event.EventType != EET_GUI_EVENT) return 0;
    gui::IGUIElement* caller = event.GUIEvent.Caller;
    switch (event.GUIEvent.EventType) {
    case gui::EGET_BUTTON_CLICKED:
        if (caller == getElement("bback")) return 1;
        if (caller == getElement("bnext") || caller == getElement("binsert")) {
            if (!acceptable()) return 0;
            return caller == getElement("bnext") ? 2 : 3;
        }
        if (caller == getElement("bhelp")) host->showHelpPage("ApproachProcedure.hti");
        return 0;
    case gui::EGET_LISTBOX_CHANGED:
        if (caller == profileList && profileList->getSelected() >= 0 &&
            static_cast<size_t>(profileList->getSelected()) < profiles.size())
            profiles[profileList->getSelected()]->setGUI(this);
        return 0;
    default:
        break;
    }
    if (event.GUIEvent.EventType == kGuiEventToolkitChanged) {
        if (caller == distanceBox) {
            // The rate stays; the altitude follows the distance.
            setAltitude(100 * roundHalfAway((elevationFeet() + descentRate * getDistance()) / 100.0));
        } else if (caller == altitudeBox) {
            updateDescentRate();
        }
    }
    return 0;
}

int ApproachProcedureFactory::setup(IndicatedProcedure& offer, IChartElement* element) {
    auto* given = dynamic_cast<AirportElement*>(element);
    IChart* chart = host ? host->getChart() : nullptr;
    auto* airport = chart ? dynamic_cast<AirportElement*>(chart->getChartElement(offer.elementIndex)) : nullptr;
    // The airport must be the offer's and still in the chart, with the offer's runway.
    const auto rwy = offer.parameters.find("RWY");
    const int runwayIndex = rwy == offer.parameters.end() ? 0 : convertStringTo<int>(rwy->second);
    if (!given || !airport || runwayIndex < 0 || static_cast<size_t>(runwayIndex) >= airport->runways.size()) {
        haveRunway = false;
        return 0;
    }
    if (given->elevation == AirportElement::kUnknownElevation) {
        host->showMessageBox(kUnknownElevationText, 0.75f, 0.75f);
        return 0;
    }
    if (!window) return 0;
    const auto side = offer.parameters.find("otherSide");
    appRunway.airportIndex = static_cast<uint32_t>(offer.elementIndex);
    appRunway.runwayIndex = runwayIndex;
    appRunway.isEnd0 = side != offer.parameters.end() && side->second == "0";
    selectRunwayDirection(&airport->runways[runwayIndex], appRunway.isEnd0, appRunway.direction);
    haveRunway = false;

    profileList->setSelected(0);
    descentRate = kProposedRate;
    profiles[0]->setGUI(this);
    setGeneralStandardValues();

    host->setAttitudeOverlay(true, getSpecialRectangle("sattitude"));
    host->setCompassOverlay(true, getSpecialRectangle("scompass"));
    const int result = runSetupDialog(window, static_cast<gui::IGUIButton*>(getElement("bback")),
                                      [&](const SEvent& event) { return onEvent(event); });
    // Only a confirmation leaves a runway for Create.
    haveRunway = result != 0;
    return result;
}
