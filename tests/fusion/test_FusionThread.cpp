// One iteration of the fusion thread at a time, on the stepped clock, with
// scripted sources and estimators: the polling of the sources, the pressure
// filter, a fix that is none, the warning table, the reference state machine,
// whom each mode class asks and how, and the hand-over of a rest calibration
// and of the magnetometer fit to the source.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <memory>

#include "FusionThreadRig.h"
#include "estimators/EstimatorTestSupport.h"
#include "fusion/FusionThread.h"
#include "fusion/GyroFusion.h"
#include "util/angles.h"
#include "util/units.h"

namespace {
using Vec = irr::core::vector3d<double>;
using Outcome = FusionThread::Outcome;

Estimators noEstimators() { return Estimators{}; }

// A device lying level and still, with a fix whenever `fix` gives one. It
// takes the fused attitude handed back as its own, as a platform does.
ScriptedFeeder::Script levelDevice(std::function<bool(double, GPS_Data&)> fix = nullptr) {
    auto last = std::make_shared<double>(0.0);
    return [fix, last](InternalRawDataSource& s, double t) {
        const InternalRawDataSource::HandedBack back = s.takeHandedBack();
        if (back.attitudeNew) s.writeIntegratedMatrix(back.attitude);
        s.writeAcc(Vec(0.0, -9.81, 0.0));
        s.writeGyro(Vec());
        s.writeDelta(Matrix3x3(), *last, t);
        *last = t;
        s.writeMag(Vec(0.0, -40.0, -20.0), Vec(0.0, -40.0, -20.0));
        GPS_Data f;
        if (fix && fix(t, f)) s.writeGPS(f);
    };
}

int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}
} // namespace

TEST(FusionThread, PollingReportsEachLinkChangeOnceAndTakesTheFirstUsableFix) {
    ThreadSettings s;
    s.externalGNSS = true;
    FusionThreadRig rig(s, noEstimators(), std::make_unique<ScriptedFeeder>(levelDevice([](double t, GPS_Data& f) {
                            f = stampedFix(static_cast<uint32_t>(t * 1000), 20.0, 11.0, 0.0, 0.0);
                            return true;
                        })));
    FakeRawSource& ext = *rig.external;
    std::string messages;
    auto run = [&](int n) {
        messages.clear();
        for (int i = 0; i < n; ++i) {
            rig.step();
            messages += rig.outcome().messages;
        }
    };
    // Never connected: one loss, and the internal source's fix.
    run(20);
    EXPECT_EQ(count(messages, "Connection lost: Fake receiver"), 1);
    EXPECT_EQ(count(messages, "Connection established"), 0);
    EXPECT_FALSE(rig.outcome().allConnected);
    EXPECT_EQ(ext.fixRequests, 0) << "a source without link is not asked";
    EXPECT_NEAR(rig.thread->currentFix().latitude, 20.0, 1e-6);
    EXPECT_EQ(ext.locks, ext.unlocks);

    struct Case {
        const char* what;
        bool connected, hasFix;
        int quality;
        bool position;
        double latitude; // of the fix taken
    };
    const Case cases[] = {
        {"connected, no fix: the internal one", true, false, 1, true, 20.0},
        {"connected with a fix: the first in the list wins", true, true, 1, true, 10.0},
        {"a fix of quality 0 is none", true, true, 0, true, 20.0},
        {"a fix without a position is none", true, true, 1, false, 20.0},
    };
    bool first = true;
    for (const Case& c : cases) {
        ext.connected = c.connected;
        ext.hasFix = c.hasFix;
        ext.fix = stampedFix(static_cast<uint32_t>(rig.t * 1000), 10.0, 11.0, 0.0, 0.0);
        ext.fix.fixQuality = c.quality;
        ext.fix.positionAvailable = c.position;
        // Long enough for the smoothing to forget the other source's fixes.
        messages.clear();
        for (int i = 0; i < 300; ++i) {
            ext.fix.timeStamp = static_cast<uint32_t>((rig.t + 0.01) * 1000);
            rig.step();
            messages += rig.outcome().messages;
        }
        EXPECT_NEAR(rig.thread->currentFix().latitude, c.latitude, 1e-6) << c.what;
        EXPECT_TRUE(rig.outcome().allConnected) << c.what;
        EXPECT_EQ(count(messages, "Connection established: Fake receiver"), first ? 1 : 0) << c.what;
        first = false;
    }
    // Lost again: one line, a warning.
    ext.connected = false;
    rig.step();
    EXPECT_EQ(count(rig.outcome().messages, "Connection lost: Fake receiver"), 1);
    rig.step();
    EXPECT_EQ(rig.outcome().messages.find("Connection"), std::string::npos);
    EXPECT_EQ(ext.locks, ext.unlocks);
}

