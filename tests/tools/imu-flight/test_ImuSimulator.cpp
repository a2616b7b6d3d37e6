// The simulator checks itself: its rates integrate to its truth, level flight
// reads 1 g, a coordinated turn has no side force and a slip has one, the
// field and the pressure are those of the conventions, and a circuit closes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "imu-flight/ImuFlights.h"
#include "imu-flight/ImuSimulator.h"
#include "util/Quaternion.h"
#include "util/angles.h"

using Vec = irr::core::vector3d<double>;

namespace {
ImuSimulator simulatorFor(const std::string& name, const ImuErrors& errors, double hz = 100.0) {
    const ImuFlight f = imuFlightByName(name);
    ImuRates rates;
    rates.imuHz = hz;
    return ImuSimulator(ImuTrajectory(f.segments, f.startTrackDeg, f.startAltitudeM), errors, rates, f.latitude,
                        f.longitude);
}

double angleBetween(const Matrix3x3& a, const Matrix3x3& b) { return Quaternion(a).angleWith(Quaternion(b)); }

// The acceleration readings of the samples between two times, averaged.
Vec meanAcc(const SampleFile& file, double from, double to) {
    Vec sum;
    int n = 0;
    for (const RawSample& s : file.samples)
        if (s.kind == RawSample::IMU && s.t >= from && s.t <= to) {
            sum += s.a;
            ++n;
        }
    return n ? sum / n : sum;
}
} // namespace

TEST(ImuSimulator, RatesIntegratedOverTenMinutesReproduceTheTruth) {
    ImuSimulator sim = simulatorFor("ten-minutes", ImuErrors::none());
    const SampleFile file = sim.fly();
    const ImuFlight f = imuFlightByName("ten-minutes");
    ImuTrajectory truth(f.segments, f.startTrackDeg, f.startAltitudeM);
    Matrix3x3 attitude = truth.current().attitude * sim.installation();
    double last = 0.0, worst = 0.0;
    for (const RawSample& s : file.samples) {
        if (s.kind != RawSample::IMU || s.t == 0.0) continue;
        const double w = s.g.getLength();
        if (w > 0.0) {
            Quaternion q;
            q.fromAngleAxis(s.g.X / w, s.g.Y / w, s.g.Z / w, w * (s.t - last));
            attitude = attitude * q.toMatrix();
        }
        last = s.t;
        if (s.t > 600.0) break;
        if (std::fmod(s.t, 10.0) < 0.005)
            worst = std::max(worst, angleBetween(attitude, truth.advanceTo(s.t).attitude * sim.installation()));
    }
    EXPECT_GT(last, 600.0);
    std::printf("rates integrated over 600 s: at most %.2g degrees off the truth\n", worst * kDegreesPerRadian);
    EXPECT_LT(worst * kDegreesPerRadian, 0.5);
}

TEST(ImuSimulator, SpecificForceInLevelFlightTurnsAndSlips) {
    // Perfect sensors with the installation angles off, so device and aircraft axes agree.
    ImuSimulator sim = simulatorFor("turns", ImuErrors::none());
    const SampleFile file = sim.fly();
    const struct {
        const char* what;
        double from, to;
        double gLoad;   // length in g
        bool sideForce; // an x component of more than 0.05 g
    } phases[] = {
        {"level", 1.0, 4.5, 1.0, false},
        {"15 degree turn", 9.0, 14.0, 1.0 / std::cos(15.0 * kRadiansPerDegree), false},
        {"30 degree turn", 24.0, 29.0, 1.0 / std::cos(30.0 * kRadiansPerDegree), false},
        {"45 degree turn", 39.0, 42.0, 1.0 / std::cos(45.0 * kRadiansPerDegree), false},
        {"slip", 52.0, 55.0, 1.0, true},
    };
    for (const auto& p : phases) {
        const Vec a = meanAcc(file, p.from, p.to);
        EXPECT_NEAR(a.getLength() / 9.81, p.gLoad, 0.01) << p.what;
        EXPECT_EQ(std::fabs(a.X) > 0.05 * 9.81, p.sideForce) << p.what << ": side " << a.X;
        EXPECT_LT(a.Y, 0.0) << p.what << ": the device's up axis reads the negated force";
    }
}

TEST(ImuSimulator, FieldPressureAndFixesFollowTheConventions) {
    ImuSimulator sim = simulatorFor("turns", ImuErrors::none());
    const SampleFile file = sim.fly();
    EXPECT_NEAR(ImuSimulator::earthField().getLength(), 48.0, 1e-9);
    int mags = 0, fixes = 0, outageFixes = 0;
    for (const RawSample& s : file.samples) {
        if (s.kind == RawSample::MAG) {
            EXPECT_NEAR(s.a.getLength(), 48.0, 1e-6);
            ++mags;
        } else if (s.kind == RawSample::BARO && s.t == 0.0) {
            EXPECT_NEAR(s.pressure, 1013.25 * std::pow(1.0 - 2.25577e-5 * 1200.0, 5.25588), 1e-9);
        } else if (s.kind == RawSample::FIX) {
            ++fixes;
            if (s.t > 77.0 && s.t < 86.0) ++outageFixes;
        }
    }
    EXPECT_GT(mags, 1000);
    EXPECT_GT(fixes, 100);
    EXPECT_EQ(outageFixes, 0) << "no fixes in the GPS outage";
    const std::string nmea = ImuSimulator::nmeaOf(file, false);
    EXPECT_EQ(nmea.rfind("$GPGGA,100000.00,4715.6000,N,01121.0000,E,1,09,", 0), 0u) << nmea.substr(0, 80);
}

TEST(ImuSimulator, DemoCircuitEndsWhereAndAsItBegan) {
    const ImuFlight f = imuFlightByName("demo");
    ImuTrajectory t(f.segments, f.startTrackDeg, f.startAltitudeM);
    const ImuState start = t.current();
    const ImuState end = t.advanceTo(t.duration());
    EXPECT_NEAR((end.position - start.position).getLength(), 0.0, 1.0);
    EXPECT_NEAR(std::remainder(end.headingDeg - start.headingDeg, 360.0), 0.0, 0.01);
    EXPECT_NEAR(end.rollDeg, start.rollDeg, 0.01);
    EXPECT_NEAR(end.pitchDeg, start.pitchDeg, 0.01);
    EXPECT_NEAR(end.speedKnots, start.speedKnots, 0.01);
}

TEST(ImuSimulator, ErrorsAreSeededAndTheBiasDrifts) {
    ImuErrors e;
    ImuSimulator a = simulatorFor("rest-takeoff", e, 50.0), b = simulatorFor("rest-takeoff", e, 50.0);
    const SampleFile fa = a.fly(), fb = b.fly();
    ASSERT_EQ(fa.samples.size(), fb.samples.size());
    EXPECT_EQ(fa.samples[500].g, fb.samples[500].g);
    // Standing still the mean rate is the bias.
    Vec mean;
    int n = 0;
    for (const RawSample& s : fa.samples)
        if (s.kind == RawSample::IMU && s.t < 20.0) {
            mean += s.g;
            ++n;
        }
    mean /= n;
    EXPECT_LT((mean - a.biasAt(10.0)).getLength(), 0.001);
    EXPECT_GT((a.biasAt(60.0) - a.biasAt(0.0)).getLength(), 0.0);
    EXPECT_LT((a.biasAt(60.0) - a.biasAt(0.0)).getLength(), 0.002);
}
