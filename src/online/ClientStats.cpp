#include "online/ClientStats.h"

#include "online/IRPCValue.h"

ObjectValue* ClientStats::create(const ClientStats&) { return new ObjectValue(); }
