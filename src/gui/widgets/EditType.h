// Kinds of text input, carried as the engine id of an edit box; a layout text
// names them by these words under "EditType". The text input routing and the
// input methods choose by them.
#pragma once

enum EditType {
    INT_EDIT = -1,
    DOUBLE_EDIT = -2,
    STRING_EDIT = -3,
    NO_EDIT = -4,
    MULTILINE_STRING_EDIT = -5,
    DESTINATION_EDIT = -6,
    TERMINAL_EDIT = -7
};
