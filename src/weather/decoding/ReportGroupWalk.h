// The one order in which the readers of whole reports (the sky condition and
// the translation) offer each token of a line to the field parsers: the first
// parser that accepts the token handles it. Overlapping shapes make the order
// matter: a six-digit number is a validity period before anything else, and a
// plain number is a visibility only when nothing earlier took it.
#pragma once

#include <vector>

#include "weather/decoding/AMetarTafBase.h"
#include "weather/decoding/Ceiling.h"
#include "weather/decoding/Phenomena.h"

class ReportGroupVisitor {
public:
    virtual ~ReportGroupVisitor() = default;
    virtual void onValidity(int /*fromDay*/, int /*fromHour*/, int /*toDay*/, int /*toHour*/) {}
    virtual void onFM(int /*day*/, int /*hour*/, int /*minute*/) {}
    // lineGust: the last gust read in this line, -1 before any.
    virtual void onWind(int /*direction*/, double /*speed*/, double /*lineGust*/) {}
    virtual void onVariableWind(int /*from*/, int /*to*/) {}
    virtual void onClouds(Ceiling::Type /*cover*/, int /*heightFeet*/, bool /*cumulonimbus*/) {}
    // "CAVOK", "TEMPO", "BECMG", "NOSIG", "TCU" or "CB".
    virtual void onKeyword(const std::string& /*keyword*/) {}
    virtual void onProbability(int /*percent*/) {}
    virtual void onTemperature(int /*temperature*/, int /*dewpoint*/) {}
    virtual void onAltimeter(double /*hectopascals*/) {}
    virtual void onIssueTime(int /*day*/, int /*hour*/, int /*minute*/) {}
    virtual void onPhenomena(const std::vector<Phenomena::Data>& /*phenomena*/) {}
    // The line's first visibility, in metres.
    virtual void onVisibility(int /*metres*/) {}
};

// Offers every token of the line, in order, to the parsers; the visibility and
// the gust carry over between the tokens of this line only.
void walkTokenLine(const TokenLine& line, ReportGroupVisitor& visitor);
