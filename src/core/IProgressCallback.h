// Loading code reports its steps through this.
#pragma once

class IProgressCallback {
public:
    virtual ~IProgressCallback() = default;
    virtual void nextStep() = 0;
};
