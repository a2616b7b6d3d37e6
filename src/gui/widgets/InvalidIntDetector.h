// Integers: digits anywhere, a minus sign only as the first character offered.
#pragma once

#include "gui/widgets/IInvalidCharDetector.h"

class InvalidIntDetector : public IInvalidCharDetector {
public:
    bool nextChar(char c) override;
    void reset() override { first = true; }

private:
    bool first = true;
};
