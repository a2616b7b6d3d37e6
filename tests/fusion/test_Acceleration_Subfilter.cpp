// The subfilter of fixed limits: the size of the fixes' acceleration, its
// vertical part, and a reversal against the last judged acceleration; its
// rating only ever falls.
#include <gtest/gtest.h>

#include <vector>

#include "FixTrack.h"
#include "fusion/Acceleration_Subfilter.h"

using Vec = irr::core::vector3d<double>;

TEST(Acceleration_Subfilter, LimitsAndReversal) {
    const struct {
        double maxAcceleration, maxVertical;
        std::vector<Vec> accelerations; // of the judged fixes, 1 s apart
        std::vector<bool> accepted;
        GPS_Filter::QualityRating rating;
        const char* what;
    } cases[] = {
        {10, 3, {Vec(5, 0, 0), Vec(0, 0, 8)}, {true, true}, GPS_Filter::GOOD, "within both limits"},
        {10, 3, {Vec(11, 0, 0)}, {false}, GPS_Filter::BAD, "above the limit of its size"},
        {10, 3, {Vec(0, 3.5, 0)}, {false}, GPS_Filter::BAD, "above the vertical limit"},
        {10, 3, {Vec(0, -3.0, 0)}, {false}, GPS_Filter::BAD, "the vertical limit is strict"},
        {100, 100, {Vec(0, 0, 0), Vec(0, 9.0, 0)}, {true, true}, GPS_Filter::GOOD,
         "up 9: still below the 1 g of gravity, no reversal"},
        {100, 100, {Vec(0, 0, 0), Vec(0, 25.0, 0), Vec(0, 0, 0)}, {true, false, true}, GPS_Filter::BAD,
         "reversed against gravity; the last acceleration stays, the rating stays low"},
        {100, 100, {Vec(0, 0, 0), Vec(7.51, 16.12, 0), Vec(0, 0, 0)}, {true, false, true}, GPS_Filter::BAD,
         "turned by 130 degrees"},
        {100, 100, {Vec(0, 0, 0), Vec(9.81, 9.81, 0)}, {true, true}, GPS_Filter::GOOD, "turned by 90 degrees"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Acceleration_Subfilter s(c.maxAcceleration, c.maxVertical);
        FixTrack track;
        for (double t : {100.0, 101.0}) {
            GPS_Data fix = track.next(t, Vec());
            ASSERT_TRUE(s.accept(t, &fix));
            track.accepted(fix, t);
        }
        for (size_t i = 0; i < c.accelerations.size(); ++i) {
            const double t = 102.0 + i;
            GPS_Data fix = track.next(t, c.accelerations[i]);
            EXPECT_EQ(s.accept(t, &fix), c.accepted[i]) << "fix " << i;
            if (c.accepted[i]) track.accepted(fix, t);
        }
        EXPECT_EQ(s.getGPSQualityRating(), c.rating);
    }
}

TEST(Acceleration_Subfilter, InvalidTimesAndReset) {
    Acceleration_Subfilter s(10.0, 3.0);
    GPS_Data a = FixTrack::fixAt(Vec(), 1), b = FixTrack::fixAt(Vec(30, 0, 0), 2), c = FixTrack::fixAt(Vec(60, 0, 0), 3);
    ASSERT_TRUE(s.accept(100.0, &a));
    ASSERT_TRUE(s.accept(101.0, &b));
    EXPECT_FALSE(s.accept(101.0, &c)) << "at the newest fix's time";
    EXPECT_EQ(s.getGPSQualityRating(), GPS_Filter::BAD);
    s.reset();
    GPS_Data far = FixTrack::fixAt(Vec(9000, 0, 0), 4);
    EXPECT_TRUE(s.accept(102.0, &far)) << "no history after reset";
    EXPECT_EQ(s.getGPSQualityRating(), GPS_Filter::BAD);
}
