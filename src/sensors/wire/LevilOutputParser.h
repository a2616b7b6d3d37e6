// Cuts the text a Levil AHRS sends into sentences of comma-separated values:
// "$", a name, values each after a ",", a line feed. No checksum. A "$" after
// the first one is text of the name or of a value, like every character but
// "," and the line feed. One thread at a time.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class LevilOutputParser {
public:
    // Longest name or value, and most values, of a sentence. Noise on a serial
    // line can go on without a line feed: past these the parser drops what it
    // collected and waits for the next "$".
    static constexpr size_t MAX_FIELD_LENGTH = 1024;
    static constexpr size_t MAX_VALUE_COUNT = 1024;

    LevilOutputParser();

    // Feeds one character; true when it completed a sentence.
    bool parse(char c);

    // Of the last complete sentence: its value count, a value (empty text for
    // an index at or past the end of the kept values) and its name, "$" included.
    int getValueCount() const { return valueCount; }
    std::string getValue(int index) const;
    std::string getName() const { return name; }

private:
    enum State { WAITING = 0, NAME = 1, VALUES = 2 };

    void reset() { state = WAITING; }

    std::string nameBeingRead;
    std::string name;
    // Entries beyond the current sentence keep older contents.
    std::vector<std::string> valuesBeingRead;
    std::vector<std::string> values;
    int valueCount = 0;
    State state = WAITING;
    size_t index = 0;
};
