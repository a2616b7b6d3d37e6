#include "panels/StdProgressCallback.h"

#include "gui/draw/utilities.h"

void StdProgressCallback::nextStep() {
    showState(device, L"Please wait...");
}
