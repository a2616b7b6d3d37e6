#include "fusion/estimators/NoDeltaRotationEstimation.h"

#include <cmath>
#include <iomanip>

#include "fusion/AttitudeHelpers.h"
#include "fusion/FusionClock.h"
#include "fusion/estimators/DeltaRotationWindow.h"
#include "util/angles.h"

namespace {
using Vec = irr::core::vector3d<double>;

constexpr double kNoDeltaGravity = 9.81;
// The lists' smoothing width; only their capacity follows from it: 57 ground
// speeds 0.1 s apart, 5750 vectors 1 ms apart.
constexpr double kListSigma = 23.0 / 12.0;
constexpr double kSpeedSpacing = 0.1;
constexpr double kVectorSpacing = 0.001;

// A track counts as recent for this long after the fix before the newest one;
// it must have stayed recent for the look-back before the result is valid.
constexpr double kTrackRecentFor = 2.0; // s
// Below this speed the track says nothing about the heading.
constexpr double kTrackSpeed = 0.25; // m/s
// The along-track acceleration: the speed's change over the half second
// centred one second after the lookup time.
constexpr double kThrustFrom = 0.75, kThrustTo = 1.25; // s after the lookup time
// The ground speed is horizontal and the device's forward axis pitched: the
// speed along the axis is the ground speed over the pitch's cosine, up to
// this factor (about 48 degrees); beyond it both stay as they are.
constexpr double kLargestVelocityFactor = 1.5;
constexpr double kPi = 3.141592654;

std::unique_ptr<SampleList<Vec, double>> vectorList() {
    return std::make_unique<SampleList<Vec, double>>(Vec(0.0, 0.0, 0.0), 0.0, nullptr, nullptr, kVectorSpacing,
                                                     kListSigma, false, kListSigma);
}
} // namespace

void NoDeltaRotationEstimation::SmoothedVector::add(const Vec& x, double t) {
    if (!initialised) {
        value = x;
        lastTime = t;
        initialised = true;
    } else if (t - lastTime > minStep) {
        const double g = std::exp(-(t - lastTime) * rate);
        value = x * (1.0 - g) + value * g;
        lastTime = t;
    }
}

NoDeltaRotationEstimation::NoDeltaRotationEstimation()
    : groundSpeeds(std::make_unique<SampleList<double, double>>(0.0, 0.0, nullptr, nullptr, kSpeedSpacing, kListSigma,
                                                                false, kListSigma)),
      accSamples(vectorList()),
      magSamples(vectorList()),
      gyroSamples(vectorList()),
      trackDirections(vectorList()),
      lastTrackTime(FusionClock::getSecs() - 4.0) {}

void NoDeltaRotationEstimation::setDeltaRotation(Matrix3x3* rotation, double start, double end) {
    if (!rotation) return;
    deltaRotationSeen = true;
    deltaRotations.addSample({*rotation, start, end});
}

void NoDeltaRotationEstimation::setAverageGroundspeed(double* speed, double time1, double time2) {
    if (speed) groundSpeeds->addSample(*speed, 0.5 * time1 + 0.5 * time2);
}

void NoDeltaRotationEstimation::setAcc_rel(Vec* acc, double time) {
    if (!acc) return;
    accSeen = true;
    accFilter.add(*acc, time);
    accSamples->addSample(accFilter.value, time);
}

void NoDeltaRotationEstimation::setMag_rel(Vec* mag, double time) {
    if (!mag) return;
    magFilter.add(*mag, time);
    magSamples->addSample(magFilter.value, time);
}

void NoDeltaRotationEstimation::setGyro_rel(Vec* gyro, double time) {
    if (!gyro) return;
    gyroFilter.add(*gyro, time);
    gyroSamples->addSample(gyroFilter.value, time);
}

void NoDeltaRotationEstimation::setAverageGroundtrack(double* track, double time1, double time2) {
    if (!track) return;
    lastTrackTime = time2;
    const double r = *track / kDegreesPerRadian;
    trackDirections->addSample(Vec(std::sin(r), 0.0, std::cos(r)), 0.5 * time1 + 0.5 * time2);
}

