// The GPS chain and the magnetometer fit on simulated flights against their
// truth, pass by pass as the fusion thread runs them: no clean fix refused
// through the take-off run, coordinated turns and climbs; every thrown-off
// fix refused; fixes let through again after an outage and after a lasting
// shift; the hard-iron offset found once the aircraft has turned both ways at
// different banks and climbed, and kept in straight flight; the fit's centre
// on the recorded extract; and the extrapolation between 1 Hz fixes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "imu-flight/GpsChainRun.h"
#include "imu-flight/ImuFlights.h"
#include "imu-flight/ImuSimulator.h"

using Vec = irr::core::vector3d<double>;

namespace {
SampleFile fly(const ImuFlight& f, ImuErrors errors, double fixHz = 2.0) {
    ImuRates rates;
    rates.fixHz = fixHz;
    ImuSimulator sim(ImuTrajectory(f.segments, f.startTrackDeg, f.startAltitudeM), errors, rates, f.latitude,
                     f.longitude);
    return sim.fly();
}

// A receiver's error wanders over tens of seconds; fixes drawn afresh each
// time would make metres-per-second velocity noise no receiver shows.
ImuErrors withJumps() {
    ImuErrors e;
    e.fixNoiseSecs = 30.0;
    return e;
}

ImuErrors clean() {
    ImuErrors e = withJumps();
    e.badFixEvery = 0;
    return e;
}

int refusals(const GpsChainResult& r, bool jumps) {
    int n = 0;
    for (const GpsVerdict& v : r.verdicts) n += v.refused && v.jump == jumps;
    return n;
}

ImuSegment straight(double duration, double knots) {
    ImuSegment s;
    s.duration = duration;
    s.speedKnots = knots;
    return s;
}
} // namespace

TEST(GPSChainOnFlights, NoCleanFixIsRefused) {
    for (const char* name : {"rest-takeoff", "turns", "demo"}) {
        SCOPED_TRACE(name);
        const GpsChainResult r = runGpsChain(fly(imuFlightByName(name), clean()));
        ASSERT_GT(r.verdicts.size(), 100u);
        std::printf("%s: %zu fixes, %d refused\n", name, r.verdicts.size(), refusals(r, false));
        EXPECT_EQ(refusals(r, false), 0);
    }
}

TEST(GPSChainOnFlights, ThrownOffFixesAreRefusedAndFixesComeBackAfterAnOutage) {
    for (const char* name : {"turns", "demo"}) {
        SCOPED_TRACE(name);
        testing::internal::CaptureStdout();
        const GpsChainResult r = runGpsChain(fly(imuFlightByName(name), withJumps()));
        const std::string said = testing::internal::GetCapturedStdout();
        int jumps = 0;
        for (const GpsVerdict& v : r.verdicts) jumps += v.jump;
        ASSERT_GE(jumps, 3);
        EXPECT_EQ(refusals(r, true), jumps) << "every fix hundreds of metres off";
        EXPECT_EQ(refusals(r, false), 0);
        EXPECT_NE(said.find("Acceleration difference too high: "), std::string::npos);
    }
    // The turns flight loses the satellites for 10 s: the first fix after the gap is taken.
    const GpsChainResult r = runGpsChain(fly(imuFlightByName("turns"), clean()));
    size_t gap = 0;
    for (size_t i = 1; i < r.verdicts.size(); ++i)
        if (r.verdicts[i].t - r.verdicts[i - 1].t > 5.0) gap = i;
    ASSERT_GT(gap, 0u);
    EXPECT_FALSE(r.verdicts[gap].refused);
}

TEST(GPSChainOnFlights, ALastingShiftIsTakenAfterThreeAndAHalfSeconds) {
    SampleFile file = fly(imuFlightByName("demo"), clean());
    // From 100 s on every fix lies 400 m further east (another receiver, another datum).
    const double from = 100.0;
    for (const RawSample& s : file.samples)
        if (s.kind == RawSample::FIX && s.t >= from) file.fixes[static_cast<size_t>(s.fix)].longitude += 400.0 / 75800.0;
    testing::internal::CaptureStdout();
    const GpsChainResult r = runGpsChain(file);
    testing::internal::GetCapturedStdout();
    double firstTaken = -1.0;
    int refusedAfter = 0;
    for (const GpsVerdict& v : r.verdicts) {
        if (v.t < from) {
            EXPECT_FALSE(v.refused) << v.t;
        } else if (firstTaken < 0.0) {
            if (!v.refused) firstTaken = v.t;
        } else {
            refusedAfter += v.refused;
        }
    }
    std::printf("shift at %.1f s: refused until %.1f s, %d refusals after\n", from, firstTaken, refusedAfter);
    EXPECT_GE(firstTaken, from + 3.5 - 0.5);
    EXPECT_LE(firstTaken, from + 4.0 + 0.5) << "the GPS never stays blocked for more than a few seconds";
    EXPECT_LE(refusedAfter, 2) << "the new position is followed after the rescue";
}

