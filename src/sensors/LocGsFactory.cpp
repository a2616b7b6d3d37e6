#include "sensors/LocGsFactory.h"

#include "sensors/LocGs_Data.h"

ISensorData* LocGsFactory::Create() {
    return new LocGs_Data(localizer);
}
