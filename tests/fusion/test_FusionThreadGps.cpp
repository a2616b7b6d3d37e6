// The GPS steps of the fusion thread's iteration with scripted fixes: a change
// of the fix source, the filter on and off, the classification, the velocity
// and acceleration of new fixes for the estimators, and the GPS record between
// fixes, carried forward in time or by dead reckoning.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "FusionThreadRig.h"
#include "util/angles.h"
#include "util/mathUtils.h"
#include "util/units.h"

namespace {
using Vec = irr::core::vector3d<double>;
using Outcome = FusionThread::Outcome;

// Metres per degree of latitude in the local frame.
constexpr double kMetresPerDegree = 1852.0 * 60.0;

// The device level and still; fixes from `fix` while it gives one.
std::unique_ptr<ScriptedFeeder> deviceWithFixes(std::function<bool(double, GPS_Data&)> fix) {
    return std::make_unique<ScriptedFeeder>([fix](InternalRawDataSource& s, double t) {
        s.writeAcc(Vec(0.0, -9.81, 0.0));
        s.writeGyro(Vec());
        s.writeMag(Vec(0.0, -40.0, -20.0), Vec(0.0, -40.0, -20.0));
        GPS_Data f;
        if (fix(t, f)) s.writeGPS(f);
    });
}

// A straight track east at `knots`, climbing at `climb` m/s, a fix every
// 0.5 s while t < until, starting at (lat 47, `lon0`).
std::function<bool(double, GPS_Data&)> eastbound(double knots, double climb = 0.0, double until = 1e9,
                                                 double lon0 = 11.0) {
    return [=](double t, GPS_Data& f) {
        if (t >= until) return false;
        const double ft = std::floor(t * 2.0) / 2.0;
        const double metres = knots * kMetresPerSecondPerKnot * ft;
        const double lon = lon0 + metres / (kMetresPerDegree * std::cos(47.0 / kDegreesPerRadian));
        // The receiver's clock runs 1 s ahead of the thread's.
        f = stampedFix(static_cast<uint32_t>(ft * 1000.0) + 1000u, 47.0, Angle0to360(lon + 180.0) - 180.0, knots, 90.0,
                    500.0 + climb * ft);
        return true;
    };
}

// Metres between two positions (small distances).
double metresBetween(double lat1, double lon1, double lat2, double lon2) {
    const double dLon = Angle180(lon2 - lon1) * std::cos(lat1 / kDegreesPerRadian);
    return std::hypot(lat2 - lat1, dLon) * kMetresPerDegree;
}
} // namespace

TEST(FusionThreadGps, AChangeOfSourceStartsTheHistoryOverAndReportsTheDetails) {
    ThreadSettings s;
    s.externalGNSS = true;
    auto* scripted = new ScriptedEstimator;
    Estimators e{};
    e[0] = scripted;
    FusionThreadRig rig(s, e, deviceWithFixes(eastbound(100.0)));
    EXPECT_EQ(rig.service->getSensorDetails(), "-");
    rig.step();
    EXPECT_EQ(rig.allLog(), "Change of gps source\n") << "the first source";
    EXPECT_NE(rig.service->getSensorDetails(), "-") << "the details follow a change";
    rig.runUntil(5.0);
    const int spans = scripted->averageSpans;
    EXPECT_GT(spans, 5);
    EXPECT_NEAR(scripted->lastVelocity.X, 100.0 * kMetresPerSecondPerKnot, 0.5) << "east";
    EXPECT_NEAR(scripted->lastVelocity.Z, 0.0, 0.5);

    // The external receiver comes up with its own fixes 50 km north: a new
    // source, whose first span starts from no velocity.
    rig.external->connected = rig.external->hasFix = true;
    rig.external->fix = stampedFix(static_cast<uint32_t>(rig.t * 1000), 47.45, 11.0, 100.0, 90.0);
    rig.step();
    EXPECT_EQ(rig.allLog(), "Change of gps source\nChange of gps source\n");
    EXPECT_EQ(rig.outcome().filterResult, GPS_Filter::ACCEPTED) << "the filter started over and took it";
    for (int i = 0; i < 10; ++i) {
        rig.external->fix.timeStamp += 500;
        rig.external->fix.longitude += 0.001;
        rig.runUntil(rig.t + 0.5);
    }
    EXPECT_NEAR(rig.thread->currentFix().latitude, 47.45, 1e-6);
    EXPECT_GT(scripted->averageSpans, spans) << "spans from the new source";
    EXPECT_NEAR(scripted->lastVelocity.X, 100.0 * kMetresPerSecondPerKnot, 0.5);
}

