// Layout records of the on-screen keyboards.
#pragma once

#include <Keycodes.h>

#include <set>
#include <string>
#include <vector>

struct KeyDefinition {
    wchar_t character = 0;
    wchar_t shiftedCharacter = 0;
    irr::EKEY_CODE keyCode = irr::KEY_KEY_CODES_COUNT;
    double width = 1.0;  // in columns
    std::string texture;  // drawn instead of the label; empty for none
};

struct KeyboardDefinition {
    int columns = 0;
    double sideMargin = 0.0;  // empty columns left and right
    std::set<int> editTypes;  // edit types for which this keyboard is preferred
    std::vector<std::vector<KeyDefinition>> rows;  // top row first
};
