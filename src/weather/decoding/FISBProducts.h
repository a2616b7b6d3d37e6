// The registry of FIS-B product identifiers: names and format classes.
#pragma once

enum FISBFormat {
    FISB_TEXT = 0,
    FISB_TEXT_GRAPHIC = 1,
    FISB_TEXT_DLAC = 2,
    FISB_GRAPHIC = 3,
    FISB_GRAPHIC_DLAC = 4,
    FISB_PROPRIETARY = 5,
    FISB_DEVELOPMENTAL = 6,
    FISB_UNKNOWN = 7,
};

// The format classes' names, indexed by FISBFormat.
extern const char* const FISBFormatText[8];

// "unknown" for an id the registry does not list.
const char* getFISBProductName(unsigned short productId);
// FISB_UNKNOWN for an id the registry does not list.
int getFISBProductFormat(unsigned short productId);