TEST(FusionThreadGps, TheFilterRefusesAJumpAndWithoutItEveryFixCounts) {
    for (bool filter : {true, false}) {
        ThreadSettings s;
        s.useGPSFilter = filter;
        auto track = eastbound(100.0);
        FusionThreadRig rig(s, Estimators{}, deviceWithFixes([track](double t, GPS_Data& f) {
                                track(t, f);
                                // One fix 2 km off the track.
                                if (t >= 10.0 && t < 10.5) f.latitude += 2000.0 / kMetresPerDegree;
                                return true;
                            }));
        bool refused = false, anyNonZero = false;
        double worstOffTrack = 0.0;
        rig.runUntil(12.0, 0.01, [&] {
            refused = refused || rig.outcome().filterResult == GPS_Filter::REJECTED;
            anyNonZero = anyNonZero || rig.outcome().filterResult != GPS_Filter::ACCEPTED;
            worstOffTrack = std::max(worstOffTrack, std::fabs(rig.work().gps.latitude - 47.0) * kMetresPerDegree);
        });
        if (filter) {
            EXPECT_TRUE(refused);
            EXPECT_LT(worstOffTrack, 50.0) << "the jump never reaches the record";
        } else {
            EXPECT_FALSE(anyNonZero) << "without the filter every verdict is 0";
            EXPECT_GT(worstOffTrack, 500.0) << "smoothed, but there";
        }
        // New fixes keep the GPS good in both ways.
        EXPECT_TRUE(rig.outcome().gpsGood) << (filter ? "filter" : "no filter");
        EXPECT_LT(rig.outcome().sinceGood, 0.6) << (filter ? "filter" : "no filter");
    }
}

TEST(FusionThreadGps, ClassificationRows) {
    struct Case {
        const char* what;
        int satellites;
        double knots, pdop;
        bool track, status;
        int warning;
        bool degraded, good;
    };
    const Case cases[] = {
        {"3 satellites: a warning whatever else", 3, 0.0, 1.0, true, true, 1, true, false},
        {"4 satellites, all there", 4, 80.0, 1.0, true, true, 0, false, true},
        {"no track, slow", 4, 4.0, 1.0, false, true, 0, false, true},
        {"no track, faster than 5 knots", 4, 6.0, 1.0, false, true, 1, true, false},
        {"no track, exactly 5 knots", 4, 5.0, 1.0, false, true, 0, true, false},
        {"PDOP 5: stale, slow", 8, 0.0, 5.0, true, true, 0, true, false},
        {"PDOP 5: stale, fast", 8, 80.0, 5.0, true, true, 1, true, false},
        {"no status, slow", 8, 0.0, 1.0, true, false, 0, true, false},
    };
    for (const Case& c : cases) {
        ThreadSettings s;
        s.useGPSFilter = false;
        FusionThreadRig rig(s, Estimators{}, deviceWithFixes([c](double t, GPS_Data& f) {
                                f = stampedFix(static_cast<uint32_t>(std::floor(t * 2.0) * 500.0), 47.0, 11.0, c.knots,
                                            90.0);
                                f.satellites = c.satellites;
                                f.pdop = c.pdop;
                                f.groundTrackAvailable = c.track;
                                f.status = c.status;
                                return true;
                            }));
        rig.runUntil(3.0);
        const Outcome& o = rig.outcome();
        EXPECT_EQ(o.gpsWarning, c.warning) << c.what;
        EXPECT_EQ(o.gpsDegraded, c.degraded) << c.what;
        EXPECT_EQ(o.gpsGood, c.good) << c.what;
        EXPECT_EQ(o.messages.find("Warning: Bad gps / Low pose accuracy.") != std::string::npos, c.warning == 1)
            << c.what;
    }
}

