#include "core/InternalSensorFusionEnvironment.h"

#include <irrlicht.h>

#include <cstdio>
#include <vector>

#include "core/Context.h"
#include "core/ContextSensorManagerHost.h"
#include "core/Logger.h"
#include "fusion/ThreadInfo.h"
#include "fusion/sensor/GNSSSourceDialog.h"
#include "gui/draw/EngineCompat.h"
#include "gui/widgets/CMBox.h"
#include "util/utf8.h"

namespace {

// The main thread's handle for raw-source calls made outside the fusion
// thread; the internal source ignores what it holds.
ThreadInfo* mainThreadInfo() {
    static ThreadInfo info(nullptr);
    return &info;
}

// White lines on black, each centred in the viewport: the engine's font
// centres only the first line of a text with line feeds.
void drawFullScreenMessage(irr::IrrlichtDevice* device, const std::wstring& text) {
    device->run();
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    irr::gui::IGUIFont* font = device->getGUIEnvironment()->getSkin()->getFont();
    if (!driver || !font) return;
    std::vector<std::wstring> lines(1);
    for (wchar_t c : text) {
        if (c == L'\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    const irr::core::rect<irr::s32> view = driver->getViewPort();
    const irr::s32 lineHeight = static_cast<irr::s32>(font->getDimension(L"Ag").Height);
    irr::s32 top = view.getCenter().Y - lineHeight * static_cast<irr::s32>(lines.size()) / 2;
    beginSceneClearColorAndDepth(driver, irr::video::SColor(255, 0, 0, 0));
    for (const std::wstring& line : lines) {
        const irr::core::rect<irr::s32> row(view.UpperLeftCorner.X, top, view.LowerRightCorner.X, top + lineHeight);
        font->draw(line.c_str(), row, irr::video::SColor(255, 255, 255, 255), true, true);
        top += lineHeight;
    }
    driver->endScene();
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
    env.printMessage = [context](const std::wstring& text) {
        if (context && context->getIrrlichtDevice())
            drawFullScreenMessage(context->getIrrlichtDevice(), text);
        else
            std::printf("%s\n", convertWStringToUtf8String(text).c_str());
    };
    env.processEvents = [context] {
        if (context && context->getIrrlichtDevice()) context->getIrrlichtDevice()->run();
    };
    env.chooseGNSSSource = [context](InternalSensorFusion::GNSSSourceChoice& choice) {
        if (!context || !context->getIrrlichtDevice()) return true;
        ContextSensorManagerHost host(context);
        return runGNSSSourceDialog(host, choice);
    };
    return env;
}
