#include "metar/MetarText.h"

#include <memory>

#include "weather/decoding/Metar.h"
#include "weather/decoding/ReportParsers.h"
#include "weather/decoding/ReportText.h"
#include "weather/decoding/ReportTranslation.h"
#include "weather/decoding/Taf.h"

namespace {

const char* const kCoverNames[] = {"clear", "few", "scattered", "broken", "overcast", "none"};

std::string yesNo(bool value) { return value ? "yes" : "no"; }

std::string describeSky(Metar& metar, double longitude) {
    const SkyCondition& s = metar.getSkyCondition(longitude);
    std::string out = "Sky condition:\n";
    out += "  cover: " + std::string(kCoverNames[s.cover]) + "\n";
    out += "  ceiling: " +
           (s.ceilingFeet == SkyCondition::NO_LAYER_FEET ? std::string("no layer") : std::to_string(s.ceilingFeet) + " ft") +
           "\n";
    out += "  wind: " + std::to_string(roundToNearestInt(s.windDirection)) + " deg " +
           std::to_string(roundToNearestInt(s.windSpeed)) + " kt\n";
    out += "  night: " + yesNo(s.night) + ", obscured: " + yesNo(s.obscured) + ", heavy: " + yesNo(s.heavy) +
           ", freezing: " + yesNo(s.freezing) + "\n";
    out += "  rain: " + yesNo(s.rain) + ", snow: " + yesNo(s.snow) + ", thunderstorm: " + yesNo(s.thunderstorm) + "\n";
    return out;
}

// Each sentence indented under its line.
std::string indented(const std::string& sentences) {
    std::string out;
    bool lineStart = true;
    for (char c : sentences) {
        if (lineStart) out += "    ";
        out += c;
        lineStart = c == '\n';
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::string describeReport(const std::string& text, ReportKind kind, double longitude) {
    const TokenLines lines = splitReportText(text);
    if (kind == ReportKind::AUTO)
        kind = !lines.empty() && !lines[0].empty() && lines[0][0] == "TAF" ? ReportKind::TAF : ReportKind::METAR;
    std::unique_ptr<AMetarTafBase> report;
    if (kind == ReportKind::TAF) report = std::make_unique<Taf>(lines);
    else report = std::make_unique<Metar>(lines);

    std::string out = std::string(kind == ReportKind::TAF ? "TAF" : "METAR") + " " + report->getIdentifier() + "\n";
    out += "Token lines:\n";
    const TokenLines& kept = report->getTokenLines();
    for (size_t i = 0; i < kept.size(); ++i) out += "  " + std::to_string(i + 1) + ": " + joinTokenLine(kept[i]) + "\n";
    if (kind == ReportKind::METAR) out += describeSky(static_cast<Metar&>(*report), longitude);
    out += "Plain language:\n";
    for (const TokenLine& line : kept) out += "  " + joinTokenLine(line) + "\n" + indented(translateTokenLine(line));
    return out;
}

bool parseHexBytes(const std::string& text, std::vector<unsigned char>& bytes) {
    bytes.clear();
    int high = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == ',') continue;
        if (c == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X') && high < 0) {
            ++i;
            continue;
        }
        const int v = hexValue(c);
        if (v < 0) return false;
        if (high < 0) {
            high = v;
        } else {
            bytes.push_back(static_cast<unsigned char>(high << 4 | v));
            high = -1;
        }
    }
    return high < 0;
}