TEST(FusionThread, ThePressureFilterStartsAtTheFirstReadingAndKeepsAFifthPerSecond) {
    double hPa = 1000.0;
    FusionThreadRig rig(ThreadSettings(), noEstimators(),
                        std::make_unique<ScriptedFeeder>([&hPa](InternalRawDataSource& s, double) {
                            s.writePressure(hPa);
                            s.writeTemperature(21.5);
                        }));
    rig.step();
    EXPECT_DOUBLE_EQ(rig.work().pressure.value, 1000.0) << "the first reading, not a blend with 1013.25";
    EXPECT_DOUBLE_EQ(rig.work().temperature.value, 21.5);
    hPa = 900.0;
    rig.step(0.0005);
    EXPECT_DOUBLE_EQ(rig.work().pressure.value, 1000.0) << "0.5 ms later: unchanged";
    rig.step(1.0 - 0.0005);
    EXPECT_NEAR(rig.work().pressure.value, 900.0 + 100.0 / 5.0, 1e-6) << "a fifth of the old difference after 1 s";
}

TEST(FusionThread, WithoutAFixNothingOfTheGpsIsPublishedAndItsRecordsStayWrong) {
    const GPS_Data untouched;
    struct Case {
        const char* what;
        int quality;
        bool position;
    };
    const Case cases[] = {{"no fix at all", -1, false}, {"quality 0", 0, true}, {"no position", 1, false}};
    for (const Case& c : cases) {
        FusionThreadRig rig(ThreadSettings(), noEstimators(),
                            std::make_unique<ScriptedFeeder>(levelDevice([c](double t, GPS_Data& f) {
                                if (c.quality < 0) return false;
                                f = stampedFix(static_cast<uint32_t>(t * 1000), 47.0, 11.0, 80.0, 90.0);
                                f.fixQuality = c.quality;
                                f.positionAvailable = c.position;
                                return true;
                            })));
        std::string messages;
        rig.runUntil(5.0, 0.01, [&] { messages += rig.outcome().messages; });
        for (ISensorData::Type type : {ISensorData::GPS, ISensorData::POSITION, ISensorData::ALTITUDE,
                                       ISensorData::GROUND_SPEED, ISensorData::VERTICAL_SPEED})
            EXPECT_EQ(rig.thread->workWarning(type), ISensor::WRONG) << c.what << ", type " << type;
        EXPECT_EQ(rig.work().gps.latitude, untouched.latitude) << c.what;
        EXPECT_EQ(rig.work().gps.timeStamp, untouched.timeStamp) << c.what;
        EXPECT_EQ(rig.work().position.latitude, Position_Data().latitude) << c.what;
        EXPECT_EQ(rig.outcome().gpsRecord, Outcome::NOT_WRITTEN) << c.what;
        EXPECT_FALSE(rig.outcome().gotGps) << c.what;
        EXPECT_EQ(messages.find("Bad gps"), std::string::npos) << c.what << ": no fix is no bad fix";
    }
}

