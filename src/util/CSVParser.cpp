#include "util/CSVParser.h"

namespace {

// Parser states.
enum {
    HEADER = 0,
    DATA = 1,
    DATA_QUOTED = 2,
    DATA_AFTER_QUOTE = 3,
    HEADER_QUOTED = 4,
    HEADER_AFTER_QUOTE = 5
};

}  // namespace

CSVParser::CSVParser(char separator) : separator(separator) {}

void CSVParser::clear() {
    state = HEADER;
    headerSeparatorCount = 0;
    fieldIndex = 0;
    lineOpen = false;
    // A half-read field must not leak into the first field after the next header.
    fieldText.str(std::string());
}

// Every data line starts with empty slots, so a short line never shows values
// of an earlier one. Emptied lazily on the line's first character, so the
// previous line stays readable until then; only slots that were written are touched.
void CSVParser::beginLineIfNeeded() {
    if (lineOpen) return;
    for (size_t i = 0; i < usedSlots; ++i) currentLine[i].clear();
    usedSlots = 0;
    lineOpen = true;
}

void CSVParser::storeField() {
    if (fieldIndex >= 0 && static_cast<size_t>(fieldIndex) < currentLine.size()) {
        currentLine[fieldIndex] = fieldText.str();
        if (static_cast<size_t>(fieldIndex) >= usedSlots) usedSlots = fieldIndex + 1;
    }
    fieldText.str(std::string());
}

void CSVParser::nextField() {
    storeField();
    // Fields past the last slot are dropped anyway; stop counting there.
    if (static_cast<size_t>(fieldIndex) < currentLine.size()) ++fieldIndex;
}

bool CSVParser::endLine() {
    storeField();
    fieldIndex = 0;
    lineOpen = false;
    state = DATA;
    return true;
}

bool CSVParser::insideQuotes() const { return state == DATA_QUOTED || state == HEADER_QUOTED; }

bool CSVParser::finish() {
    bool inData = state == DATA || state == DATA_QUOTED || state == DATA_AFTER_QUOTE;
    if (!inData || !lineOpen) return false;
    return endLine();
}

bool CSVParser::parse(char c) {
    switch (state) {
    case HEADER:
    case HEADER_QUOTED:
    case HEADER_AFTER_QUOTE:
        if (state != HEADER_QUOTED && c == separator) {
            // Column count is this + 1.
            if (headerSeparatorCount < kMaxColumns - 1) ++headerSeparatorCount;
        } else if (state != HEADER_QUOTED && c == '\n') {
            currentLine.assign(static_cast<size_t>(headerSeparatorCount) + 2, std::string());
            usedSlots = 0;
            fieldIndex = 0;
            lineOpen = false;
            state = DATA;
        } else if (c == '"') {
            // Opens quoting, ends it, or (right after a quote) is a doubled quote.
            state = state == HEADER_QUOTED ? HEADER_AFTER_QUOTE : HEADER_QUOTED;
        } else if (state == HEADER_AFTER_QUOTE) {
            state = HEADER;
        }
        return false;

    case DATA:
        if (c == '\r' && c != separator) return false;  // ignored outside quotes
        beginLineIfNeeded();
        if (c == separator)
            nextField();
        else if (c == '\n')
            return endLine();
        else if (c == '"')
            state = DATA_QUOTED;  // quoting may also begin in the middle of a field
        else
            fieldText.put(c);
        return false;

    case DATA_AFTER_QUOTE:
        state = DATA;
        if (c == '"') {
            fieldText.put('"');  // a doubled quote
            state = DATA_QUOTED;
        } else if (c == separator) {
            nextField();
        } else if (c == '\n') {
            return endLine();
        } else if (c != '\r') {
            fieldText.put(c);  // text after the closing quote continues the field
        }
        return false;

    case DATA_QUOTED:
        if (c == '"')
            state = DATA_AFTER_QUOTE;
        else
            fieldText.put(c);
        return false;

    default:
        state = HEADER;
        return false;
    }
}
