#include "weather/decoding/ReportGroupWalk.h"

#include "weather/decoding/ReportParsers.h"

namespace {

bool isKeyword(const std::string& token) {
    return token == "CAVOK" || token == "TEMPO" || token == "BECMG" || token == "NOSIG" || token == "TCU" ||
           token == "CB";
}

} // namespace

void walkTokenLine(const TokenLine& line, ReportGroupVisitor& visitor) {
    int visibility = -1;
    double gust = -1;
    for (size_t i = 0; i < line.size(); ++i) {
        const std::string& token = line[i];
        int a = 0, b = 0, c = 0, d = 0;
        double speed = 0, hPa = 0;
        Ceiling::Type cover = Ceiling::NONE;
        bool cumulonimbus = false;
        std::vector<Phenomena::Data> phenomena;
        if (parseValidity(a, b, c, d, token)) visitor.onValidity(a, b, c, d);
        else if (parseFM(a, b, c, token)) visitor.onFM(a, b, c);
        else if (parseWind(a, speed, gust, token)) visitor.onWind(a, speed, gust);
        else if (parseVariableWind(a, b, token)) visitor.onVariableWind(a, b);
        else if (parseClouds(cover, a, cumulonimbus, token)) visitor.onClouds(cover, a, cumulonimbus);
        else if (isKeyword(token)) visitor.onKeyword(token);
        else if (parseProbability(a, token)) visitor.onProbability(a);
        else if (parseTempAndDewpoint(a, b, token)) visitor.onTemperature(a, b);
        else if (parseAltimeterSetting(hPa, token)) visitor.onAltimeter(hPa);
        else if (parseIssueTime(a, b, c, token)) visitor.onIssueTime(a, b, c);
        else if (parsePhenomena(phenomena, token)) visitor.onPhenomena(phenomena);
        else if (i + 1 < line.size() && parseVisibility(visibility, token, line[i + 1])) visitor.onVisibility(visibility);
    }
}
