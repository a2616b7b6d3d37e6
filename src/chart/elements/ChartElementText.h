// Pieces of the chart elements' information texts (HTI markup) and of their
// labels. All information texts are built from these, so that:
// - every text from chart data or a user file reaches the page as text: in a
//   text element every backslash is doubled, a quotation mark and a "#" at
//   the start of a line get a backslash, and a text that starts with a
//   quotation mark, or ends with one or with a backslash, gets one escaped
//   quotation mark more at that end (the page strips one quotation mark at
//   each end of a text, and a quotation mark after a backslash would not
//   close the quoted region). Unescaped, a quotation mark would change which
//   blanks the rest of the page keeps, a "#" line would vanish, and a
//   backslash and n would end the text so that the rest is read as markup
//   (links, pictures from files). Texts without these characters come out
//   unchanged;
// - heights are shown the same way everywhere.
#pragma once

#include <cstdint>
#include <string>

namespace units {
class UnitConverter;
}

namespace hti {

// Opens a division whose elements are stacked as rows.
constexpr const char* kDivisionStart = "\\R";
// Stands before every element of a division after its first.
constexpr const char* kSeparator = "\\";
// Closes the division.
constexpr const char* kEnd = "\\n";
// The information text of a kind that has none: a centred "n/A".
constexpr const char* kNotAvailable = "\\S0\\0\\0\\0\\1\\\\T\"n/A\"\\n\\n";

// The text as it must stand between the quotation marks of a text element.
std::string escapeText(const std::string& text);
// One paragraph: \T"text"\n, the text escaped.
std::string textElement(const std::string& text);
// A heading: a size-1 style in blue (0, 135, 255), not centred, around a text element.
std::string headingElement(const std::string& heading);

// Entry lists as shown: every ";" followed by ten blanks becomes a line feed.
std::string transformSeparators(const std::string& text);
// Remarks as shown: every ";" followed by ten blanks and then every
// backslash-n pair become a line feed.
std::string transformRemarks(const std::string& remarks);
// The heading "Remarks:", a separator and the shown remarks as one text.
std::string remarksBlock(const std::string& remarks);
// The whole text of a kind that shows only its remarks: the remarks block in
// a division, or one text element "No detailed description available."
// without a division when there are none.
std::string remarksOnlyText(const std::string& remarks);

}  // namespace hti

// A height of whole feet in the converter's altitude unit, rounded half away
// from zero.
long long shownAltitude(double feet, const units::UnitConverter& converter);
// The label of the converter's altitude unit in UTF-8 ("ft", "m").
std::string altitudeUnitLabel(const units::UnitConverter& converter);
