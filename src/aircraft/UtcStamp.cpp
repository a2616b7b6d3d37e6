#include "aircraft/IAircraftHost.h"

namespace {

UtcStamp fromTime(std::time_t t) {
    std::tm utc{};
    gmtime_r(&t, &utc);
    UtcStamp stamp;
    stamp.year = utc.tm_year + 1900;
    stamp.month = utc.tm_mon + 1;
    stamp.day = utc.tm_mday;
    stamp.hour = utc.tm_hour;
    stamp.minute = utc.tm_min;
    stamp.second = utc.tm_sec;
    return stamp;
}

}  // namespace

UtcStamp systemUtcNow() { return fromTime(std::time(nullptr)); }

UtcStamp combineUtc(std::time_t systemNow, int hour, int minute, int second) {
    const long systemSeconds = static_cast<long>(((systemNow % 86400) + 86400) % 86400);
    const long given = hour * 3600L + minute * 60L + second;
    std::time_t day = systemNow - systemSeconds;
    // More than half a day apart: the other clock already lies in the next or the previous day.
    if (given - systemSeconds > 43200) day -= 86400;
    else if (systemSeconds - given > 43200) day += 86400;
    UtcStamp stamp = fromTime(day);
    stamp.hour = hour;
    stamp.minute = minute;
    stamp.second = second;
    return stamp;
}
