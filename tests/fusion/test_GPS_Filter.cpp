// The GPS filter's verdicts with recording fake subfilters, under a stepped
// fusion clock: the first fix, the same position again, the same time stamp,
// a remembered refusal, the 3.5 s rescue that starts the subfilters over,
// the rating as the lowest of the subfilters', reset, and fixes that are not
// finite numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "fusion/FusionClock.h"
#include "fusion/GPS_Filter.h"
#include "fusion/IGPS_Subfilter.h"
#include "sensors/GPS_Data.h"

namespace {
struct Fake : IGPS_Subfilter {
    bool answer = true;
    GPS_Filter::QualityRating rating = GPS_Filter::GOOD;
    std::vector<double> calls; // times of accept
    int resets = 0;
    bool accept(double t, GPS_Data*) override {
        calls.push_back(t);
        return answer;
    }
    void reset() override { ++resets; }
    GPS_Filter::QualityRating getGPSQualityRating() override { return rating; }
};

GPS_Data fixAt(double lon, double lat, double alt, uint32_t stamp) {
    GPS_Data d;
    d.longitude = lon;
    d.latitude = lat;
    d.altitude = alt;
    d.timeStamp = stamp;
    d.satellites = static_cast<int32_t>(stamp % 97); // marks which fix became the current one
    return d;
}

struct Chain {
    FusionClock::SteppedScope clock{100.0};
    GPS_Filter filter;
    Fake* a = new Fake;
    Fake* b = new Fake;
    Chain() {
        filter.addSubFilter(a);
        filter.addSubFilter(b);
    }
};
} // namespace

