#include "weather/decoding/ReportTranslation.h"

#include "util/StringHelpers.h"
#include "util/units.h"
#include "weather/decoding/ReportGroupWalk.h"
#include "weather/decoding/ReportParsers.h"
#include "weather/decoding/ReportText.h"

const char* const ceilingTranslation[5] = {"sky clear", "few", "scattered", "broken", "overcast"};
const char* const kPlainLanguageStyleOpening = "\\ \\S0\\128\\196\\255\\0\\";

namespace {

// The HTI pieces, character for character.
const char* const kTextOpen = "\\T\"";
const char* const kTextClose = "\"\\n";
const char* const kStyleOpen = kPlainLanguageStyleOpening;
const char* const kStyleClose = "\\n";
const char* const kLineSeparator = "\\";
const char* const kDegree = "\xC2\xB0";

constexpr double kKilometresPerHourPerKnot = kReportMetresPerSecondPerKnot * 3.6;
constexpr double kHgInchesPerHectopascal = 1.0 / kHectopascalsPerInchOfMercury;

std::string integer(int value) { return std::to_string(value); }
std::string nearest(double value) { return std::to_string(roundToNearestInt(value)); }
std::string twoDigits(int value) { return (value >= 0 && value < 10 ? "0" : "") + std::to_string(value); }
std::string fahrenheit(int celsius) { return nearest(celsius * 1.8 + 32); }
std::string speedText(double knots) {
    return nearest(knots) + "kt (" + nearest(kKilometresPerHourPerKnot * knots) + "km/h)";
}

class SentenceWriter : public ReportGroupVisitor {
public:
    explicit SentenceWriter(std::string& out) : out(out) {}

    void onValidity(int fromDay, int fromHour, int toDay, int toHour) override {
        if (fromDay == toDay)
            line("Valid from " + integer(fromHour) + " to " + integer(toHour) + " UTC at day " + integer(fromDay) +
                 " of this month");
        else
            line("Valid from " + integer(fromHour) + " UTC of day " + integer(fromDay) + " to " + integer(toHour) +
                 " UTC of day " + integer(toDay) + " of this month");
    }
    void onFM(int day, int hour, int minute) override {
        line("Valid from " + integer(hour) + ":" + twoDigits(minute) + " UTC of day " + integer(day) +
             " of this month");
    }
    void onWind(int direction, double speed, double lineGust) override {
        std::string text = direction == -1 ? "Wind variable" : "Wind from " + integer(direction) + kDegree;
        text += " at " + speedText(speed);
        if (lineGust >= 0) text += " gusts: " + speedText(lineGust);
        line(text);
    }
    void onVariableWind(int from, int to) override {
        line("Wind variable from " + integer(from) + kDegree + " to " + integer(to) + kDegree);
    }
    void onClouds(Ceiling::Type cover, int heightFeet, bool cumulonimbus) override {
        if (cover == Ceiling::CLEAR || cover < 0 || cover > Ceiling::OVERCAST) {
            line("No significant clouds");
            return;
        }
        line(std::string(cumulonimbus ? "Cumulonimbus clouds " : "Clouds ") + ceilingTranslation[cover] + " at " +
             integer(heightFeet) + "feet (" + nearest(heightFeet * kMetresPerFoot) + "m) AGL");
    }
    void onKeyword(const std::string& keyword) override {
        if (keyword == "CAVOK") line("Clouds and visibility ok");
        else if (keyword == "TEMPO") line("Temporary weather changes:");
        else if (keyword == "BECMG") line("Becoming:");
        else if (keyword == "NOSIG") line("No significant changes expected in the following 2 hours.");
        else if (keyword == "TCU") line("Towering cumulus clouds");
        else if (keyword == "CB") line("Cumulonimbus clouds");
    }
    void onProbability(int percent) override { line(integer(percent) + "% probability:"); }
    void onTemperature(int temperature, int dewpoint) override {
        line("Temperature: " + integer(temperature) + " " + kDegree + "C (" + fahrenheit(temperature) + " " + kDegree +
             "F) Dewpoint: " + integer(dewpoint) + " " + kDegree + "C (" + fahrenheit(dewpoint) + " " + kDegree + "F)");
    }
    void onAltimeter(double hectopascals) override {
        line("QNH/Altimeter Setting: " + nearest(hectopascals) + "mBar " +
             roundToString<char>(hectopascals * kHgInchesPerHectopascal, 2) + "Hg");
    }
    void onIssueTime(int day, int hour, int minute) override {
        line("Issue time: " + twoDigits(hour) + ":" + twoDigits(minute) + " of day " + integer(day) + " of this month");
    }
    void onPhenomena(const std::vector<Phenomena::Data>& phenomena) override {
        std::string text;
        for (size_t i = 0; i < phenomena.size(); ++i) {
            if (i > 0) text += ' ';
            text += phenomena[i].getTranslation();
        }
        line(text);
    }
    void onVisibility(int metres) override {
        line("Visibility " + roundToString<char>(metres / kMetresPerNM, 2) + "NM (" +
             roundToString<char>(metres / 1000.0, 1) + "km)");
    }

private:
    void line(const std::string& sentence) { out += sentence + "\n"; }

    std::string& out;
};

} // namespace

std::string rawReportHTI(const std::string& reportText) {
    return std::string(kTextOpen) + reportText + "\n" + kTextClose;
}

std::string translateTokenLine(const TokenLine& line) {
    std::string sentences;
    SentenceWriter writer(sentences);
    walkTokenLine(line, writer);
    return sentences;
}

std::string translatedReportHTI(const TokenLines& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        out += kTextOpen;
        out += joinTokenLine(lines[i]);
        out += kTextClose;
        out += kStyleOpen;
        out += kTextOpen;
        out += translateTokenLine(lines[i]);
        out += kTextClose;
        out += kStyleClose;
        if (i + 1 < lines.size()) out += kLineSeparator;
    }
    return out;
}
