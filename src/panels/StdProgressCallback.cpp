#include "panels/StdProgressCallback.h"

#include "core/Context.h"
#include "gui/draw/utilities.h"

void StdProgressCallback::nextStep() {
    showState(context->getIrrlichtDevice(), L"Please wait...");
}
