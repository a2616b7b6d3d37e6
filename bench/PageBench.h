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
// buffer into an image (null where it cannot be read). The engine's own
// screenshot of this multisampled window comes back black on Mesa.
inline irr::video::IImage* readBackBuffer(irr::video::IVideoDriver* driver) {
    using ReadBuffer = void (*)(unsigned);
    using ReadPixels = void (*)(int, int, int, int, unsigned, unsigned, void*);
    static const ReadBuffer readBuffer = reinterpret_cast<ReadBuffer>(dlsym(RTLD_DEFAULT, "glReadBuffer"));
    static const ReadPixels readPixels = reinterpret_cast<ReadPixels>(dlsym(RTLD_DEFAULT, "glReadPixels"));
    if (!readBuffer || !readPixels || !driver) return nullptr;
    const irr::core::dimension2d<irr::u32> size = driver->getScreenSize();
    constexpr unsigned kBack = 0x0405, kBgra = 0x80E1, kUnsignedByte = 0x1401;  // GL_BACK, GL_BGRA, GL_UNSIGNED_BYTE
    std::vector<irr::u32> rows(size_t(size.Width) * size.Height);
    readBuffer(kBack);
    readPixels(0, 0, int(size.Width), int(size.Height), kBgra, kUnsignedByte, rows.data());
    irr::video::IImage* image = driver->createImage(irr::video::ECF_A8R8G8B8, size);
    if (!image) return nullptr;
    // OpenGL's rows go bottom up.
    auto* to = static_cast<irr::u32*>(image->lock());
    for (irr::u32 y = 0; y < size.Height; ++y)
        for (irr::u32 x = 0; x < size.Width; ++x)
            to[size_t(y) * size.Width + x] = rows[size_t(size.Height - 1 - y) * size.Width + x] | 0xff000000u;
    image->unlock();
    return image;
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
