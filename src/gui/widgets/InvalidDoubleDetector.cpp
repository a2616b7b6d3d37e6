#include "gui/widgets/InvalidDoubleDetector.h"

bool InvalidDoubleDetector::nextChar(char c) {
    const bool digit = c >= '0' && c <= '9';
    switch (state) {
        case kStart:
            if (digit || c == '-') {
                state = kIntegerPart;
                return true;
            }
            if (c == '.') {
                state = kFraction;
                return true;
            }
            return false;
        case kIntegerPart:
            if (c == '.') {
                state = kFraction;
                return true;
            }
            return digit;
        case kFraction:
            return digit;
    }
    return false;
}
