#include "weather/decoding/ReportParsers.h"

#include <cmath>
#include <limits>

#include "util/StringHelpers.h"
#include "util/units.h"

namespace {

bool endsWith(const std::string& text, const char* suffix) {
    const std::string tail(suffix);
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool startsWith(const std::string& text, const char* prefix) {
    const std::string head(prefix);
    return text.compare(0, head.size(), head) == 0;
}

// The field at 1-based position `from` of `count` characters, when it lies in the
// token and passes the integer test.
bool integerField(const std::string& token, size_t from, size_t count, int& value) {
    if (from < 1 || from - 1 + count > token.size()) return false;
    const std::string field = token.substr(from - 1, count);
    if (!isAnInteger(field)) return false;
    value = convertStringTo<int>(field);
    return true;
}

bool isDigitChar(char c) { return c >= '0' && c <= '9'; }

// Speed (or gust) field at 0-based `at`: two digits, or three when a third digit
// follows, so that winds of 100 kt and more read whole. `next` is the index after it.
bool speedField(const std::string& body, size_t at, double& value, size_t& next) {
    size_t count = 2;
    if (at + 2 < body.size() && isDigitChar(body[at]) && isDigitChar(body[at + 1]) && isDigitChar(body[at + 2]))
        count = 3;
    int number = 0;
    if (!integerField(body, at + 1, count, number)) return false;
    value = number;
    next = at + count;
    return true;
}

// The visibility of a group with its unit written on it ("10SM", "P6SM", "1/2SM", "5NM").
bool parseUnitVisibility(int& visibility, const std::string& token) {
    if (token.size() < 3) return false;
    const std::string unit = token.substr(token.size() - 2);
    double factor = 0;
    if (unit == "SM") factor = kReportMetresPerStatuteMile;
    else if (unit == "NM") factor = kMetresPerNM;
    else return false;
    std::string body = token.substr(0, token.size() - 2);
    if (!body.empty() && body[0] == 'P') body.erase(0, 1);
    if (isADouble(body)) {
        visibility = roundToNearestInt(convertStringTo<double>(body) * factor);
        return true;
    }
    const size_t slash = body.find('/');
    if (slash == std::string::npos) return false;
    const std::string numerator = body.substr(0, slash);
    const std::string denominator = body.substr(slash + 1);
    if (numerator.empty() || denominator.empty() || !isAnInteger(numerator) || !isAnInteger(denominator))
        return false;
    const double down = convertStringTo<double>(denominator);
    // "3/0SM" has no finite visibility.
    if (down == 0) return false;
    visibility = roundToNearestInt(convertStringTo<double>(numerator) / down * factor);
    return true;
}

// Day, hour and minute as three two-digit fields from 1-based position `from`;
// nothing is written unless all three pass the integer test.
bool dayHourMinute(const std::string& token, size_t from, int& day, int& hour, int& minute) {
    int d = 0, h = 0, m = 0;
    if (!integerField(token, from, 2, d) || !integerField(token, from + 2, 2, h) || !integerField(token, from + 4, 2, m))
        return false;
    day = d;
    hour = h;
    minute = m;
    return true;
}

// "M" for minus, then at least one digit (any number of them), from `at` on.
bool readSignedDegrees(const std::string& token, size_t& at, int& value) {
    const bool negative = at < token.size() && token[at] == 'M';
    if (negative) ++at;
    const size_t digitsFrom = at;
    while (at < token.size() && isDigitChar(token[at])) ++at;
    if (at == digitsFrom) return false;
    const int number = convertStringTo<int>(token.substr(digitsFrom, at - digitsFrom));
    value = negative ? -number : number;
    return true;
}

int addClamped(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

} // namespace

int roundToNearestInt(double value) {
    if (std::isnan(value)) return 0;
    const double rounded = std::round(value);
    if (rounded >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}

bool parseWind(int& direction, double& speed, double& gust, const std::string& token) {
    if (token.size() < 7) return false;
    double divisor = 0;
    std::string body;
    if (endsWith(token, "KT")) {
        divisor = 1;
        body = token.substr(0, token.size() - 2);
    } else if (endsWith(token, "MPS")) {
        divisor = kReportMetresPerSecondPerKnot;
        body = token.substr(0, token.size() - 3);
    } else {
        return false;
    }
    const std::string directionField = token.substr(0, 3);
    const bool variable = directionField == "VRB";
    int directionValue = -1;
    if (!variable && !integerField(token, 1, 3, directionValue)) return false;
    double speedValue = 0;
    size_t after = 0;
    if (!speedField(body, 3, speedValue, after)) return false;
    double gustValue = 0;
    bool hasGust = false;
    if (after < body.size() && body[after] == 'G') {
        size_t end = 0;
        if (!speedField(body, after + 1, gustValue, end)) return false;
        hasGust = true;
    }
    if (hasGust) gust = gustValue / divisor;
    speed = speedValue / divisor;
    direction = variable ? -1 : directionValue;
    return true;
}

bool parseVariableWind(int& from, int& to, const std::string& token) {
    if (token.size() != 7 || token[3] != 'V') return false;
    int first = 0, second = 0;
    if (!integerField(token, 1, 3, first) || !integerField(token, 5, 3, second)) return false;
    from = first;
    to = second;
    return true;
}

bool parseVisibility(int& visibility, const std::string& token, const std::string& following) {
    if (visibility >= 0) return false;
    if (isADouble(token)) {
        const double number = convertStringTo<double>(token);
        // Only a following group with its unit on it ("1/2SM") completes a plain
        // number; reading any other following group on its own could meet plain
        // numbers without end.
        double factor = 0;
        if (endsWith(following, "SM")) factor = kReportMetresPerStatuteMile;
        else if (endsWith(following, "NM")) factor = kMetresPerNM;
        int fraction = -1;
        if (factor > 0 && parseUnitVisibility(fraction, following))
            visibility = addClamped(roundToNearestInt(number * factor), fraction);
        else
            visibility = roundToNearestInt(number);
        return true;
    }
    return parseUnitVisibility(visibility, token);
}

bool parseClouds(Ceiling::Type& cover, int& heightFeet, bool& cumulonimbus, const std::string& token) {
    cumulonimbus = false;
    if (token == "SKC" || token == "NSC" || token == "NCD" || token == "CLR") {
        cover = Ceiling::CLEAR;
        heightFeet = -1;
        return true;
    }
    if (token.size() <= 5) return false;
    cover = Ceiling::NONE;
    if (startsWith(token, "FEW")) cover = Ceiling::FEW;
    else if (startsWith(token, "SCT")) cover = Ceiling::SCATTERED;
    else if (startsWith(token, "BKN")) cover = Ceiling::BROKEN;
    else if (startsWith(token, "OVC")) cover = Ceiling::OVERCAST;
    if (cover == Ceiling::NONE) return false;
    int hundreds = 0;
    if (!integerField(token, 4, 3, hundreds)) return false;
    heightFeet = hundreds * 100;
    cumulonimbus = endsWith(token, "CB");
    return true;
}

bool parsePhenomena(std::vector<Phenomena::Data>& phenomena, const std::string& token) {
    if (token.empty()) return false;
    std::vector<Phenomena::Data> found;
    char first = 0;
    bool inPair = false;
    for (char c : token) {
        if (c == '+' || c == '-') {
            if (inPair) return false;
            Phenomena::Data intensity;
            intensity.group = Phenomena::INTENSITY_PROXIMITY;
            intensity.code = c == '+' ? 2 : 0;
            found.push_back(intensity);
        } else if (!inPair) {
            first = c;
            inPair = true;
        } else {
            Phenomena::Data pair;
            if (!Phenomena::lookupPair(first, c, pair)) return false;
            found.push_back(pair);
            inPair = false;
        }
    }
    if (inPair || found.empty()) return false;
    phenomena.insert(phenomena.end(), found.begin(), found.end());
    return true;
}

bool parseTempAndDewpoint(int& temperature, int& dewpoint, const std::string& token) {
    if (token.size() <= 2) return false;
    size_t at = 0;
    int t = 0, d = 0;
    if (!readSignedDegrees(token, at, t) || at >= token.size() || token[at++] != '/' || !readSignedDegrees(token, at, d) ||
        at != token.size())
        return false;
    temperature = t;
    dewpoint = d;
    return true;
}

bool parseAltimeterSetting(double& hectopascals, const std::string& token) {
    if (token.size() <= 1 || (token[0] != 'Q' && token[0] != 'A')) return false;
    const std::string rest = token.substr(1);
    if (!isAnInteger(rest)) return false;
    const double number = convertStringTo<double>(rest);
    hectopascals = token[0] == 'Q' ? number : (number * 0.01) * kHectopascalsPerInchOfMercury;
    return true;
}

bool parseIssueTime(int& day, int& hour, int& minute, const std::string& token) {
    return token.size() == 7 && token[6] == 'Z' && dayHourMinute(token, 1, day, hour, minute);
}

bool parseValidity(int& fromDay, int& fromHour, int& toDay, int& toHour, const std::string& token) {
    int d1 = 0, h1 = 0, d2 = 0, h2 = 0;
    if (token.size() == 6 && isAnInteger(token)) {
        if (!integerField(token, 1, 2, d1) || !integerField(token, 3, 2, h1) || !integerField(token, 5, 2, h2))
            return false;
        d2 = d1;
    } else if (token.size() == 9 && token[4] == '/') {
        if (!isAnInteger(token.substr(0, 4)) || !isAnInteger(token.substr(5, 4))) return false;
        if (!integerField(token, 1, 2, d1) || !integerField(token, 3, 2, h1) || !integerField(token, 6, 2, d2) ||
            !integerField(token, 8, 2, h2))
            return false;
    } else {
        return false;
    }
    fromDay = d1;
    fromHour = h1;
    toDay = d2;
    toHour = h2;
    return true;
}

bool parseFM(int& day, int& hour, int& minute, const std::string& token) {
    return token.size() == 8 && startsWith(token, "FM") && dayHourMinute(token, 3, day, hour, minute);
}

bool parseProbability(int& probability, const std::string& token) {
    if (!startsWith(token, "PROB")) return false;
    const std::string rest = token.substr(4);
    if (!isAnInteger(rest)) return false;
    probability = convertStringTo<int>(rest);
    return true;
}