void NoDeltaRotationEstimation::setWarningLevels(ISensor::WarningLevel* levels, ISensor::WarningLevel gpsLevel) {
    gpsGood = gpsLevel == ISensor::GOOD;
    if (!levels) return;
    levels[ISensorData::HEADING] = gpsLevel;
    levels[ISensorData::ACCELERATION] = accSeen ? ISensor::GOOD : ISensor::WRONG;
    levels[ISensorData::ATTITUDE] = accSeen && resultValid && gpsGood && deltaRotationSeen ? ISensor::GOOD
                                                                                           : ISensor::MAYBE_WRONG;
}

double NoDeltaRotationEstimation::getConvergenceParameter() {
    const double u = mUserConvergenceParameter;
    return (1.0 - u) * std::pow(extrapolationAngle / kPi, 0.5) + u;
}

void NoDeltaRotationEstimation::updateTrackState() {
    const bool recent = iterationTime - lastTrackTime < kTrackRecentFor;
    if (recent && !trackWasRecent) trackRecentSince = iterationTime;
    if (!recent) {
        trackState = 0;
    } else if (trackState == 0) {
        trackState = 1;
    } else if (trackState == 1 && iterationTime - trackRecentSince > kLookBack) {
        trackState = 2;
    }
    trackWasRecent = recent;
}

void NoDeltaRotationEstimation::speedAndThrustAt(double time, const Vec& acc, double& v, double& thrust) const {
    v = sampleListValueAt(*groundSpeeds, time);
    thrust = (sampleListValueAt(*groundSpeeds, time + kThrustTo) -
              sampleListValueAt(*groundSpeeds, time + kThrustFrom)) /
             (kThrustTo - kThrustFrom);
    const double along = (acc.Z + thrust) / kNoDeltaGravity;
    const double r = 1.0 - along * along;
    const double factor = r > 0.0 ? 1.0 / std::sqrt(r) : 1.0;
    if (factor < kLargestVelocityFactor) {
        thrust *= factor;
        v *= factor;
    }
    if (debugStream) {
        *debugStream << "vel fac: " << factor << std::endl;
        *debugStream << "thrust: " << thrust << " v: " << v << std::endl;
    }
}

bool NoDeltaRotationEstimation::calculateRotationMatrix(Matrix3x3& out) {
    updateTrackState();
    if (debugStream) *debugStream << "NoDeltaState: " << trackState << std::endl;
    const double lookup = iterationTime - kLookBack;
    resultValid = trackState == 2;
    const Vec a = sampleListValueAt(*accSamples, lookup);
    const Vec w = sampleListValueAt(*gyroSamples, lookup);
    double v = 0.0, thrust = 0.0;
    if (resultValid) speedAndThrustAt(lookup, a, v, thrust);

    // Gravity is the reading plus the device's kinematic acceleration, the
    // velocity v taken along the forward axis z: d(v z)/dt + w x (v z),
    // that is (w.y v, -w.x v, thrust). A right turn banked right turns about
    // the device's up axis and its negative x axis: both terms push gravity
    // toward the right wing, and the bank comes out in full.
    Vec g(a.X + w.Y * v, a.Y - w.X * v, a.Z + thrust);
    if (g.getLengthSQ() != 0.0) g.normalize();
    out = Acceleration2RotationMatrix(g);

    if (resultValid && v >= kTrackSpeed) {
        if (debugStream) *debugStream << "Using groundvec" << std::endl;
        out = yawOfTrackVector(sampleListValueAt(*trackDirections, lookup)) * out;
        axisReliability = Vec(1.0, 1.0, 1.0);
    } else {
        if (debugStream) *debugStream << "Using heading" << std::endl;
        const Vec m = sampleListValueAt(*magSamples, lookup);
        out = createYawMatrix(RotationAndMag2Heading(out, m) / kDegreesPerRadian) * out;
        axisReliability = Vec(1.0, 0.1, gpsGood ? 1.0 : 0.5);
    }

    if (deltaRotationSeen) {
        const Matrix3x3 e = deltaRotations.integrate(lookup, iterationTime);
        out = out * e;
        double x, y, z;
        Quaternion(e).toAngleAxis(x, y, z, extrapolationAngle);
        if (debugStream) {
            const std::ios_base::fmtflags flags = debugStream->flags();
            const std::streamsize precision = debugStream->precision();
            *debugStream << "Extrapolation angle: " << extrapolationAngle * kDegreesPerRadian << " dt: " << std::fixed
                         << std::setprecision(1) << (iterationTime - lookup) << std::endl;
            debugStream->flags(flags);
            debugStream->precision(precision);
        }
    }
    return resultValid;
}
