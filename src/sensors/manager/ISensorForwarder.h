// Re-sends the renewed records of sensors (UDP, log files).
#pragma once

#include <string>

class ISensor;

class ISensorForwarder {
public:
    // Called with every sensor except the null sensor whose Update returned
    // true in this frame; sends its renewed records (lastTimeUpdated, getData).
    virtual void forward(ISensor* sensor) = 0;
    // Minimum interval between two sends of the same sensor's records.
    virtual void setForwardPeriod(int milliseconds) = 0;
    virtual std::string getName() = 0;
    virtual void setPause(bool pause) = 0;
    virtual ~ISensorForwarder() {}
};
