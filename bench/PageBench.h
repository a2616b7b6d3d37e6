// What the page benchmarks share: the window as the program opens it, a
// sensor whose every record is renewed each frame (so that no gauge shows the
// no-data marking), installed as the default source of every data type, and
// the wait for the driver's rasterization.
#pragma once

#include "core/Context.h"
#include "sensors/AOneValueData.h"
#include "sensors/Acceleration_Data.h"
#include "sensors/Attitude_Data.h"
#include "sensors/SensorDataFactories.h"
#include "sensors/manager/ISensor.h"
#include "sensors/manager/ISensorFactory.h"
#include "sensors/manager/SensorManager.h"
#include "util/IniFile.h"

#include <irrlicht.h>

#include <dlfcn.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Waits until the driver has rasterized everything sent so far (the engine
// loads the OpenGL library, so its glFinish is found at run time).
inline void finishDrawing() {
    using Fn = void (*)();
    static const Fn finish = reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, "glFinish"));
    if (finish) finish();
}

// The frame drawn so far (before endScene), read from the window's back
// buffer and written to `path` as a picture (OpenGL reads from the bottom
// row). The engine's own screenshot of this multisampled window comes back
// black on Mesa.
inline bool writeBackBuffer(irr::video::IVideoDriver* driver, irr::u32 w, irr::u32 h, const std::string& path) {
    using Fn = void (*)(int, int, int, int, unsigned, unsigned, void*);
    static const Fn readPixels = reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, "glReadPixels"));
    if (!readPixels) return false;
    std::vector<unsigned char> rgba(size_t(w) * h * 4);
    constexpr unsigned kRGBA = 0x1908, kUnsignedByte = 0x1401;
    readPixels(0, 0, int(w), int(h), kRGBA, kUnsignedByte, rgba.data());
    irr::video::IImage* image = driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2d<irr::u32>(w, h));
    for (irr::u32 y = 0; y < h; ++y)
        for (irr::u32 x = 0; x < w; ++x) {
            const unsigned char* p = &rgba[(size_t(h - 1 - y) * w + x) * 4];
            image->setPixel(x, y, irr::video::SColor(255, p[0], p[1], p[2]));
        }
    const bool ok = driver->writeImageToFile(image, path.c_str());
    image->drop();
    return ok;
}

// An OpenGL window of w x h with the anti-aliasing the program asks for; null without one.
inline irr::IrrlichtDevice* openPageDevice(irr::u32 w, irr::u32 h) {
    irr::SIrrlichtCreationParameters p;
    p.DriverType = irr::video::EDT_OPENGL;
    p.WindowSize = irr::core::dimension2d<irr::u32>(w, h);
    p.Vsync = false;
    p.AntiAlias = 16;
    p.LoggingLevel = irr::ELL_ERROR;
    return irr::createDeviceEx(p);
}

class LiveSensor : public ISensor {
public:
    LiveSensor() {
        auto factories = createSensorDataFactories();
        for (int t = 0; t < ISensorData::TYPE_COUNT; ++t)
            records[static_cast<ISensorData::Type>(t)].reset(factories.at(static_cast<size_t>(t))->Create());
    }
    // Before each frame.
    virtual void renew() {
        ++stamp;
        for (auto& entry : records) {
            if (auto* r = dynamic_cast<AOneValueData*>(entry.second.get())) r->timeStamp = stamp;
            if (auto* r = dynamic_cast<Attitude_Data*>(entry.second.get())) r->timeStamp = stamp;
            if (auto* r = dynamic_cast<Acceleration_Data*>(entry.second.get())) r->timeStamp = stamp;
        }
    }
    std::string getName() override { return "live"; }
    bool Update() override { return true; }
    bool lastTimeUpdated(ISensorData::Type) override { return true; }
    ISensorData* getData(ISensorData::Type type) override { return records[type].get(); }
    bool isDataTypeSupported(ISensorData::Type) override { return true; }
    std::vector<ISensorData::Type> getSupportedDataTypes() override {
        std::vector<ISensorData::Type> types;
        for (auto& entry : records) types.push_back(entry.first);
        return types;
    }
    WarningLevel getWarning(ISensorData::Type) override { return GOOD; }

    std::map<ISensorData::Type, std::unique_ptr<ISensorData>> records;
    uint32_t stamp = 1;
};

template <class Sensor>
class LiveSensorFactory : public ISensorFactory {
public:
    void loadSetupFromIni(IniFile*, std::string) override {}
    bool setup(IniFile*, std::string) override { return true; }
    ISensor* Create() override { return created = new Sensor(); }
    std::string getName() override { return "live"; }
    std::vector<ISensorData::Type> getSupportedDataTypes() override { return {}; }
    bool isDataTypeSupported(ISensorData::Type) override { return true; }
    Sensor* created = nullptr;  // owned by the sensor manager
};

// A Sensor made the context's only sensor, the default source of every data
// type; owned by the sensor manager.
template <class Sensor>
Sensor* installLiveSensor(Context* context) {
    SensorManager* sensors = context->sensorManager();
    auto records = createSensorDataFactories();
    for (size_t t = 0; t < records.size(); ++t)
        sensors->addSensorDataFactory(static_cast<ISensorData::Type>(t), records[t].release());
    auto* factory = new LiveSensorFactory<Sensor>();
    sensors->addSensorFactory(factory);
    std::string text = "SensorCount = 2\n";
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) text += "D" + std::to_string(t) + " = 1\n";
    text += "[S1]\nFactoryIndex = 0\n";
    IniFile config;
    config.setFromString(text.c_str());
    sensors->loadSensorSettingsFromIni(&config, false);
    return factory->created;
}
