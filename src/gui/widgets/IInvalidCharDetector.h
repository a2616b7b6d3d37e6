// Filters the text of a number edit box byte by byte: reset for a new text,
// then offer every byte in order; only accepted bytes stay in the box.
#pragma once

class IInvalidCharDetector {
public:
    // True: the character is accepted.
    virtual bool nextChar(char c) = 0;
    virtual void reset() = 0;
    virtual ~IInvalidCharDetector();
};
