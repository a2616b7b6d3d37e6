// Numbers from configuration files that a pilot may have edited by hand,
// copied from another machine or restored from a damaged disk. Every loader
// reads its numbers through here, so a value that is not a number, not finite
// or outside what the setting can mean never reaches the code that computes
// with it: it is replaced by the caller's fallback and reported as one line
// naming file, section, key and value. The file itself is not changed.
//
// Counts of numbered sections ("PanelCount" with "P0" ...) are answered by
// the sections that exist, so the cost of loading follows the size of the
// file, never a number written in it.
#pragma once

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "util/IniFile.h"

// The whole text (blanks around it allowed) as a finite decimal number.
bool parseFiniteNumber(const std::string& text, double& value);
// The whole text (blanks around it allowed) as a decimal integer of 64 bits.
bool parseWholeNumber(const std::string& text, long long& value);

class CheckedIniReader {
public:
    // Receives each refusal as one line without a line end.
    using Sink = std::function<void(const std::string& line)>;

    // The existing sections that a count key stands for.
    struct Sections {
        std::vector<int> numbers;  // ascending, each at least `first` and below `count`
        int count = 0;             // the count to store back when one is added or removed
        int leftOut = 0;           // sections beyond the most that are read
    };

    // fileName only names the file in the refusal lines. The file must outlive the reader.
    CheckedIniReader(const IniFile& file, std::string fileName, Sink sink);

    // A missing key reads as the fallback without a word; an empty, unreadable,
    // infinite or out-of-range value reads as the fallback and is reported.
    double readDouble(const std::string& section, const std::string& key, double min, double max,
                      double fallback) const;
    int readInt(const std::string& section, const std::string& key, int min, int max, int fallback) const;
    // Any integer; non-zero is true.
    bool readFlag(const std::string& section, const std::string& key, bool fallback) const;

    // The sections prefix + n (n written in plain decimal) with first <= n < the
    // count under countKey in the unnamed section. A count that is no integer
    // or negative, or larger than the sections that exist, is reported and
    // the existing sections are used. Of more than `most` sections the first
    // `most` are read, and the rest reported (count stays what the file holds).
    Sections readSections(const std::string& countKey, const std::string& prefix, int first,
                          int most = INT_MAX) const;

    // The file read, for its texts.
    const IniFile& getFile() const { return file; }

private:
    // The value is there but cannot be used.
    void refuse(const std::string& section, const std::string& key, const std::string& value,
                const std::string& what) const;

    const IniFile& file;
    std::string fileName;
    Sink sink;
};
