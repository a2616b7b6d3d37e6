// The instrument panels over a partially started Context whose application
// home links the repository's media/, with one fake sensor that is the default
// source of every data type, so tests set the records the gauges read.
#pragma once

#include "core/Context.h"
#include "panels/PanelManager.h"
#include "panels/instruments/GaugePanel.h"
#include "panels/RecordingMenuHost.h"
#include "panels/menu/Menu.h"
#include "sensors/AOneValueData.h"
#include "sensors/SensorDataFactories.h"
#include "sensors/manager/SensorManager.h"
#include "sensors/manager/SensorManagerTestSupport.h"
#include "support/AcceptedPreferences.h"
#include "support/EngineFixtures.h"
#include "support/InputEvents.h"
#include "support/TempDir.h"
#include "util/IniFile.h"
#include "util/UnitConverter.h"

#include <filesystem>
#include <memory>
#include <string>

// The host of every fake menu: nothing the tests look at.
inline RecordingMenuHost fakeMenuHost;

// Counts the altimeter setting windows it was asked to open.
class FakeMenu : public Menu {
public:
    FakeMenu(PanelEnvironment& environment, int* opened) : Menu(environment, fakeMenuHost, false), opened(opened) {}
    void showAltimeterSettings() override { ++*opened; }
    int* opened;
};

template <class Device>
class InstrumentTest : public Device {
protected:
    void SetUp() override {
        Device::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        home.write("Logs/.keep", "");
        acceptPreferences(home.path());
        // Storage locations chosen already: the first-start question would wait for a tap.
        const std::string root = home.path("");
        home.write("data/data.ini", "Vendor = Quarven\nBackgrounds = " + root + "\nTerrain = " + root + "\nData = " + root +
                                        "\nLogs = " + root + "\nSubId = \n");
        std::filesystem::create_directory_symlink(std::string(QUARVEN_SOURCE_DIR) + "/media", home.path("media"));
        program = home.path("quarven");
        // Every watch built from here on (gauges, field rows, glide computers, the maps' own ship, the
        // overlays of the 3D view) reads the test's clock, which stands still unless the test moves it.
        LiveSources::setDefaultClock([this] { return testClock; });
        context = new Context(this->device, program.c_str(), false);
        SensorManager* sensors = context->sensorManager();
        auto records = createSensorDataFactories();
        for (size_t t = 0; t < records.size(); ++t)
            sensors->addSensorDataFactory(static_cast<ISensorData::Type>(t), records[t].release());
        auto* factory = new FakeSensorFactory("fake", allTypes(), &journal);
        sensors->addSensorFactory(factory);
        std::string text = "SensorCount = 2\n";
        for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) text += "D" + std::to_string(t) + " = 1\n";
        text += "[S1]\nFactoryIndex = 0\n";
        IniFile config;
        config.setFromString(text.c_str());
        sensors->loadSensorSettingsFromIni(&config, false);
        sensor = factory->created.at(0);
    }

    void TearDown() override {
        delete context;
        context = nullptr;
        LiveSources::setDefaultClock(nullptr);
        Device::TearDown();
    }

    // Sets a one-value record of the fake sensor (a non-zero time stamp: a measured value).
    void setValue(ISensorData::Type type, double value, uint32_t timeStamp = 1000) {
        auto& record = sensor->record<AOneValueData>(type);
        record.value = value;
        record.timeStamp = timeStamp;
    }
    void setUnit(units::Quantity quantity, uint32_t unit) { context->unitConverter()->defaultUnits[quantity] = unit; }

    // The panel with its gauge's age check on the test's clock, which stands
    // still unless the test moves it: the records a test sets once stay
    // current however slowly a loaded machine draws, where the program clock
    // would let the gauge dim itself to "NO DATA" half way through. Panels
    // that are no gauge are returned as they are. (Watches built during the
    // test start on that clock anyway; this puts back one a test replaced.)
    template <class Panel>
    Panel* withTestClock(Panel* panel) {
        if (auto* watched = dynamic_cast<WatchedPanel*>(panel))
            watched->getLiveSources().clock = [this] { return testClock; };
        return panel;
    }
    double testClock = 100.0;

    static irr::SEvent mouse(irr::EMOUSE_INPUT_EVENT kind, int x, int y) { return mouseEvent(kind, x, y, 0); }

    TempDir home;
    std::string program;
    Journal journal;
    Context* context = nullptr;
    FakeSensor* sensor = nullptr;  // owned by the sensor manager
};

using NullInstrumentTest = InstrumentTest<NullDeviceTest>;
