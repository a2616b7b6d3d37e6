#include "navigation/IApproach.h"

#include "chart/elements/AirportElement.h"
#include "chart/elements/RunwayThresholds.h"
#include "chart/store/IChart.h"
#include "navigation/CourseGeometry.h"
#include "navigation/IProcedureManagerHost.h"
#include "util/IniFile.h"
#include "util/StringHelpers.h"
#include "util/mathUtils.h"
#include "util/units.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <limits>

const wchar_t* const IApproach::kNotFoundText = L"Invalid Approach Procedure: Airport or runway not found.";
const wchar_t* const IApproach::kThresholdText = L"THRESHOLD POSITION UNKNOWN:\nusing extrapolated position";
const wchar_t* const IApproach::kLengthUnknownText = L"\nRUNWAY LENGTH UNKNOWN";

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
constexpr int kWarningColour = 3;
constexpr int kNoTimeLimit = -1;
// The runway of a length below 0 (not known) is taken as 600 ft long.
constexpr double kUnknownLengthMetres = 182.88;
// Above the threshold when the altitude is not checked, metres.
constexpr double kCrossingHeight = 20.0;

// A saved designator compares with the chart's after this.
std::string normalisedDesignator(const std::string& designator) {
    return convertStringToUpper(stripSpaces(designator));
}

} // namespace

FinalApproachFix FinalApproachFix::relative(double distanceNM, double course, double altitude) {
    return {distanceNM, course, altitude};
}

FinalApproachFix FinalApproachFix::chartElement(uint32_t elementIndex, double altitude) {
    FinalApproachFix fix;
    uint64_t bits = elementIndex;
    std::memcpy(&fix.slot1, &bits, sizeof bits);
    fix.slot2 = altitude;
    return fix;
}

FinalApproachFix FinalApproachFix::position(double longitude, double latitude, double altitude) {
    return {longitude, latitude, altitude};
}

uint32_t FinalApproachFix::elementIndex() const {
    uint64_t bits = 0;
    std::memcpy(&bits, &slot1, sizeof bits);
    return static_cast<uint32_t>(bits & 0xffffffffu);
}

IApproach::IApproach(IProcedureManagerHost* host, AppRunway runway, const FinalApproachFix& fix, FAFType type,
                     IProcedureFactory* factory)
    : IProcedure(factory), appRunway(runway), host(host) {
    locationType = kChartElement;
    locationChartIndex = static_cast<int>(runway.airportIndex);
    IChart* chart = host ? host->getChart() : nullptr;
    auto* airport = chart ? dynamic_cast<AirportElement*>(chart->getChartElement(locationChartIndex)) : nullptr;
    if (airport) locationPosition = airport->getPosition();
    Runway* found = airport && runway.runwayIndex >= 0 &&
                            static_cast<size_t>(runway.runwayIndex) < airport->runways.size()
                        ? &airport->runways[runway.runwayIndex]
                        : nullptr;
    if (found) init(airport, found, runway.isEnd0);

    switch (type) {
    case RELATIVE: {
        const double d = fix.slot1, course = fix.slot2 * kDegToRad;
        const irr::core::vector3d<double> back(-kMetresPerNM * d * std::sin(course), 0.0,
                                               -kMetresPerNM * d * std::cos(course));
        fafPos = Vector3df642ChartPosition(threshold, back);
        fafAlt = fix.slot3;
        break;
    }
    case CHART_ELEMENT:
        if (IChartElement* element = chart ? chart->getChartElement(static_cast<int>(fix.elementIndex())) : nullptr) {
            fafPos = element->getPosition();
            fafAlt = fix.slot2;
        }
        break;
    case POSITION:
        fafPos = {fix.slot1, fix.slot2};
        fafAlt = fix.slot3;
        break;
    }
}

IApproach::IApproach(IProcedureManagerHost* host, IniFile* ini, const std::string& section, unsigned int index,
                     IProcedureFactory* factory)
    : IProcedure(host ? host->getChart() : nullptr, factory, ini, section, index), host(host) {
    auto number = [&](const char* suffix) { return convertStringTo<double>(ini->get(section, iniKey(index, suffix))); };
    fafAlt = number("fafAlt");
    fafPos = {number("fafPos.longitude"), number("fafPos.latitude")};
    savedThreshold = {number("threshold.longitude"), number("threshold.latitude")};
    savedDesignator = ini->get(section, iniKey(index, "threshold.name"));
    appRunway.airportIndex = static_cast<uint32_t>(locationChartIndex);

    IChart* chart = host ? host->getChart() : nullptr;
    auto* airport = locationType == kChartElement && chart
                        ? dynamic_cast<AirportElement*>(chart->getChartElement(locationChartIndex))
                        : nullptr;
    auto choose = [&](size_t i, bool end0) {
        appRunway.runwayIndex = static_cast<int32_t>(i);
        appRunway.isEnd0 = end0;
        selectRunwayDirection(&airport->runways[i], end0, appRunway.direction);
    };
    bool chosen = false;
    if (airport && !savedDesignator.empty()) {
        for (size_t i = 0; i < airport->runways.size() && !chosen; ++i) {
            for (bool end0 : {true, false}) {
                const Runway& r = airport->runways[i];
                if (normalisedDesignator(end0 ? r.name0 : r.name1) != savedDesignator) continue;
                choose(i, end0);
                chosen = true;
                break;
            }
        }
    }
    if (airport && !chosen) {
        double best = std::numeric_limits<double>::max();
        for (size_t i = 0; i < airport->runways.size(); ++i) {
            for (bool end0 : {true, false}) {
                ChartPosition end;
                selectThreshholdPosition(airport, &airport->runways[i], end0, end);
                const double d = calcDistance2(savedThreshold, end);
                if (d < best) {
                    best = d;
                    choose(i, end0);
                    chosen = true;
                }
            }
        }
    }
    if (chosen) {
        init(airport, &airport->runways[appRunway.runwayIndex], appRunway.isEnd0);
        return;
    }
    // The runway values stay zero: the course stays empty and saving writes
    // back the threshold it was saved with.
    appRunway.direction = 0.0;
    appRunway.runwayIndex = 0;
    appRunway.isEnd0 = false;
    if (host) host->setMessage(notFoundOwner(), kNotFoundText, kWarningColour, kNoTimeLimit);
}