TEST(GPS_Filter, VerdictsOnASequenceOfFixes) {
    Chain c;
    const struct {
        double clock;
        GPS_Data fix;
        bool aSays, bSays;
        GPS_Filter::FilterResult expected;
        int aCalls, bCalls, resets; // added by this step
        uint32_t currentStamp;
        uint32_t lastAcceptMs;
        const char* what;
    } steps[] = {
        {100.0, fixAt(11, 47, 500, 1000), true, true, GPS_Filter::ACCEPTED, 0, 0, 0, 1000, 0, "first fix, unjudged"},
        {100.1, fixAt(11, 47, 500, 1000), true, true, GPS_Filter::ACCEPTED, 0, 0, 0, 1000, 0, "same fix again"},
        {100.2, fixAt(11, 47, 500, 1500), true, true, GPS_Filter::ACCEPTED, 0, 0, 0, 1500, 0,
         "same position, newer stamp: taken whole, unjudged"},
        {100.3, fixAt(11.001, 47, 500, 1500), true, true, GPS_Filter::SAME_TIME_STAMP, 0, 0, 0, 1500, 0,
         "other position, current stamp"},
        {101.0, fixAt(11.001, 47, 500, 2000), true, true, GPS_Filter::ACCEPTED, 1, 1, 0, 2000, 101000, "judged, accepted"},
        {101.5, fixAt(11.002, 47, 500, 2500), true, false, GPS_Filter::REJECTED, 1, 1, 0, 2000, 101000,
         "the second subfilter refuses"},
        {101.6, fixAt(11.002, 47, 500, 2500), true, true, GPS_Filter::REJECTED, 0, 0, 0, 2000, 101000,
         "the refused fix again: remembered, not judged"},
        {104.4, fixAt(11.003, 47, 500, 3000), false, true, GPS_Filter::REJECTED, 1, 0, 0, 2000, 101000,
         "3.4 s after the acceptance: refused, the rest of the chain not asked"},
        {104.5, fixAt(11.004, 47, 500, 3500), false, true, GPS_Filter::ACCEPTED, 1, 0, 1, 3500, 104500,
         "3.5 s: the refusal is overruled and every subfilter starts over"},
        {104.6, fixAt(11.005, 47, 500, 4000), true, true, GPS_Filter::ACCEPTED, 1, 1, 0, 4000, 104600,
         "judged again after the rescue"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        FusionClock::setStepped(s.clock);
        c.a->answer = s.aSays;
        c.b->answer = s.bSays;
        const size_t aBefore = c.a->calls.size(), bBefore = c.b->calls.size();
        const int resetsBefore = c.b->resets;
        GPS_Data fix = s.fix;
        EXPECT_EQ(c.filter.filter(&fix, s.clock), s.expected);
        EXPECT_EQ(static_cast<int>(c.a->calls.size() - aBefore), s.aCalls);
        EXPECT_EQ(static_cast<int>(c.b->calls.size() - bBefore), s.bCalls);
        EXPECT_EQ(c.b->resets - resetsBefore, s.resets);
        EXPECT_EQ(c.a->resets, c.b->resets) << "the rescue resets the whole chain";
        ASSERT_NE(c.filter.getCurrentData(), nullptr);
        EXPECT_EQ(c.filter.getCurrentData()->timeStamp, s.currentStamp);
        EXPECT_EQ(c.filter.getCurrentData()->satellites, static_cast<int32_t>(s.currentStamp % 97));
        EXPECT_EQ(c.filter.getLastAcceptMs(), s.lastAcceptMs);
        if (s.aCalls > 0) {
            EXPECT_EQ(c.a->calls.back(), s.clock) << "judged at the time given";
        }
    }
}

TEST(GPS_Filter, RatingIsTheLowestOfTheSubfilters) {
    const struct {
        std::vector<GPS_Filter::QualityRating> ratings;
        GPS_Filter::QualityRating expected;
    } cases[] = {
        {{}, GPS_Filter::GOOD},
        {{GPS_Filter::GOOD, GPS_Filter::GOOD}, GPS_Filter::GOOD},
        {{GPS_Filter::GOOD, GPS_Filter::DOUBTFUL}, GPS_Filter::DOUBTFUL},
        {{GPS_Filter::BAD, GPS_Filter::DOUBTFUL, GPS_Filter::GOOD}, GPS_Filter::BAD},
    };
    for (const auto& c : cases) {
        GPS_Filter filter;
        for (GPS_Filter::QualityRating r : c.ratings) {
            Fake* f = new Fake;
            f->rating = r;
            filter.addSubFilter(f);
        }
        EXPECT_EQ(filter.getGPSQualityRating(), c.expected) << c.ratings.size() << " subfilters";
    }
    EXPECT_EQ(GPS_Filter().getGPSQualityRating(), 2);
}

TEST(GPS_Filter, ResetForgetsTheCurrentFixTheAcceptanceAndTheRefusal) {
    Chain c;
    GPS_Data first = fixAt(11, 47, 500, 1000), second = fixAt(11.001, 47, 500, 2000), refused = fixAt(11.5, 47, 500, 3000);
    c.filter.filter(&first, 100.0);
    FusionClock::setStepped(101.0);
    c.filter.filter(&second, 101.0);
    c.b->answer = false;
    FusionClock::setStepped(101.5);
    EXPECT_EQ(c.filter.filter(&refused, 101.5), GPS_Filter::REJECTED);
    c.filter.reset();
    EXPECT_EQ(c.filter.getCurrentData(), nullptr);
    EXPECT_EQ(c.filter.getLastAcceptMs(), 0u);
    EXPECT_EQ(c.a->resets, 1);
    EXPECT_EQ(c.b->resets, 1);
    // The refused stamp is forgotten: the fix is now a first fix.
    const size_t calls = c.b->calls.size();
    EXPECT_EQ(c.filter.filter(&refused, 101.6), GPS_Filter::ACCEPTED);
    EXPECT_EQ(c.b->calls.size(), calls);
    EXPECT_EQ(c.filter.getCurrentData()->longitude, 11.5);
}

TEST(GPS_Filter, AFixThatIsNotFiniteNeverBecomesTheCurrentFix) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const struct {
        double GPS_Data::*field;
        double value;
        const char* what;
    } cases[] = {
        {&GPS_Data::longitude, nan, "longitude"}, {&GPS_Data::latitude, inf, "latitude"},
        {&GPS_Data::altitude, -inf, "altitude"},  {&GPS_Data::groundSpeed, nan, "ground speed"},
        {&GPS_Data::groundTrack, nan, "ground track"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Chain c;
        GPS_Data bad = fixAt(11, 47, 500, 1000);
        bad.*k.field = k.value;
        EXPECT_EQ(c.filter.filter(&bad, 100.0), GPS_Filter::REJECTED) << "as a first fix";
        EXPECT_EQ(c.filter.getCurrentData(), nullptr);
        GPS_Data good = fixAt(11, 47, 500, 1500);
        EXPECT_EQ(c.filter.filter(&good, 100.5), GPS_Filter::ACCEPTED);
        bad.timeStamp = 2000;
        EXPECT_EQ(c.filter.filter(&bad, 101.0), GPS_Filter::REJECTED) << "after a good fix";
        EXPECT_EQ(c.filter.getCurrentData()->timeStamp, 1500u);
        EXPECT_TRUE(c.a->calls.empty()) << "never handed to a subfilter";
    }
}
