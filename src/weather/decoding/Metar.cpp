#include "weather/decoding/Metar.h"

#include <cmath>

#include "weather/decoding/ReportGroupWalk.h"

namespace {

constexpr int kHighestCeilingFeet = 19999;
constexpr int kObscuringVisibilityMetres = 4999;

bool isCeiling(Ceiling::Type cover, int heightFeet) {
    return cover > Ceiling::SCATTERED && heightFeet <= kHighestCeilingFeet;
}

class SkyConditionReader : public ReportGroupVisitor {
public:
    SkyConditionReader(SkyCondition& sky, double longitude) : sky(sky), longitude(longitude) {}

    void onWind(int direction, double speed, double) override {
        if (direction == -1) return;
        sky.windDirection = static_cast<float>(direction);
        sky.windSpeed = static_cast<float>(speed);
    }

    // The lowest ceiling wins; until one is seen, the lowest layer.
    void onClouds(Ceiling::Type cover, int heightFeet, bool) override {
        const bool chosenIsCeiling = isCeiling(sky.cover, sky.ceilingFeet);
        const bool newIsCeiling = isCeiling(cover, heightFeet);
        const bool lower = heightFeet < sky.ceilingFeet;
        if ((!chosenIsCeiling && newIsCeiling) || (lower && (!chosenIsCeiling || newIsCeiling))) {
            sky.cover = cover;
            sky.ceilingFeet = heightFeet;
        }
    }

    void onKeyword(const std::string& keyword) override {
        if (keyword == "CAVOK") sky.cover = Ceiling::CLEAR;
    }

    // Local solar time from the longitude alone; the clock is never read.
    void onIssueTime(int, int hour, int minute) override {
        double t = std::fmod(minute / 60.0 + hour + longitude / 15.0, 24.0);
        if (t < 0) t += 24.0;
        sky.night = t < 8 || t > 20;
    }

    void onPhenomena(const std::vector<Phenomena::Data>& phenomena) override {
        for (const Phenomena::Data& p : phenomena) apply(p);
    }

    void onVisibility(int metres) override {
        if (metres <= kObscuringVisibilityMetres) sky.obscured = true;
    }

private:
    void apply(const Phenomena::Data& p) {
        switch (p.group) {
        case Phenomena::INTENSITY_PROXIMITY:
            if (p.code == 0 || p.code == 1) sky.heavy = false;
            else if (p.code == 2) sky.heavy = true;
            break;
        case Phenomena::DESCRIPTOR:
            if (p.code == 5) sky.heavy = true;
            else if (p.code == 6) sky.thunderstorm = true;
            else if (p.code == 7) sky.freezing = true;
            break;
        case Phenomena::PRECIPITATION:
            if (p.code <= 1) sky.rain = true;
            else if (p.code <= 7) sky.snow = true;
            break;
        case Phenomena::OBSCURATION:
            // Mist, haze and spray (0, 6, 7) do not obscure enough to count.
            if (p.code >= 1 && p.code <= 5) sky.obscured = true;
            break;
        case Phenomena::OTHER:
            break;
        }
    }

    SkyCondition& sky;
    const double longitude;
};

} // namespace

Metar::Metar(const TokenLines& lines) : AMetarTafBase(lines) {}

IChartElementReport* Metar::newCopy() const { return new Metar(*this); }

SkyCondition& Metar::getSkyCondition(double longitude) {
    if (!skyConditionDirty) return skyCondition;
    skyConditionDirty = false;
    skyCondition = SkyCondition();
    SkyConditionReader reader(skyCondition, longitude);
    for (const TokenLine& line : tokenLines) walkTokenLine(line, reader);
    return skyCondition;
}
