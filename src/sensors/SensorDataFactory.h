// Factory of a record class whose default constructor gives the empty record.
#pragma once

#include <string>

#include "sensors/ISensorDataFactory.h"

template <class Record>
class SensorDataFactory : public ISensorDataFactory {
public:
    explicit SensorDataFactory(const std::string& name) : name(name) {}

    ISensorData* Create() override { return new Record(); }
    std::string getName() override { return name; }

private:
    std::string name;
};
