// Compares the acceleration that three successive fixes imply with what the
// accelerometer felt over the same span, and watches for sudden turns of the
// direction of that acceleration. A fix whose jump the accelerometer did not
// feel is refused and does not enter the history, so the next fix is judged
// against the same two fixes. The allowed difference shrinks with the square
// of the fix period: the position error of one fix weighs that much in the
// second difference.
#pragma once

#include <memory>
#include <optional>

#include <irrlicht/vector3d.h>

#include "fusion/AcceptedFixes.h"
#include "fusion/AccelerometerHistory.h"
#include "fusion/IGPS_Subfilter.h"
#include "util/DiagnosticThrottle.h"
#include "util/SampleList.h"

class Extended_Acceleration_Subfilter : public IGPS_Subfilter {
public:
    using Vec = irr::core::vector3d<double>;

    // `accelerationTolerance` (m/s²) over the squared fix period is the
    // allowed difference of the two specific-force magnitudes.
    explicit Extended_Acceleration_Subfilter(double accelerationTolerance);

    bool accept(double t, GPS_Data* fix) override;
    void reset() override;
    GPS_Filter::QualityRating getGPSQualityRating() override { return rating; }

    // Records an accelerometer reading (specific force in device axes, m/s²)
    // at `t` seconds.
    void setRelativeAcceleration(const Vec& a, double t);

    const AccelerometerHistory& getAccelerometerHistory() const { return *accelerometerHistory; }
    SampleList<Vec>& getSpecificForceList() { return specificForceList; }
    // The direction the last judged fix's smoothed specific force had; none
    // until one of at least a quarter g.
    const std::optional<Vec>& getLastDirection() const { return lastDirection; }

    static constexpr double kDirectionFloor = 9.81 / 4.0; // m/s²
    static constexpr double kDoubtfulDeg = 60.0;
    static constexpr double kBadDeg = 110.0;

private:
    bool refuse(GPS_Filter::QualityRating newRating);
    void say(const char* line);

    GPS_Filter::QualityRating rating = GPS_Filter::GOOD;
    double accelerationTolerance;
    AcceptedFixes fixes;
    std::unique_ptr<AccelerometerHistory> accelerometerHistory;
    SampleList<Vec> specificForceList;
    std::optional<Vec> lastDirection;
    double lastDirectionTime = 0.0;
    double lastCallTime = 0.0;
    // A refusal can come with every fix: its lines are rate limited.
    DiagnosticThrottle diagnostics;
};
