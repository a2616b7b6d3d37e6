// Judges each satellite fix before the fusion uses it: the last accepted fix
// is the current one, and a chain of subfilters asks whether a new fix is
// physically plausible. Its verdict and its rating of the recent fixes go
// to every rotation estimator.
//
// A run of refusals cannot keep the GPS away for long: 3.5 s after the last
// acceptance the next refused fix is taken anyway and every subfilter starts
// over. A fix whose position, altitude, speed or track is not a finite
// number is refused outright: it must never become the current fix.
// Time comes from the fusion clock. Used by the fusion thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class GPS_Data;
class IGPS_Subfilter;

class GPS_Filter {
public:
    enum FilterResult : int32_t {
        ACCEPTED = 0,         // the fix is now the current fix
        SAME_TIME_STAMP = 1,  // the current fix's time stamp again; nothing changed
        REJECTED = 2,         // refused now or before; the current fix is unchanged
    };
    enum QualityRating : int32_t {
        BAD = 0,       // some subfilter's last judgement failed
        DOUBTFUL = 1,  // the fixes' acceleration turned by 60 degrees or more
        GOOD = 2,      // no objection, also with no subfilter
    };

    GPS_Filter();
    ~GPS_Filter();
    GPS_Filter(const GPS_Filter&) = delete;
    GPS_Filter& operator=(const GPS_Filter&) = delete;

    // Appends a subfilter to the chain; the filter owns it.
    void addSubFilter(IGPS_Subfilter* subfilter);

    // The verdict on `fix` at `t` (seconds of the fusion clock). The record is
    // copied, never kept by pointer.
    FilterResult filter(GPS_Data* fix, double t);
    // The current fix, owned by the filter; null until a usable fix arrived.
    GPS_Data* getCurrentData();
    // The lowest rating of the subfilters; GOOD without any.
    QualityRating getGPSQualityRating();
    // Back to no current fix; every subfilter forgets its fixes.
    void reset();

    // Milliseconds of the fusion clock at the last acceptance that the
    // subfilters judged; 0 before one.
    uint32_t getLastAcceptMs() const { return lastAcceptMs; }

    // Position, altitude, ground speed and ground track are finite numbers.
    static bool isFinite(const GPS_Data& fix);

    // A refusal this long after the last acceptance is overruled.
    static constexpr int kRescueMs = 3500;

private:
    std::unique_ptr<GPS_Data> currentFix;
    uint32_t lastAcceptMs = 0;
    int32_t lastRejectedTimeStamp = 0;
    std::vector<std::unique_ptr<IGPS_Subfilter>> subfilters;
};