TEST(FusionThreadGps, NewFixesGiveTheEstimatorsVelocityAndAcceleration) {
    auto* scripted = new ScriptedEstimator;
    Estimators e{};
    e[3] = scripted;
    ThreadSettings s;
    s.useGPSFilter = false;
    // Accelerating east at 1 m/s² from 50 knots, a fix every 0.5 s.
    FusionThreadRig rig(s, e, deviceWithFixes([](double t, GPS_Data& f) {
                            const double ft = std::floor(t * 2.0) / 2.0;
                            const double v0 = 50.0 * kMetresPerSecondPerKnot;
                            const double metres = v0 * ft + 0.5 * ft * ft;
                            f = stampedFix(static_cast<uint32_t>(ft * 1000.0), 47.0,
                                        11.0 + metres / (kMetresPerDegree * std::cos(47.0 / kDegreesPerRadian)),
                                        (v0 + ft) / kMetresPerSecondPerKnot, 90.0);
                            return true;
                        }));
    int newFixes = 0;
    rig.runUntil(20.0, 0.01, [&] { newFixes += rig.outcome().newFix; });
    EXPECT_EQ(scripted->averageSpans, newFixes);
    EXPECT_NEAR(newFixes, 40, 1);
    // The velocity lags the fixes (it stands for the middle of the two
    // before); the acceleration is the change of the smoothed velocity.
    EXPECT_NEAR(scripted->lastVelocity.X, 50.0 * kMetresPerSecondPerKnot + 19.0, 1.0);
    EXPECT_NEAR(scripted->lastAbsAcc.X, 1.0, 0.15);
    EXPECT_NEAR(scripted->lastAbsAcc.Y, 9.81, 0.05);
    EXPECT_NEAR(scripted->lastAbsAcc.Z, 0.0, 0.05);
    EXPECT_EQ(rig.outcome().extrapolationState, 3);
}

TEST(FusionThreadGps, BetweenFixesTheRecordMovesOnInTimeOrByDeadReckoning) {
    ThreadSettings s;
    s.useGPSFilter = false;
    const double knots = 100.0;
    FusionThreadRig rig(s, Estimators{}, deviceWithFixes(eastbound(knots)));
    // The first fixes: too few to reckon, only the time moves on.
    rig.step();
    rig.step(0.2);
    EXPECT_EQ(rig.outcome().gpsRecord, Outcome::TIME_ONLY) << rig.outcome().debug;
    EXPECT_EQ(rig.outcome().dtMs, 200);
    EXPECT_EQ(rig.work().gps.timeStamp, rig.thread->currentFix().timeStamp + 200);
    rig.runUntil(10.0);
    // 0.3 s after the fix of 10.0 s: reckoned 0.3 s along the track.
    rig.runUntil(10.3);
    ASSERT_EQ(rig.outcome().gpsRecord, Outcome::DEAD_RECKONED);
    const GPS_Data& fix = rig.thread->currentFix();
    const GPS_Data& record = rig.work().gps;
    // The time since the thread saw the fix's stamp change.
    EXPECT_NEAR(rig.outcome().dtMs, 300, 10);
    EXPECT_EQ(record.timeStamp, fix.timeStamp + static_cast<uint32_t>(rig.outcome().dtMs));
    const double east = metresBetween(47.0, fix.longitude, 47.0, record.longitude);
    EXPECT_NEAR(east, knots * kMetresPerSecondPerKnot * rig.outcome().dtMs / 1000.0, 2.0);
    EXPECT_GT(Angle180(record.longitude - fix.longitude), 0.0) << "eastward";
    EXPECT_NEAR(record.latitude, 47.0, 1e-5);
    EXPECT_NEAR(record.groundSpeed, knots, 2.0);
    EXPECT_EQ(rig.work().position.longitude, record.longitude);
    EXPECT_NEAR(rig.work().verticalSpeed.value, 0.0, 0.1);
}

