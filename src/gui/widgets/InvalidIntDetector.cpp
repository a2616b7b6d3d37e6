#include "gui/widgets/InvalidIntDetector.h"

bool InvalidIntDetector::nextChar(char c) {
    // Only the very first byte offered may be the sign, even when it is refused.
    const bool accepted = (c >= '0' && c <= '9') || (c == '-' && first);
    first = false;
    return accepted;
}
