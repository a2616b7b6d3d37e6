#include "fusion/FusionThread.h"

#include "fusion/InternalSensorFusion.h"
#include "util/timing.h"

FusionThread::FusionThread(InternalSensorFusion& service) : service(service) {}

FusionThread::~FusionThread() = default;

void FusionThread::setUp() {}

bool FusionThread::iterate() {
    delay(1);
    return !service.exitRequested();
}
