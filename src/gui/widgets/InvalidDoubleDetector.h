// Decimal numbers: an optional leading minus sign, digits, and at most one
// decimal point (which may come first).
#pragma once

#include "gui/widgets/IInvalidCharDetector.h"

class InvalidDoubleDetector : public IInvalidCharDetector {
public:
    bool nextChar(char c) override;
    void reset() override { state = kStart; }

private:
    enum State { kStart = 0, kIntegerPart = 1, kFraction = 2 };
    State state = kStart;
};
