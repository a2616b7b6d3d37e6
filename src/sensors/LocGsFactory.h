// Localizer or glideslope records, chosen when the factory is made.
#pragma once

#include "sensors/ISensorDataFactory.h"

class LocGsFactory : public ISensorDataFactory {
public:
    explicit LocGsFactory(bool localizer) : localizer(localizer) {}

    ISensorData* Create() override;
    std::string getName() override { return localizer ? "Localizer" : "Glideslope"; }

private:
    bool localizer;
};
