#include "core/InternalSensorFusionEnvironment.h"

#include <irrlicht.h>

#include "core/Context.h"
#include "core/Logger.h"
#include "fusion/ThreadInfo.h"
#include "gui/widgets/CMBox.h"

namespace {

// The main thread's handle for raw-source calls made outside the fusion
// thread; the internal source ignores what it holds.
ThreadInfo* mainThreadInfo() {
    static ThreadInfo info(nullptr);
    return &info;
}

}  // namespace

InternalSensorFusion::Environment internalSensorFusionEnvironmentOf(Context* context) {
    InternalSensorFusion::Environment env;
    env.mainThread = mainThreadInfo();
    env.path = [context](const std::string& path) { return context ? context->getPath(path) : path; };
    // The desktop's screen never turns the device frame.
    env.screenOrientationRoll = [] { return 0.0; };
    env.log = [](const std::string& line) { writeLog(line, Logger::kToBoth, 0); };
    env.messageBox = [context](const std::wstring& text) {
        if (!context || !context->getIrrlichtDevice()) return;
        new CMBox(context->getIrrlichtDevice(), text, 0.75f, 0.75f, L"OK", nullptr, -1, -1, true,
                  irr::gui::EGUIA_UPPERLEFT, irr::gui::EGUIA_UPPERLEFT);
    };
    return env;
}
