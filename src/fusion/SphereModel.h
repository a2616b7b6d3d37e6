// The sphere through four points: the magnetometer's samples lie on a sphere
// whose centre is the offset of the device's own magnetism (hard iron). A set
// that defines no sphere (points that coincide, lie on one line or on one
// plane) fails the fit and leaves the sphere as it was, so no fit ever gives
// an infinite or undefined centre.
#pragma once

#include "fusion/IRansacModel.h"
#include "util/DiagnosticThrottle.h"

class SphereModel : public IRansacModel {
public:
    using Vec = irr::core::vector3d<double>;

    SphereModel() = default;

    unsigned int getRequiredSamples() override { return 4; }
    // The first four samples are used.
    bool calculateParameters(std::vector<Vec>* samples) override;
    // | |p - centre| - radius | < threshold.
    bool isInsideConsensusSet(const Vec& sample, const double& threshold) override;

    const Vec& getCentre() const { return mCentre; }
    double getRadius() const { return mRadius; }

private:
    bool fail(const char* line);

    double mRadius = 0.0;
    Vec mCentre;
    // A refit can run in every pass of the fusion thread: its lines are rate limited.
    DiagnosticThrottle diagnostics;
};
