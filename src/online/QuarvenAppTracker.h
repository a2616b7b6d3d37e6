// The usage statistics tracker: the counts of what the pilot uses, pushed to
// the account server from time to time. Not built yet: it counts nothing.
#pragma once

class Context;

class QuarvenAppTracker {
public:
    explicit QuarvenAppTracker(Context* context);
    virtual ~QuarvenAppTracker();

    virtual void update();
};
