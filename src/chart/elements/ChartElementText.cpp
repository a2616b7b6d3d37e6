#include "chart/elements/ChartElementText.h"

#include <cmath>

#include "util/StringHelpers.h"
#include "util/UnitConverter.h"
#include "util/utf8.h"

namespace hti {

std::string escapeText(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 4);
    if (!text.empty() && text.front() == '"') out += "\\\"";
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool lineStart = i == 0 || text[i - 1] == '\n';
        if (c == '\\' || c == '"' || (c == '#' && lineStart)) out += '\\';
        out += c;
    }
    if (!text.empty() && (text.back() == '"' || text.back() == '\\')) out += "\\\"";
    return out;
}

std::string textElement(const std::string& text) { return "\\T\"" + escapeText(text) + "\"\\n"; }

std::string headingElement(const std::string& heading) {
    return "\\S1\\0\\135\\255\\0\\" + textElement(heading) + "\\n";
}

std::string transformSeparators(const std::string& text) {
    return replaceString<std::string>(text, ";          ", "\n");
}

std::string transformRemarks(const std::string& remarks) {
    return replaceString<std::string>(transformSeparators(remarks), "\\n", "\n");
}

std::string remarksBlock(const std::string& remarks) {
    return headingElement("Remarks:") + kSeparator + textElement(transformRemarks(remarks));
}

std::string remarksOnlyText(const std::string& remarks) {
    if (remarks.empty()) return textElement("No detailed description available.");
    return std::string(kDivisionStart) + remarksBlock(remarks) + kEnd;
}

}  // namespace hti

long long shownAltitude(double feet, const units::UnitConverter& converter) {
    // A unit outside the five length units shows feet.
    return std::llround(converter.altitudeFromFeet(feet));
}

std::string altitudeUnitLabel(const units::UnitConverter& converter) {
    return convertWStringToUtf8String(converter.getDefaultUnitLabel(units::ALTITUDE));
}