void IApproach::init(AirportElement* airport, Runway* runway, bool isEnd0) {
    finalLength = 3704.0;
    accuracy = std::min(airport->getAccuracy(), runway->getAccuracy());
    const int32_t feet = runway->length;
    runwayLength = feet < 0 ? kUnknownLengthMetres : feet * kMetresPerFoot;
    runwayLengthKnown = feet > 0;
    name = "App: RWY " + runwayDesignator(*runway, isEnd0) + " " + airport->ident;

    ChartPosition end0, end1;
    thresholdKnown = selectThreshholdPosition(airport, runway, isEnd0, threshold);
    // Estimated parallel ends are set apart as every drawing of them is.
    selectAndCorrectThresholdPositions(airport, runway, end0, end1);
    threshold = isEnd0 ? end0 : end1;

    int elevation = 0;
    selectThreshholdElevation(airport, runway, isEnd0, elevation);
    thresholdElevation = elevation * kMetresPerFoot;
    runwayFound = true;
}

AirportElement* IApproach::findAirport() const {
    IChart* chart = host && locationType == kChartElement ? host->getChart() : nullptr;
    return chart ? dynamic_cast<AirportElement*>(chart->getChartElement(locationChartIndex)) : nullptr;
}

Runway* IApproach::findRunway() const {
    AirportElement* airport = runwayFound ? findAirport() : nullptr;
    if (!airport || appRunway.runwayIndex < 0 || static_cast<size_t>(appRunway.runwayIndex) >= airport->runways.size())
        return nullptr;
    return &airport->runways[appRunway.runwayIndex];
}

void IApproach::insertInIni(IChart* chart, IniFile* ini, const std::string& section, unsigned int index) {
    IProcedure::insertInIni(chart, ini, section, index);
    auto put = [&](const char* suffix, const std::string& value) { ini->set(section, iniKey(index, suffix), value); };
    put("fafAlt", convertToString(fafAlt));
    put("fafPos.longitude", convertToString(fafPos.longitude));
    put("fafPos.latitude", convertToString(fafPos.latitude));
    if (locationType == kChartElement) {
        ChartPosition end = savedThreshold;
        std::string designator = savedDesignator;
        AirportElement* airport = findAirport();
        if (Runway* runway = findRunway()) {
            // Fresh from the chart, without the correction of estimated parallel ends.
            selectThreshholdPosition(airport, runway, appRunway.isEnd0, end);
            designator = normalisedDesignator(appRunway.isEnd0 ? runway->name0 : runway->name1);
        }
        put("threshold.longitude", convertToString(end.longitude));
        put("threshold.latitude", convertToString(end.latitude));
        put("threshold.name", designator);
    }
    put("appId", getAppId());
}

std::wstring IApproach::accuracyText(int accuracy) {
    const wchar_t* word = accuracy == 0 ? L"unknown" : accuracy == 1 ? L"low" : L"medium";
    return std::wstring(L"WARNING: Approach procedure\nwith ") + word + L" accuracy";
}

void IApproach::calculateCourseList(ChartPosition, double, double) {
    if (locationType != kChartElement || !runwayFound) return;
    if (host && !thresholdKnown)
        host->setMessage(thresholdOwner(),
                         std::wstring(kThresholdText) + (runwayLengthKnown ? L"" : kLengthUnknownText),
                         kWarningColour, kNoTimeLimit);
    if (accuracy <= 2) {
        const std::wstring text = accuracyText(accuracy);
        if (host) host->setMessage(accuracyOwner(), text, kWarningColour, kNoTimeLimit);
        std::cout << convertWStringToUtf8String(text) << "\n";
    }
    const double crossing = thresholdElevation + (checkAltitude ? 1.5 * altitudeTolerance : kCrossingHeight);
    courseList = calcLine(fafPos, threshold, fafAlt, crossing, 1, false);
    finalLength = calcDistance2(threshold, fafPos);
}
