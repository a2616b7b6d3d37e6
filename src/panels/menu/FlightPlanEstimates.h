// The three texts of the flight plan window: the distance still to fly, the
// time it takes at an entered speed and the fuel at an entered consumption.
#pragma once

#include <string>

struct FlightPlanTexts {
    std::wstring distance;
    std::wstring time;
    std::wstring fuel;
};

// distance: in the distance unit (its label distanceLabel); speed in the speed
// unit (label speedLabel), taken as that distance unit per hour; fuelFlow per
// hour. A speed of 1 or less gives no estimate ("n/A"); a time of 7 days or
// more is left out after the label.
FlightPlanTexts flightPlanTexts(double distance, const std::wstring& distanceLabel, double speed,
                                const std::wstring& speedLabel, double fuelFlow);
// The time text after the label: " hh:mmh" rounded to whole minutes (more than
// 30 seconds round up), empty from 7 days on.
std::wstring flightPlanTimeOf(double hours);
