// Structured extras at the end of an element's remarks. Everything after the
// last 0x02 byte of the remarks is an extension of entries key=value,
// separated by ";" (the writer puts none after the last one, the reader takes
// one). A backslash makes the next byte part of the key or value, whatever it
// is. Everything before the last 0x02 is the plain remarks, shown to the
// pilot. Keys in use: "t" transponder code, "m" monitor frequency, "fr" and
// "fn" a frequency and its name (airspaces); "i" IATA code and "g" a further
// search name (airports).
#pragma once

#include <cstddef>
#include <map>
#include <string>

// Key -> value; ordered, so the writer lists entries by key (the order means nothing).
using RemarksExtensionMap = std::map<std::string, std::string>;

// Where the plain remarks end: the position of the last 0x02, or the length.
std::ptrdiff_t findEndOfRealRemarks(const std::string& remarks);

// Splits the remarks. plainRemarks (when given) receives the plain remarks;
// the extension's entries are added to `extension` (when given) without
// replacing keys already there, so of a key written twice the first value
// counts. Incomplete trailing input is dropped: a key without "=" and a value
// ending in a lone backslash give no entry.
void parseRemarksExtension(const std::string& remarks, std::string* plainRemarks, RemarksExtensionMap* extension);

// The remarks before their first 0x02, then a 0x02 and the entries, escaped so
// that parsing gives the same map back. An empty map returns the remarks
// unchanged (with whatever extension they carry). Keys and values must not
// hold a 0x02, which would move the split.
std::string addExtensionsToRemark(const std::string& remarks, const RemarksExtensionMap& extension);

// Both remarks' plain texts joined by the separator, with one extension of
// the entries of both (the second's value wins for a key in both). An empty
// first returns the second unchanged, then an empty second the first.
std::string mergeRemarksWithExtensions(const std::string& first, const std::string& separator,
                                       const std::string& second);
