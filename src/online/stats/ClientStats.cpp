#include "online/stats/ClientStats.h"

#include "online/rpc/IRPCValue.h"

ObjectValue* ClientStats::create(const ClientStats& stats) {
    ObjectValue* object = new ObjectValue();
    object->members["deviceID"] = createRPCValue(stats.deviceID);
    object->members["os"] = createRPCValue(stats.os);
    object->members["memory"] = new LongValue(static_cast<long>(stats.memory));
    object->members["cpuCount"] = new LongValue(static_cast<long>(stats.cpuCount));
    return object;
}