TEST(GPSChainOnFlights, HardIronFitAfterTurnsBothWaysAndAClimbKeptInStraightFlight) {
    ImuFlight f = imuFlightByName("turns");
    const size_t turnsEnd = f.segments.size();
    f.segments.push_back(straight(240.0, 100.0));
    GpsChainSetup setup;
    setup.filterGps = false;
    testing::internal::CaptureStdout();
    const GpsChainResult r = runGpsChain(fly(f, withJumps()), setup);
    testing::internal::GetCapturedStdout();
    double turnsDuration = 0.0;
    for (size_t i = 0; i < turnsEnd; ++i) turnsDuration += f.segments[i].duration;
    const Vec injected = ImuErrors().hardIron;
    constexpr double kField = 48.0; // µT
    ASSERT_FALSE(r.centres.empty());
    Vec afterTurns;
    double worstStraight = 0.0;
    int refitsStraight = 0;
    for (const auto& tc : r.centres) {
        if (tc.first <= turnsDuration) {
            afterTurns = tc.second;
        } else {
            worstStraight = std::max(worstStraight, (tc.second - injected).getLength());
            ++refitsStraight;
        }
    }
    const Vec last = r.centres.back().second;
    std::printf("hard iron: after the turns %.2f uT off, at the end %.2f uT off, worst of %d refits in straight flight "
                "%.2f uT (field %.0f uT)\n",
                (afterTurns - injected).getLength(), (last - injected).getLength(), refitsStraight, worstStraight,
                kField);
    EXPECT_LT((afterTurns - injected).getLength(), 0.05 * kField);
    // Each refit keeps the four drawn samples of the best consensus, so in
    // straight flight the centre moves among fits the samples cannot tell apart.
    EXPECT_LT((last - injected).getLength(), 0.1 * kField);
    EXPECT_LT(worstStraight, 0.1 * kField);
}

TEST(GPSChainOnFlights, FitCentreOnTheRecordedExtract) {
    const SampleFile file = SampleFile::readFile(QUARVEN_SOURCE_DIR "/tests/fusion/data/px4-sample-extract.samples",
                                                 nullptr);
    ASSERT_FALSE(file.samples.empty());
    GpsChainSetup setup;
    setup.filterGps = false;
    testing::internal::CaptureStdout();
    const GpsChainResult r = runGpsChain(file, setup);
    testing::internal::GetCapturedStdout();
    // After the vehicle was turned by hand (2.5 to 6 s) it rests. Its samples
    // cover a small cap of the sphere: that fixes the line the centre lies
    // on (through the cap, along the field's direction), not where on it.
    Vec axis;
    int n = 0;
    for (const RawSample& m : file.samples)
        if (m.kind == RawSample::MAG && m.t > 6.0) axis += m.a, ++n;
    ASSERT_GT(n, 100);
    const Vec mean = axis / n;
    axis = mean;
    axis.normalize();
    std::vector<double> across, along;
    for (const auto& tc : r.centres) {
        if (tc.first <= 6.0) continue;
        const Vec d = tc.second - mean;
        const double a = d.dotProduct(axis);
        along.push_back(std::fabs(a));
        across.push_back((d - axis * a).getLength());
    }
    ASSERT_GT(across.size(), 10u);
    const Spread x = spreadOf(across), l = spreadOf(along);
    std::printf("recorded extract: %ld refits, %zu after 6 s; field %.1f uT; centre across the field's line: mean %.2f, "
                "95 %% %.2f, max %.2f uT; along it (the radius a cap cannot fix): mean %.1f, 95 %% %.1f, max %.1f uT "
                "from the samples' mean\n",
                r.refits, across.size(), mean.getLength(), x.mean, x.p95, x.max, l.mean, l.p95, l.max);
    for (const auto& tc : r.centres)
        EXPECT_TRUE(std::isfinite(tc.second.X) && std::isfinite(tc.second.Y) && std::isfinite(tc.second.Z));
    EXPECT_LT(x.mean, 0.25 * l.mean) << "the centre stays near the field's line through the cap";
}

TEST(GPSChainOnFlights, ExtrapolationBetweenOneHertzFixesStaysNearTheTruth) {
    const ExtrapolationErrors e = runExtrapolation(fly(imuFlightByName("demo"), clean(), 1.0));
    ASSERT_GT(e.horizontalM.size(), 1000u);
    const Spread h = spreadOf(e.horizontalM), v = spreadOf(e.verticalM);
    std::printf("extrapolation between 1 Hz fixes: horizontal mean %.1f m, 95 %% %.1f m, max %.1f m; vertical mean "
                "%.1f m, 95 %% %.1f m, max %.1f m\n",
                h.mean, h.p95, h.max, v.mean, v.p95, v.max);
    // The fixes themselves are 2 m off (per axis) at random.
    EXPECT_LT(h.mean, 5.0);
    EXPECT_LT(h.p95, 10.0);
    EXPECT_LT(v.p95, 12.0);
}
