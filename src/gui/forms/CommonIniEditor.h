// What the generated settings forms share: the kinds of value a form row edits.
#pragma once

class CommonIniEditor {
public:
    enum ValueType {
        INT = 0,
        DOUBLE = 1,
        STRING = 2,
        BOOLEAN = 3,
        NOT_EDITABLE = 4,
        ONE_OF = 5,
        COLOR_RGB = 6,
        COLOR_RGBA = 7,
    };
};
