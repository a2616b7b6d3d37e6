#include "gui/draw/ShaderMaterialBuild.h"

#include <IEventReceiver.h>
#include <ILogger.h>
#include <IGPUProgrammingServices.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <cstdio>

using namespace irr;

void logShaderToStderr(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

namespace {

// Collects the engine's warning and error lines while a program is built,
// whatever log level the device was opened with, and passes on to the receiver
// the device had what that level would have let through.
class EngineLogCapture : public IEventReceiver {
public:
    explicit EngineLogCapture(IrrlichtDevice* d)
        : device(d), previous(d ? d->getEventReceiver() : nullptr), logger(d ? d->getLogger() : nullptr) {
        if (device) device->setEventReceiver(this);
        if (logger) {
            level = logger->getLogLevel();
            if (level > ELL_WARNING) logger->setLogLevel(ELL_WARNING);
        }
    }
    ~EngineLogCapture() override {
        if (logger) logger->setLogLevel(level);
        if (device) device->setEventReceiver(previous);
    }
    EngineLogCapture(const EngineLogCapture&) = delete;
    EngineLogCapture& operator=(const EngineLogCapture&) = delete;

    bool OnEvent(const SEvent& event) override {
        if (event.EventType == EET_LOG_TEXT_EVENT && event.LogEvent.Level >= ELL_WARNING && event.LogEvent.Text) {
            if (!text.empty()) text += " | ";
            text += event.LogEvent.Text;
            // Below the device's own level: kept from the console as before.
            if (event.LogEvent.Level < level) return true;
        }
        return previous ? previous->OnEvent(event) : false;
    }

    std::string text;

private:
    IrrlichtDevice* device;
    IEventReceiver* previous;
    ILogger* logger;
    ELOG_LEVEL level = ELL_INFORMATION;
};

}  // namespace

video::E_MATERIAL_TYPE addShaderMaterialOrBase(IrrlichtDevice* device, const ShaderMaterialRequest& request,
                                               const ShaderLogSink& log) {
    video::IVideoDriver* driver = device ? device->getVideoDriver() : nullptr;
    video::IGPUProgrammingServices* gpu = driver ? driver->getGPUProgrammingServices() : nullptr;
    const std::string name = request.name ? request.name : "";
    if (!gpu) {
        if (log) log(name + ": the video driver offers no shader programs; drawn with the base material");
        return request.baseType;
    }
    s32 type = -1;
    std::string engineText;
    {
        EngineLogCapture capture(device);
        type = gpu->addHighLevelShaderMaterial(request.vertexProgram, "main", video::EVST_VS_2_0,
                                               request.fragmentProgram, "main", video::EPST_PS_2_0, nullptr, "main",
                                               video::EGST_GS_4_0, scene::EPT_TRIANGLES, scene::EPT_TRIANGLE_STRIP,
                                               0, request.callback, request.baseType, 0);
        engineText = capture.text;
    }
    if (type < 0) {
        if (log) {
            log(name + ": shader program refused, drawn with the base material: " +
                (engineText.empty() ? std::string("(the engine gave no message)") : engineText));
        }
        return request.baseType;
    }
    return static_cast<video::E_MATERIAL_TYPE>(type);
}
