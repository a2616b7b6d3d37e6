#include "fusion/Extended_Acceleration_Subfilter.h"

#include <cmath>
#include <cstdio>
#include <iostream>

#include "fusion/FusionClock.h"
#include "sensors/GPS_Data.h"
#include "util/angles.h"

namespace {
constexpr double kG = 9.81;
}

Extended_Acceleration_Subfilter::Extended_Acceleration_Subfilter(double accelerationTolerance)
    : accelerationTolerance(accelerationTolerance),
      accelerometerHistory(std::make_unique<AccelerometerHistory>()),
      specificForceList(Vec(), 0.0, nullptr, nullptr, 0.05, 1.0, false, 1.0) {}

void Extended_Acceleration_Subfilter::setRelativeAcceleration(const Vec& a, double t) {
    accelerometerHistory->add(a, t);
}

void Extended_Acceleration_Subfilter::say(const char* line) {
    if (diagnostics.admit(std::cout, FusionClock::getMilliSecs())) std::cout << line << std::flush;
}

bool Extended_Acceleration_Subfilter::refuse(GPS_Filter::QualityRating newRating) {
    specificForceList.popLastSample();
    rating = newRating;
    return false;
}

bool Extended_Acceleration_Subfilter::accept(double t, GPS_Data* fix) {
    const double previousCall = lastCallTime;
    lastCallTime = t;
    if (fixes.full()) {
        const double t0 = fixes.getNewestTime(), t1 = fixes.getPreviousTime();
        const AcceptedFixes::Spans spans = fixes.spansAt(t);
        char line[256];
        if (spans.degenerate()) {
            std::snprintf(line, sizeof line, "Time invalid: tmt0: %f, t0mt1: %f, tmt: %f, t-t1: %f, t: %f, t0: %f, t1: %f\n",
                          spans.tmt0, spans.t0mt1, spans.tmt, spans.tmt1, t, t0, t1);
            say(line);
            rating = GPS_Filter::BAD;
            return false;
        }
        const Vec a = fixes.accelerationOf(spans, *fix);
        specificForceList.addSample(Vec(-a.X, -a.Y - kG, -a.Z), t);
        const Vec b = specificForceList.calcLastValueBlured();
        const double blurred = b.getLength();

        const double mid01 = (t0 + t1) / 2.0, mid0t = (t + t0) / 2.0;
        Vec mean;
        const double felt = accelerometerHistory->meanOver(std::min(mid01, mid0t), std::max(mid01, mid0t), mid0t, mean)
                                ? mean.getLength()
                                : kG;
        const double gpsPeriod = t - previousCall;
        const double allowed = accelerationTolerance / (gpsPeriod * gpsPeriod);
        const double difference = std::fabs(blurred - felt);
        if (!(difference <= allowed)) {
            std::snprintf(line, sizeof line, "Acceleration difference too high: %g m/s^2, allowed:%g m/s^2 gpsPeriod:%g\n",
                          difference, allowed, gpsPeriod);
            say(line);
            return refuse(GPS_Filter::BAD);
        }
        const Vec u = blurred != 0.0 ? b / blurred : b;
        if (blurred >= kDirectionFloor) {
            if (lastDirection) {
                const double d = lastDirection->dotProduct(u);
                if (d >= -1.0 && d <= 1.0) {
                    const double angle = std::acos(d) * kDegreesPerRadian;
                    if (angle >= kBadDeg) {
                        std::snprintf(line, sizeof line, "Rapid angle change: %g\n", angle);
                        say(line);
                        return refuse(GPS_Filter::BAD);
                    }
                    rating = angle < kDoubtfulDeg ? GPS_Filter::GOOD : GPS_Filter::DOUBTFUL;
                } else {
                    rating = GPS_Filter::GOOD;
                }
            }
            lastDirection = u;
            lastDirectionTime = t;
        }
    }
    fixes.shift(*fix, t);
    return true;
}

void Extended_Acceleration_Subfilter::reset() {
    fixes.reset();
    lastDirection.reset();
}