TEST(FusionThread, WarningTableOfAnIteration) {
    struct Case {
        const char* what;
        bool gyro;
        double fixesUntil; // s
        ISensor::WarningLevel gps, turnRate;
    };
    // No estimator here: attitude, heading and acceleration stay WRONG.
    const Case cases[] = {
        {"good fixes, a rate sensor", true, 1e9, ISensor::GOOD, ISensor::GOOD},
        {"the fixes stopped 3 s ago: stale", true, 3.0, ISensor::MAYBE_WRONG, ISensor::GOOD},
        {"no rate sensor", false, 1e9, ISensor::GOOD, ISensor::WRONG},
    };
    for (const Case& c : cases) {
        FusionThreadRig rig(ThreadSettings(), noEstimators(),
                            std::make_unique<ScriptedFeeder>([c](InternalRawDataSource& s, double t) {
                                s.writeAcc(Vec(0.0, -9.81, 0.0));
                                if (c.gyro) s.writeGyro(Vec());
                                s.writeMag(Vec(0.0, -40.0, -20.0), Vec(0.0, -40.0, -20.0));
                                if (t < c.fixesUntil)
                                    s.writeGPS(stampedFix(static_cast<uint32_t>(t * 1000), 47.0, 11.0, 0.0, 0.0));
                            }));
        rig.runUntil(6.0);
        for (int type = 0; type < ISensorData::TYPE_COUNT; ++type) {
            ISensor::WarningLevel expected = ISensor::WRONG;
            switch (type) {
            case ISensorData::GPS:
            case ISensorData::POSITION:
            case ISensorData::ALTITUDE:
            case ISensorData::GROUND_SPEED:
            case ISensorData::VERTICAL_SPEED: expected = c.gps; break;
            case ISensorData::TURN_RATE: expected = c.turnRate; break;
            case ISensorData::PRESSURE_INSIDE:
            case ISensorData::TEMPERATURE_INSIDE:
            case ISensorData::RAW:
            case ISensorData::TRAFFIC:
            case ISensorData::LOCALIZER:
            case ISensorData::GLIDESLOPE: expected = ISensor::GOOD; break;
            default: break;
            }
            EXPECT_EQ(rig.thread->workWarning(static_cast<ISensorData::Type>(type)), expected)
                << c.what << ", type " << type;
        }
    }
}

TEST(FusionThread, AnEstimatorSetsTheAttitudeLevels) {
    auto* single = new ScriptedEstimator;
    Estimators e{};
    e[IRotationEstimationFactory::FIXED_VELOCITY_DELTA_ROTATIONS] = single;
    FusionThreadRig rig(ThreadSettings(), e, std::make_unique<ScriptedFeeder>(levelDevice()));
    rig.runUntil(0.5);
    EXPECT_EQ(rig.thread->workWarning(ISensorData::ATTITUDE), ISensor::GOOD);
    EXPECT_EQ(rig.thread->workWarning(ISensorData::HEADING), ISensor::GOOD);
    EXPECT_EQ(rig.thread->workWarning(ISensorData::ACCELERATION), ISensor::WRONG);
}

namespace {
// A scripted estimator in every slot, so a test sees whom the thread asked.
struct AllScripted {
    Estimators e{};
    ScriptedEstimator* at[IRotationEstimationFactory::TYPE_COUNT] = {};
    AllScripted() {
        for (int i = 0; i < IRotationEstimationFactory::TYPE_COUNT; ++i) e[i] = at[i] = new ScriptedEstimator;
    }
    // Who was asked since the last call, by type (-1: none, -2: more than one).
    int askedSince() {
        int who = -1;
        for (int i = 0; i < IRotationEstimationFactory::TYPE_COUNT; ++i) {
            if (at[i]->asked != seen[i]) who = who == -1 ? i : -2;
            seen[i] = at[i]->asked;
        }
        return who;
    }
    int seen[IRotationEstimationFactory::TYPE_COUNT] = {};
};
} // namespace

