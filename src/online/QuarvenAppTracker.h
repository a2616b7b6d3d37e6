// The usage statistics tracker; filled in with the online services.
#pragma once

class Context;

class QuarvenAppTracker {
public:
    explicit QuarvenAppTracker(Context* context);
    virtual ~QuarvenAppTracker();

    virtual void update();
};
