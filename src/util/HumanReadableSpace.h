// A byte count as the pilot reads it: two decimals and K, M or G with B. The
// unit is chosen by thresholds of 100 KiB and 100 MiB whatever the base, while
// the divisor follows the base, so just below a threshold the figure reaches
// about 102.40 (KB) or 104.86 (MB) and just above it starts at 0.10.
#pragma once

#include <ios>
#include <locale>
#include <sstream>
#include <string>

template <class CharT = char>
std::basic_string<CharT> getHumanReadableSpace(double bytes, double base) {
    std::basic_ostringstream<CharT> out;
    out.imbue(std::locale::classic());
    out.setf(std::ios_base::fixed, std::ios_base::floatfield);
    out.precision(2);
    CharT unit = CharT('K');
    if (bytes >= 104857600.0) {
        out << bytes / (base * base * base);
        unit = CharT('G');
    } else if (bytes >= 102400.0) {
        out << bytes / (base * base);
        unit = CharT('M');
    } else {
        out << bytes / base;
    }
    out << unit << CharT('B');
    return out.str();
}
