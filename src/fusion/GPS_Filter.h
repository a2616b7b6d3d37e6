// Judges each satellite fix before the fusion uses it: the last accepted fix
// is the current one, and a chain of subfilters asks whether a new fix is
// physically plausible. Its verdict and its rating of the recent fixes go
// to every rotation estimator.
//
// Only the verdict and rating types exist so far; the filter itself is not
// built yet.
#pragma once

#include <cstdint>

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
};
