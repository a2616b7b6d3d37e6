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
    for (unsigned int k = 0; k < iterations; ++k) {
        Vec centreGradient, radiusGradient;
        for (int i = 0; i < 3; ++i) {
            double& c = axis(mCentre, i);
            const double kept = c;
            c = kept + h;
            const double up = squaredCosts(selected);
            c = kept - h;
            axis(centreGradient, i) = (up - squaredCosts(selected)) / (2.0 * h);
            c = kept;
            double& r = axis(mRadii, i);
            const double keptRadius = r;
            r = keptRadius + radiusStep;
            const double wider = squaredCosts(selected);
            r = keptRadius - radiusStep;
            axis(radiusGradient, i) = (wider - squaredCosts(selected)) / (2.0 * radiusStep);
            r = keptRadius;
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
