// libFuzzer target for METAR and TAF text: the text cut into token lines,
// through both report kinds, the sky condition, the identifier, copies and
// both translations, and every field parser on every token with its
// successor. Beyond "no crash, no unbounded recursion, no undefined
// behaviour" it checks that every line shows in the translation as received
// and that the raw form is the report text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FuzzRequire.h"
#include "weather/decoding/Metar.h"
#include "weather/decoding/ReportParsers.h"
#include "weather/decoding/ReportText.h"
#include "weather/decoding/Taf.h"

namespace {

void everyParser(const std::string& token, const std::string& following) {
    int a = 0, b = 0, c = 0, d = 0;
    double x = 0, y = -1;
    Ceiling::Type cover = Ceiling::NONE;
    bool cb = false;
    std::vector<Phenomena::Data> phenomena;
    parseWind(a, x, y, token);
    parseVariableWind(a, b, token);
    int visibility = -1;
    parseVisibility(visibility, token, following);
    parseClouds(cover, a, cb, token);
    if (parsePhenomena(phenomena, token))
        for (const Phenomena::Data& p : phenomena) require(p.getTranslation()[0] != '\0');
    parseTempAndDewpoint(a, b, token);
    parseAltimeterSetting(x, token);
    parseIssueTime(a, b, c, token);
    parseValidity(a, b, c, d, token);
    parseFM(a, b, c, token);
    parseProbability(a, token);
}

template <class Report>
void throughReport(const TokenLines& lines) {
    Report report(lines);
    report.getIdentifier();
    const std::string raw = report.calcHTITranslation(true);
    require(raw == "\\T\"" + report.tokenToString() + "\n\"\\n");
    const std::string translated = report.calcHTITranslation(false);
    for (const TokenLine& line : report.getTokenLines())
        require(translated.find("\\T\"" + joinTokenLine(line) + "\"\\n") != std::string::npos);
    std::unique_ptr<IChartElementReport> copy(report.newCopy());
    require(copy->calcHTITranslation(false) == translated);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const double longitude = size ? (data[0] - 128) * 1.5 : 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const TokenLines lines = splitReportText(text);
    throughReport<Taf>(lines);
    throughReport<Metar>(lines);
    Metar metar(lines);
    const SkyCondition& sky = metar.getSkyCondition(longitude);
    require(sky.cover != Ceiling::NONE);
    for (const TokenLine& line : lines)
        for (size_t i = 0; i < line.size(); ++i) everyParser(line[i], i + 1 < line.size() ? line[i + 1] : "");
    return 0;
}
