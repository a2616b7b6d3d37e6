// Where a long job reports how far it is: a text and the done fraction (0 to 1).
#pragma once

class IProgressOutput {
public:
    virtual ~IProgressOutput() = default;
    virtual void putOutProgress(const wchar_t* text, double progress) = 0;
};
