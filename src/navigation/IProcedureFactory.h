// Factory of one procedure kind. Its name is the key under which saved
// procedures find their factory; its registry position is the order in which
// kinds are offered.
#pragma once

#include <string>

class IProcedure;

class IProcedureFactory {
public:
    virtual ~IProcedureFactory() = default;
    // Copies the factory's general values (turn rate, speed, tolerances) into a new procedure.
    virtual void writeGeneralValues(IProcedure*) {}
    // A new procedure from the values of the last set-up, owned by the caller.
    virtual IProcedure* Create() = 0;
    virtual std::string getName() = 0;
    virtual int getType() = 0;
};