TEST(FusionThread, ReferenceStateMachineFromStandingToFastFlightAndBothFallBackTimers) {
    AllScripted scripted;
    double knots = 0.0;
    bool fixes = false;
    ThreadSettings s;
    s.useGPSFilter = false;
    FusionThreadRig rig(s, scripted.e, std::make_unique<ScriptedFeeder>(levelDevice([&](double t, GPS_Data& f) {
                            if (!fixes) return false;
                            f = stampedFix(static_cast<uint32_t>(std::floor(t * 2.0) * 500.0), 47.0, 11.0, knots, 90.0);
                            return true;
                        })));
    using T = IRotationEstimationFactory;
    struct Phase {
        const char* what;
        bool fixes;
        double knots, forSecs;
        int rState, refResult;
        Outcome::Asking asking;
        int estimator;
    };
    const Phase phases[] = {
        {"start, no fix", false, 0.0, 1.0, 0, -2, Outcome::PASSES, T::FIXED_VELOCITY_DELTA_ROTATIONS},
        {"standing with a good fix", true, 0.0, 3.0, 3, 1, Outcome::SINGLE, T::ACC_AND_MAG_AT_0_VELOCITY},
        {"take-off run", true, 40.0, 3.0, 1, -1, Outcome::DELTA, T::DELTA_ROTATIONS},
        {"fast, the fix lost", false, 40.0, 5.0, 2, 0, Outcome::SINGLE, T::DELTA_ROTATIONS},
        {"fast without a fix for 5 hours", false, 40.0, 18000.0, 0, -2, Outcome::PASSES,
         T::FIXED_VELOCITY_DELTA_ROTATIONS},
        {"a good fix in fast flight", true, 100.0, 3.0, 1, -1, Outcome::DELTA, T::DELTA_ROTATIONS},
        {"landed, standing", true, 0.0, 3.0, 3, 1, Outcome::SINGLE, T::ACC_AND_MAG_AT_0_VELOCITY},
        {"standing, the fix lost", false, 0.0, 10000.0, 3, 1, Outcome::SINGLE, T::ACC_AND_MAG_AT_0_VELOCITY},
        {"standing without a fix for 3 hours", false, 0.0, 805.0, 0, -2, Outcome::PASSES,
         T::FIXED_VELOCITY_DELTA_ROTATIONS},
    };
    for (const Phase& p : phases) {
        fixes = p.fixes;
        knots = p.knots;
        const double end = rig.t + p.forSecs;
        // Long phases in big steps: the timers count the clock, not the iterations.
        const double dt = p.forSecs > 100.0 ? 200.0 : 0.05;
        rig.runUntil(end - 2.0, dt);
        rig.runUntil(end, 0.05);
        scripted.askedSince();
        rig.step(0.05);
        EXPECT_EQ(rig.outcome().rState, p.rState) << p.what;
        EXPECT_EQ(rig.outcome().refResult, p.refResult) << p.what;
        EXPECT_EQ(rig.outcome().asking, p.asking) << p.what;
        EXPECT_EQ(scripted.askedSince(), p.estimator) << p.what;
        EXPECT_EQ(rig.outcome().referenceSource, scripted.at[p.estimator]) << p.what;
        EXPECT_NE(rig.outcome().debug.find("rState:" + std::to_string(p.rState) + " mode: 0"), std::string::npos)
            << p.what;
    }
}

