// What quarven-metar prints: a report's token lines, a METAR's sky condition
// and the plain-language sentences of every line; and a hex uplink payload
// decoded frame by frame. A library of its own so its test compares the
// program's output with the decoders'.
#pragma once

#include <string>
#include <vector>

// The report's kind follows its first token ("TAF" makes a TAF) unless forced.
enum class ReportKind { AUTO, METAR, TAF };

std::string describeReport(const std::string& text, ReportKind kind, double longitude);

// Hex digits (blanks, line ends and a "0x" prefix allowed) to bytes; false on
// any other character or an odd digit count.
bool parseHexBytes(const std::string& text, std::vector<unsigned char>& bytes);
