// An approach ends the flight plan at one end of a runway: the landing
// threshold (stored or estimated through the runway threshold functions, so
// it agrees with every drawing of the runway), the final approach fix (FAF)
// and what the chart says of the runway. Its course is the final from the FAF
// to a point just above the threshold; the kinds put an entry (straight-in)
// or a closed circuit (traffic pattern) around it. Computing the course posts
// the warnings of an estimated threshold and of a chart of medium or lower
// accuracy on the message overlay, each kind under its own owner key.
//
// A saved approach finds its runway end again by designator, else by the
// nearest threshold. When the airport or the runway end is gone it stays in
// the plan as an empty shell: zero runway values, no course, and it saves
// what it holds.
#pragma once

#include "navigation/IProcedure.h"

#include <cstdint>
#include <string>

class AirportElement;
class IProcedureManagerHost;
class Runway;

// The runway end an approach lands on.
struct AppRunway {
    uint32_t airportIndex = 0; // chart element index of the airport
    int32_t runwayIndex = 0;   // index into the airport's runway list
    double direction = 0.0;    // true direction of the landing end, degrees
    bool isEnd0 = true;        // lands on end 0 (its designator "Name0"), else on end 1
};

// The FAF as three 64-bit slots, read by the kind (IApproach::FAFType):
// RELATIVE: distance before the threshold (NM), final course (degrees true), altitude (m);
// CHART_ELEMENT: element index (low 32 bits of slot 1), altitude (m);
// POSITION: longitude, latitude (degrees), altitude (m).
struct FinalApproachFix {
    double slot1 = 0.0, slot2 = 0.0, slot3 = 0.0;

    static FinalApproachFix relative(double distanceNM, double course, double altitude);
    static FinalApproachFix chartElement(uint32_t elementIndex, double altitude);
    static FinalApproachFix position(double longitude, double latitude, double altitude);
    uint32_t elementIndex() const;
};

class IApproach : public IProcedure {
public:
    enum FAFType { RELATIVE = 0, CHART_ELEMENT = 1, POSITION = 2 };

    static const wchar_t* const kNotFoundText;
    static const wchar_t* const kThresholdText;
    static const wchar_t* const kLengthUnknownText;

    // From the chart of the host (not owned, it must outlive the approach).
    IApproach(IProcedureManagerHost* host, AppRunway runway, const FinalApproachFix& fix, FAFType type,
              IProcedureFactory* factory);
    // Procedure `index` of a saved plan's section.
    IApproach(IProcedureManagerHost* host, IniFile* ini, const std::string& section, unsigned int index,
              IProcedureFactory* factory);

    // Fills the runway-derived members from the airport's runway.
    void init(AirportElement* airport, Runway* runway, bool isEnd0);

    bool isDraggable() const override { return false; }
    void insertInIni(IChart* chart, IniFile* ini, const std::string& section, unsigned int index) override;
    ChartPosition getFinalPosition() override { return fafPos; }
    // The final from the FAF to the threshold, and the warnings.
    void calculateCourseList(ChartPosition start, double startAltitude, double startCourse) override;
    std::string getName() override { return name; }
    Type getType() override { return APPROACH; }
    virtual const std::string& getAppId() const = 0;

    // The owner keys of the overlay messages: the threshold warning, the
    // accuracy warning and the runway not found on reloading.
    void* thresholdOwner() { return this; }
    void* accuracyOwner() { return reinterpret_cast<char*>(this) + 1; }
    void* notFoundOwner() { return reinterpret_cast<char*>(this) + 2; }
    // The overlay text of the accuracy warning for a grade.
    static std::wstring accuracyText(int accuracy);
    // Whether the runway end was found (from the chart, or again on reloading).
    bool isRunwayFound() const { return runwayFound; }

    bool thresholdKnown = false;
    ChartPosition threshold;
    double thresholdElevation = 0.0; // metres
    AppRunway appRunway;
    double runwayLength = 0.0; // metres
    ChartPosition fafPos;
    double fafAlt = 0.0; // metres
    bool runwayLengthKnown = false;
    int accuracy = 0; // the lower grade of airport and runway: 0 unknown, 1 low, 2 medium, 3 and above high
    IProcedureManagerHost* host; // not owned
    std::string name;
    double finalLength = 3704.0; // metres, threshold to FAF; 2 NM until the first course

protected:
    // The airport of the approach in the host's chart; null when it is gone.
    AirportElement* findAirport() const;
    // Its runway of the approach; null when the airport or the runway is gone.
    Runway* findRunway() const;

private:
    bool runwayFound = false;
    // What a saved plan said of the runway end, written back while it is not found.
    ChartPosition savedThreshold;
    std::string savedDesignator;
};
