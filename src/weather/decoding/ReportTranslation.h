// A report as HTI text: each token line as received, then an English sentence
// for every group of it that the field parsers understand, in a light blue style.
#pragma once

#include <string>

#include "weather/decoding/AMetarTafBase.h"

// The cover words by Ceiling::Type; a clear sky has a sentence of its own.
extern const char* const ceilingTranslation[5];
// The style opening of the sentences (light blue, not centred), as it stands in the HTI.
extern const char* const kPlainLanguageStyleOpening;

// The sentences of one token line, each ending in a line feed (empty when no
// group is understood): the text of the line's styled element.
std::string translateTokenLine(const TokenLine& line);
// The report text alone: text opening, the text, a line feed, text closing.
std::string rawReportHTI(const std::string& reportText);
// Every line as received followed by its sentences.
std::string translatedReportHTI(const TokenLines& lines);
