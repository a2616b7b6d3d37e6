// Refines a fitted sphere into an axis-aligned ellipsoid (soft iron that
// stretches the field along the device's axes): from the sphere's centre and
// radius, fixed-size steps against the gradient of the squared deviations
// of the samples near the sphere from the unit sphere they map to.
#pragma once

#include <vector>

#include <irrlicht/vector3d.h>

class SphereModel;

class EllipsoidModel {
public:
    using Vec = irr::core::vector3d<double>;

    // Samples whose mapped length lies within 1 ± `band` are used; `iterations`
    // steps of 1 % of the radius for the centre and 0.01 for the radii.
    EllipsoidModel(const SphereModel& sphere, const std::vector<Vec>& samples, unsigned int iterations, double band);

    // ((p - centre) / radii), axis by axis.
    Vec transformToUnitSphere(const Vec& p) const;
    // The signed sum of (|mapped sample| - 1); 0 for no samples.
    double evaluateCosts(const std::vector<Vec>& samples) const;

    const Vec& getCentre() const { return mCentre; }
    const Vec& getRadii() const { return mRadii; }

private:
    // The sum of the squared deviations, which the steps descend.
    double squaredCosts(const std::vector<Vec>& samples) const;

    Vec mCentre;
    Vec mRadii;
};
