// Character-by-character reader of comma-separated text: a separator chosen at
// construction, double-quoted fields with doubled quotes inside, and a header
// line whose separator count fixes how many fields a data line can hold.
#pragma once

#include <sstream>
#include <string>
#include <vector>

class CSVParser {
public:
    // Columns a header may give; a header with more is read as this many (the
    // fields past them are dropped), so a line of separators cannot make the
    // parser allocate a slot per byte.
    static constexpr int kMaxColumns = 32768;

    explicit CSVParser(char separator);
    ~CSVParser() = default;

    // True exactly when c was the line feed that ends a data line; the line's
    // fields are then in getCurrentCSVLine().
    bool parse(char c);

    // Ends the input: completes a data line that has begun but was not ended by
    // a line feed. True when such a line was completed.
    bool finish();

    // The slots of the last completed line: header column count (at most
    // kMaxColumns) + 1 of them, empty before the header line has ended. Slots
    // that the line did not reach are empty. Valid until the parser is destroyed.
    const std::vector<std::string>& getCurrentCSVLine() const { return currentLine; }
    // How many values the last completed line held itself (at most its slot
    // count); a blank line holds one, empty.
    size_t getCurrentFieldCount() const { return usedSlots; }
    // True while a quoted value is open: a text that ends here lost its closing quote.
    bool insideQuotes() const;

    // Back to the header state; the next line is read as a header again.
    void clear();

private:
    void storeField();
    void nextField();
    void beginLineIfNeeded();
    bool endLine();

    int state = 0;
    int headerSeparatorCount = 0;
    int fieldIndex = 0;
    std::stringstream fieldText;
    std::vector<std::string> currentLine;
    char separator;

    bool lineOpen = false;  // a data line has begun and not yet been reported
    size_t usedSlots = 0;   // slots from here on are known to be empty
};
