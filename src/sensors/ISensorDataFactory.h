// Creates empty records of one data type, for readers that know only the
// type number, and gives the type's display name.
#pragma once

#include <string>

#include "sensors/ISensorData.h"

class ISensorDataFactory {
public:
    // A new record with time stamp 0, owned by the caller; never null.
    virtual ISensorData* Create() = 0;
    virtual std::string getName() = 0;
    virtual ~ISensorDataFactory() {}
};
