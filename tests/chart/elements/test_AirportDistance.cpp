#include <gtest/gtest.h>

#include "chart/elements/AirportDistance.h"
#include "chart/elements/AirportElement.h"
#include "util/mathUtils.h"

namespace {

const ChartPosition kReference{11.34, 47.26};

ChartPosition at(double eastMetres, double northMetres) {
    return Vector3df642ChartPosition(kReference, {eastMetres, 0, northMetres});
}

// A 2000 m runway east-west through the reference point, thresholds stored.
void addRunway(AirportElement& airport) {
    Runway r;
    r.direction = 90;
    r.length = 6562;
    r.threshold0 = at(-1000, 0);
    r.hasThreshold0 = true;
    r.threshold1 = at(1000, 0);
    r.hasThreshold1 = true;
    airport.runways.push_back(r);
}

}  // namespace

TEST(AirportDistance, NearestOfReferencePointAndRunways) {
    AirportElement airport;
    airport.position = kReference;
    addRunway(airport);
    AirportElement bare;
    bare.position = kReference;
    const struct {
        const char* what;
        ChartPosition place;
        double withRunway, withoutRunway;
    } cases[] = {
        {"on the reference point", at(0, 0), 0, 0},
        {"at the west end of the runway", at(-1000, 0), 0, 1000},
        {"beside the runway's middle third", at(-600, 80), 80, 605.3},
        {"past the east threshold", at(1300, 0), 300, 1300},
        {"abeam the west threshold", at(-1000, -400), 400, 1077},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(distanceToAirport(airport, c.place), c.withRunway, 1.5) << c.what;
        EXPECT_NEAR(distanceToAirport(bare, c.place), c.withoutRunway, 1.5) << c.what;
    }
}

// The roll-out at the runway's end stands nearer to a heliport beside it than
// to the airport's reference point; measured to the runway, the airport wins.
TEST(AirportDistance, ARollOutBesideAHeliportIsAtTheAirport) {
    AirportElement airport;
    airport.position = kReference;
    addRunway(airport);
    AirportElement heliport;
    heliport.heliport = true;
    heliport.position = at(-900, 250);
    const ChartPosition rollOut = at(-950, 0);
    ASSERT_LT(calcDistance2(rollOut, heliport.position), calcDistance2(rollOut, airport.position));
    EXPECT_LT(distanceToAirport(airport, rollOut), distanceToAirport(heliport, rollOut));
    // On the heliport's pad, the heliport is nearest.
    EXPECT_LT(distanceToAirport(heliport, heliport.position), distanceToAirport(airport, heliport.position));
}