TEST(FusionThread, EveryModeClassAsksItsEstimatorItsWay) {
    using T = IRotationEstimationFactory;
    struct Case {
        int modeClass;
        T::Type type; // of classes 1 and 2
        bool answer;
        Outcome::Asking asking;
        int estimator;     // -1: none
        size_t references; // this iteration
        bool source;       // the estimator is the reference's source
    };
    const Case cases[] = {
        {1, T::GYRO_ACC_MAG_AT_VNO, true, Outcome::SINGLE, T::GYRO_ACC_MAG_AT_VNO, 1, true},
        {1, T::GYRO_ACC_MAG_AT_VNO, false, Outcome::SINGLE, T::GYRO_ACC_MAG_AT_VNO, 0, true},
        {2, T::GPS_ACC_HIGH_VEL_LOW_SD, true, Outcome::SINGLE, T::GPS_ACC_HIGH_VEL_LOW_SD, 1, true},
        {3, T::UNIT_MATRIX, true, Outcome::PASSES, T::FIXED_VELOCITY_DELTA_ROTATIONS, 50, true},
        {4, T::UNIT_MATRIX, true, Outcome::DELTA, T::DELTA_ROTATIONS, 1, true},
        {4, T::UNIT_MATRIX, false, Outcome::DELTA, T::DELTA_ROTATIONS, 0, true},
        {5, T::UNIT_MATRIX, true, Outcome::GRID, T::PARTICLE_DELTA_ROTATIONS, 25, false},
        {6, T::UNIT_MATRIX, true, Outcome::INVALID_STATE, -1, 0, false},
    };
    for (const Case& c : cases) {
        const std::string what = "class " + std::to_string(c.modeClass) + (c.answer ? "" : ", no answer");
        AllScripted scripted;
        for (ScriptedEstimator* e : scripted.at) e->answer = c.answer;
        ThreadSettings s;
        s.modeClass = c.modeClass;
        s.estimatorType = c.type;
        s.fallbackKnots = 100.0;
        FusionThreadRig rig(s, scripted.e, std::make_unique<ScriptedFeeder>(levelDevice()));
        rig.runUntil(0.5);
        scripted.askedSince();
        for (ScriptedEstimator* e : scripted.at) {
            e->passSpeeds.clear();
            e->gridPairs.clear();
        }
        rig.step(0.05); // the gyro fusion steps at most every 0.025 s
        const Outcome& o = rig.outcome();
        EXPECT_EQ(o.asking, c.asking) << what;
        EXPECT_EQ(scripted.askedSince(), c.estimator) << what;
        EXPECT_EQ(o.references.size(), c.references) << what;
        EXPECT_EQ(o.referenceSource, c.source ? scripted.at[c.estimator] : nullptr) << what;
        EXPECT_EQ(o.fused, c.references > 0) << what << ": fuses only with a reference";
        if (c.asking == Outcome::PASSES) {
            // 50 passes from 0 to the fallback speed in m/s.
            const auto& v = scripted.at[c.estimator]->passSpeeds;
            ASSERT_EQ(v.size(), 50u) << what;
            EXPECT_EQ(v.front(), 0.0);
            EXPECT_NEAR(v.back(), 100.0 * kMetresPerSecondPerKnot, 1e-9);
            EXPECT_NEAR(v[1] - v[0], 100.0 * kMetresPerSecondPerKnot / 49.0, 1e-9);
        }
        if (c.asking == Outcome::GRID) {
            const auto& g = scripted.at[c.estimator]->gridPairs;
            ASSERT_EQ(g.size(), 25u) << what;
            EXPECT_EQ(g[0], std::make_pair(1.0, 1.0));
            EXPECT_EQ(g[1], std::make_pair(1.0, 0.5));
            EXPECT_EQ(g[5], std::make_pair(0.5, 1.0));
            EXPECT_EQ(g[24], std::make_pair(-1.0, -1.0));
            EXPECT_TRUE(o.referenceValid);
        }
        if (c.asking == Outcome::INVALID_STATE) {
            EXPECT_NE(o.debug.find("Error: Invalid state."), std::string::npos);
        }
        for (ScriptedEstimator* e : scripted.at) EXPECT_EQ(e->constants, scripted.at[0]->constants) << what;
    }
}

TEST(FusionThread, TheFusedAttitudeFollowsTheReferenceAndModeTwoShowsItAlone) {
    // The reference: 20 degrees of right bank on a device that lies level.
    const Matrix3x3 banked = createRollMatrix(-20.0 / kDegreesPerRadian);
    for (int modeClass : {1, 2}) {
        AllScripted scripted;
        scripted.at[IRotationEstimationFactory::GYRO_ACC_MAG_AT_VNO]->matrix = banked;
        scripted.at[IRotationEstimationFactory::GYRO_ACC_MAG_AT_VNO]->convergence = 0.5;
        ThreadSettings s;
        s.modeClass = modeClass;
        s.estimatorType = IRotationEstimationFactory::GYRO_ACC_MAG_AT_VNO;
        FusionThreadRig rig(s, scripted.e, std::make_unique<ScriptedFeeder>(levelDevice()));
        rig.step();
        const double first = estimator_test::degreesBetween(rig.work().attitude.matrix, banked);
        rig.runUntil(15.0);
        const double later = estimator_test::degreesBetween(rig.work().attitude.matrix, banked);
        if (modeClass == 2) {
            EXPECT_LT(first, 1e-6) << "the estimator's matrix alone, at once";
            EXPECT_NE(rig.outcome().debug.find("Mode: only refRot"), std::string::npos);
        } else {
            EXPECT_GT(first, 15.0) << "the gyro's attitude first";
            EXPECT_LT(later, 2.0) << "converged on the reference";
        }
    }
}

