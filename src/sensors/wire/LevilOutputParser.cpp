#include "sensors/wire/LevilOutputParser.h"

LevilOutputParser::LevilOutputParser() : valuesBeingRead(8), values(8) {}

bool LevilOutputParser::parse(char c) {
    switch (state) {
    case WAITING:
        if (c == '$') {
            nameBeingRead = "$";
            state = NAME;
        }
        return false;
    case NAME:
        if (c == ',') {
            state = VALUES;
            index = 0;
            valuesBeingRead[0].clear();
        } else if (nameBeingRead.size() < MAX_FIELD_LENGTH) {
            nameBeingRead += c;
        } else {
            reset();
        }
        return false;
    case VALUES:
        if (c == ',') {
            if (++index >= MAX_VALUE_COUNT) {
                reset();
                return false;
            }
            if (valuesBeingRead.size() <= index) valuesBeingRead.emplace_back();
            valuesBeingRead[index].clear();
        } else if (c == '\n') {
            state = WAITING;
            valueCount = static_cast<int>(index + 1);
            values = valuesBeingRead;
            name = nameBeingRead;
            return true;
        } else if (valuesBeingRead[index].size() < MAX_FIELD_LENGTH) {
            valuesBeingRead[index] += c;
        } else {
            reset();
        }
        return false;
    }
    return false;
}

std::string LevilOutputParser::getValue(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= values.size()) return std::string();
    return values[static_cast<size_t>(index)];
}
