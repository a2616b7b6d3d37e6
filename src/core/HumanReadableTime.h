// Seconds as "[<days>d ]hh:mm:ss" for remaining-time lines; without showDays
// the days are folded into the hours.
#pragma once

#include <cstdint>
#include <string>

template <typename Char>
std::basic_string<Char> getHumanReadableTime(std::uint64_t seconds, bool showDays) {
    const std::uint64_t days = seconds / 86400;
    const std::uint64_t minutes = (seconds % 3600) / 60;
    const std::uint64_t secs = seconds % 60;
    std::basic_string<Char> text;
    auto append = [&text](std::uint64_t value, bool twoDigits) {
        const std::string digits = std::to_string(value);
        if (twoDigits && digits.size() < 2) text += static_cast<Char>('0');
        for (char c : digits) text += static_cast<Char>(c);
    };
    std::uint64_t hours = seconds / 3600;
    if (showDays && seconds >= 86400) {
        append(days, false);
        text += static_cast<Char>('d');
        text += static_cast<Char>(' ');
        hours = (seconds % 86400) / 3600;
    }
    append(hours, true);
    text += static_cast<Char>(':');
    append(minutes, true);
    text += static_cast<Char>(':');
    append(secs, true);
    return text;
}