TEST(FusionThread, WithoutAttitudeTheTrackGivesHeadingAndTurnRate) {
    ThreadSettings s;
    s.attitudeEnabled = false;
    s.useGPSFilter = false;
    // A right turn at 3 degrees per second, a fix every 0.5 s.
    FusionThreadRig rig(s, Estimators{}, std::make_unique<ScriptedFeeder>(levelDevice([](double t, GPS_Data& f) {
                            const double ft = std::floor(t * 2.0) / 2.0;
                            f = stampedFix(static_cast<uint32_t>(ft * 1000.0) + 1000u, 47.0, 11.0 + ft * 1e-4, 90.0,
                                           Angle0to360(30.0 + 3.0 * ft));
                            return true;
                        })));
    rig.runUntil(10.0);
    const IMUData& d = rig.work();
    EXPECT_EQ(rig.thread->workWarning(ISensorData::ATTITUDE), ISensor::WRONG);
    EXPECT_NEAR(d.heading.value, rig.thread->currentFix().groundTrack, 1e-9);
    EXPECT_NEAR(d.heading.value, 30.0 + 3.0 * 9.5, 2.0) << "the smoothed track";
    EXPECT_NEAR(std::atan2(d.attitude.matrix.m[2], d.attitude.matrix.m[8]) * kDegreesPerRadian, d.heading.value, 1e-6);
    EXPECT_NEAR(d.turnRate.value, 3.0, 0.3) << "positive: to the right";
}

TEST(FusionThread, MessagesAndTheRawRotationReachThePublishedSet) {
    ThreadSettings s;
    s.externalGNSS = true;
    FusionThreadRig rig(s, Estimators{}, std::make_unique<ScriptedFeeder>(levelDevice()));
    rig.step();
    std::string text;
    int ms = 0;
    bool warning = false;
    rig.service->publish(text, ms, warning);
    EXPECT_EQ(text, "Connection lost: Fake receiver") << "without its line end";
    EXPECT_TRUE(warning);
    EXPECT_EQ(ms, 30000);
    text.clear();
    rig.step();
    rig.service->publish(text, ms, warning);
    EXPECT_EQ(text, "") << "one message, handed out once";

    // The raw record's rotation adds up the source's delta rotations until
    // it was published, then starts over.
    rig.step(); // the first iteration after that publication starts over
    const double start = rig.work().raw.deltaT0;
    rig.runUntil(1.0);
    EXPECT_EQ(rig.work().raw.deltaT0, start);
    rig.service->publish(text, ms, warning);
    rig.step();
    EXPECT_GT(rig.work().raw.deltaT0, start);
    EXPECT_NEAR(rig.work().raw.deltaT1, rig.t, 1e-9);
}

TEST(FusionThread, TheMagnetometerFitIsSeededByTheTimeInFlightAndFixedOnASteppedClock) {
    {
        FusionClock::SteppedScope stepped(1234.5);
        EXPECT_EQ(magnetometerFitSeed(), 1u) << "tests and replays fit the same way every time";
    }
    ASSERT_FALSE(FusionClock::isStepped());
    const uint32_t before = static_cast<uint32_t>(std::time(nullptr));
    const uint32_t seed = magnetometerFitSeed();
    const uint32_t after = static_cast<uint32_t>(std::time(nullptr));
    EXPECT_GE(seed, before);
    EXPECT_LE(seed, after);
}