TEST(FusionThreadGps, DeadReckoningFoldsLongitudesAcrossTheDateLine) {
    ThreadSettings s;
    s.useGPSFilter = false;
    // 100 knots east, reaching the date line at about 10 s.
    const double lon0 = 180.0 - 514.4 / (kMetresPerDegree * std::cos(47.0 / kDegreesPerRadian));
    FusionThreadRig rig(s, Estimators{}, deviceWithFixes(eastbound(100.0, 0.0, 1e9, lon0)));
    double smallest = 1e9, largest = -1e9;
    rig.runUntil(16.0, 0.01, [&] {
        if (rig.outcome().gpsRecord != Outcome::DEAD_RECKONED) return;
        smallest = std::min(smallest, rig.work().gps.longitude);
        largest = std::max(largest, rig.work().gps.longitude);
    });
    EXPECT_LT(largest, 180.0);
    EXPECT_GE(smallest, -180.0);
    EXPECT_LT(smallest, -179.9) << "reckoned beyond the line, west of it";
}

TEST(FusionThreadGps, DeadReckoningStopsAtAClimbNoAircraftMakes) {
    struct Case {
        double knots, climb;
        bool reckons;
    };
    // A climb of 25 m/s with 20 m/s over the ground, and with 30 m/s.
    const Case cases[] = {{20.0 / kMetresPerSecondPerKnot, 25.0, false}, {30.0 / kMetresPerSecondPerKnot, 25.0, true}};
    for (const Case& c : cases) {
        ThreadSettings s;
        s.useGPSFilter = false;
        FusionThreadRig rig(s, Estimators{}, deviceWithFixes(eastbound(c.knots, c.climb)));
        int reckoned = 0;
        rig.runUntil(10.0);
        rig.runUntil(20.0, 0.01, [&] { reckoned += rig.outcome().gpsRecord == Outcome::DEAD_RECKONED; });
        if (c.reckons) {
            EXPECT_GT(reckoned, 500) << c.knots;
            EXPECT_NEAR(rig.work().verticalSpeed.value, c.climb, 1.0);
        } else {
            EXPECT_EQ(reckoned, 0) << c.knots;
            EXPECT_LT(rig.outcome().extrapolationState, 3);
        }
    }
}

TEST(FusionThreadGps, AnOutageIsBridgedByDeadReckoningUntilTheFixIsStaleThenTheLastFixIsHeldWithTheWarning) {
    ThreadSettings s;
    s.useGPSFilter = false;
    const double knots = 100.0;
    // The last fix is the one of 9.5 s.
    FusionThreadRig rig(s, Estimators{}, deviceWithFixes(eastbound(knots, 0.0, 10.0)));
    rig.runUntil(10.0);
    const double lastFixLongitude = rig.thread->currentFix().longitude;
    auto eastOfLastFix = [&] { return metresBetween(47.0, lastFixLongitude, 47.0, rig.work().gps.longitude); };

    // Within the first two seconds the record moves on along the track, without a warning.
    rig.runUntil(11.3);
    ASSERT_EQ(rig.outcome().gpsRecord, Outcome::DEAD_RECKONED) << rig.outcome().debug;
    EXPECT_NEAR(eastOfLastFix(), knots * kMetresPerSecondPerKnot * rig.outcome().dtMs / 1000.0, 3.0);
    EXPECT_EQ(rig.outcome().gpsWarning, 0);

    // Two seconds after the last new fix it is stale: the record goes back to the last fix, only its time
    // moves on, and the warning is raised; the position is no longer carried forward, however long the gap.
    for (const double t : {11.7, 15.0, 30.0}) {
        rig.runUntil(t);
        EXPECT_GT(rig.outcome().dtMs, 2000) << t;
        EXPECT_EQ(rig.outcome().gpsRecord, Outcome::FROM_FIX) << t << rig.outcome().debug;
        EXPECT_EQ(rig.outcome().gpsWarning, 1) << t;
        EXPECT_TRUE(rig.outcome().gpsStale) << t;
        EXPECT_NE(rig.outcome().messages.find("Warning: Bad gps / Low pose accuracy."), std::string::npos) << t;
        EXPECT_LT(eastOfLastFix(), 3.0) << t;
        EXPECT_EQ(rig.work().gps.timeStamp, rig.thread->currentFix().timeStamp + static_cast<uint32_t>(rig.outcome().dtMs))
            << t;
    }
}
