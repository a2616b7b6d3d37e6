#include "fusion/EllipsoidModel.h"

#include <cmath>

#include "fusion/SphereModel.h"

namespace {
using Vec = EllipsoidModel::Vec;

double& axis(Vec& v, int i) { return i == 0 ? v.X : (i == 1 ? v.Y : v.Z); }

Vec unitOrZero(const Vec& v) {
    const double length = v.getLength();
    return length > 0.0 ? v / length : v;
}
} // namespace

EllipsoidModel::EllipsoidModel(const SphereModel& sphere, const std::vector<Vec>& samples, unsigned int iterations,
                               double band)
    : mCentre(sphere.getCentre()),
      mRadii(sphere.getRadius(), sphere.getRadius(), sphere.getRadius()) {
    std::vector<Vec> selected;
    for (const Vec& p : samples) {
        const double length = transformToUnitSphere(p).getLength();
        if (length >= 1.0 - band && length <= 1.0 + band) selected.push_back(p);
    }
    if (iterations == 0 || selected.empty()) return;
    const double h = 0.01 * sphere.getRadius(), radiusStep = 0.01;
    // The slope of the cost along one parameter, by central differences.
    auto slope = [this, &selected](double& parameter, double step) {
        const double kept = parameter;
        parameter = kept + step;
        const double up = squaredCosts(selected);
        parameter = kept - step;
        const double down = squaredCosts(selected);
        parameter = kept;
        return (up - down) / (2.0 * step);
    };
    for (unsigned int k = 0; k < iterations; ++k) {
        Vec centreGradient, radiusGradient;
        for (int i = 0; i < 3; ++i) {
            axis(centreGradient, i) = slope(axis(mCentre, i), h);
            axis(radiusGradient, i) = slope(axis(mRadii, i), radiusStep);
        }
        mCentre -= unitOrZero(centreGradient) * h;
        mRadii -= unitOrZero(radiusGradient) * radiusStep;
    }
}

Vec EllipsoidModel::transformToUnitSphere(const Vec& p) const {
    return Vec((p.X - mCentre.X) / mRadii.X, (p.Y - mCentre.Y) / mRadii.Y, (p.Z - mCentre.Z) / mRadii.Z);
}

double EllipsoidModel::evaluateCosts(const std::vector<Vec>& samples) const {
    double sum = 0.0;
    for (const Vec& p : samples) sum += transformToUnitSphere(p).getLength() - 1.0;
    return sum;
}

double EllipsoidModel::squaredCosts(const std::vector<Vec>& samples) const {
    double sum = 0.0;
    for (const Vec& p : samples) {
        const double d = transformToUnitSphere(p).getLength() - 1.0;
        sum += d * d;
    }
    return sum;
}
