// Fakes for the sensor manager tests: a recording host (messages, log lines,
// shutdown commands, a hand-set clock), scripted sensors, factories and
// forwarders that write what happens to them into a shared journal.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "sensors/manager/ISeekableSensor.h"
#include "sensors/manager/ISensorFactory.h"
#include "sensors/manager/ISensorForwarder.h"
#include "sensors/manager/ISensorForwarderFactory.h"
#include "sensors/manager/ISensorManagerHost.h"
#include "sensors/SensorDataFactories.h"
#include "sensors/manager/SensorManager.h"
#include "util/IniFile.h"
#include "util/UnitConverter.h"

using Journal = std::vector<std::string>;

struct PostedMessage {
    std::wstring text;
    int colour;
    int durationMs;
};

class FakeHost : public ISensorManagerHost {
public:
    TempDir home;
    double now = 0.0;
    std::string batteryRoot = home.path("power_supply") + "/";
    std::unique_ptr<units::UnitConverter> units = std::make_unique<units::UnitConverter>(false);
    bool hasAircraft = false;
    int ownIcao = -1;
    std::string ownCallsign;
    bool offerAutoTurnOff = false;

    // Current overlay messages by owner key, and every post in order.
    std::map<void*, PostedMessage> messages;
    std::vector<PostedMessage> posts;
    std::vector<std::string> logLines;
    std::vector<std::function<void()>> turnOffOffers;
    int shutdownCommands = 0;
    int logbookUpdates = 0;
    int sensorChangedCalls = 0;
    int windowEventCalls = 0;

    std::string getPath(const std::string& relative) override { return home.path(relative); }
    double getSecs() override { return now; }
    void setMessage(void* owner, const std::wstring& text, int colour, int durationMs) override {
        messages[owner] = {text, colour, durationMs};
        posts.push_back({text, colour, durationMs});
    }
    void removeMessage(void* owner) override { messages.erase(owner); }
    void log(const std::string& text) override { logLines.push_back(text); }
    bool getOwnAircraft(int& icao, std::string& callsign) override {
        if (!hasAircraft) return false;
        icao = ownIcao;
        callsign = ownCallsign;
        return true;
    }
    const units::UnitConverter* getUnitConverter() override { return units.get(); }
    void updateLogbook() override { ++logbookUpdates; }
    void OnSensorChanged() override { ++sensorChangedCalls; }
    void processWindowEvents() override { ++windowEventCalls; }
    std::string getBatteryRoot() override { return batteryRoot; }
    bool shouldOfferAutoTurnOff() override { return offerAutoTurnOff; }
    void offerTurnOff(const std::function<void()>& turnOff) override { turnOffOffers.push_back(turnOff); }
    // Recorded, never run.
    void runShutdownCommand() override { ++shutdownCommands; }

    bool hasMessage(void* owner) const { return messages.count(owner) != 0; }
    const PostedMessage& message(void* owner) const { return messages.at(owner); }
};

// A sensor whose records, new-data answer and warnings the test sets.
class FakeSensor : public ISeekableSensor {
public:
    FakeSensor(std::string name, std::vector<ISensorData::Type> types, Journal* journal = nullptr)
        : name(std::move(name)), types(std::move(types)), journal(journal) {
        const auto factories = createSensorDataFactories();
        for (ISensorData::Type t : this->types) records[t].reset(factories.at(t)->Create());
    }
    ~FakeSensor() override {
        if (journal) journal->push_back("delete " + name);
    }

    template <class Record>
    Record& record(ISensorData::Type type) {
        return dynamic_cast<Record&>(*records.at(type));
    }

    std::string getName() override { return name; }
    bool Update() override {
        ++updates;
        if (journal) journal->push_back("update " + name);
        return hasNewData;
    }
    bool lastTimeUpdated(ISensorData::Type) override { return hasNewData; }
    ISensorData* getData(ISensorData::Type type) override {
        const auto it = records.find(type);
        return it == records.end() ? nullptr : it->second.get();
    }
    bool isDataTypeSupported(ISensorData::Type type) override { return records.count(type) != 0; }
    std::vector<ISensorData::Type> getSupportedDataTypes() override { return types; }
    WarningLevel getWarning(ISensorData::Type) override { return warning; }
    void OnShutdown() override {
        if (journal) journal->push_back("shutdown " + name);
    }
    float getPlayPosition() override { return 0.0f; }
    void setPlayPosition(float) override {}

    std::string name;
    std::vector<ISensorData::Type> types;
    Journal* journal;
    std::map<ISensorData::Type, std::unique_ptr<ISensorData>> records;
    bool hasNewData = false;
    WarningLevel warning = GOOD;
    int updates = 0;
};

// Makes FakeSensors named after the section they were loaded from.
class FakeSensorFactory : public ISensorFactory {
public:
    FakeSensorFactory(std::string name, std::vector<ISensorData::Type> types, Journal* journal)
        : name(std::move(name)), types(std::move(types)), journal(journal) {}
    ~FakeSensorFactory() override { journal->push_back("delete factory " + name); }

    void loadSetupFromIni(IniFile*, std::string section) override {
        journal->push_back(name + " load " + section);
        loadedSection = section;
    }
    bool setup(IniFile*, std::string) override { return true; }
    ISensor* Create() override {
        if (failCreate) return nullptr;
        auto* sensor = new FakeSensor(loadedSection, types, journal);
        created.push_back(sensor);
        if (onCreate) onCreate(sensor);
        return sensor;
    }
    std::string getName() override { return name; }
    std::vector<ISensorData::Type> getSupportedDataTypes() override { return types; }
    bool isDataTypeSupported(ISensorData::Type type) override {
        for (ISensorData::Type t : types)
            if (t == type) return true;
        return false;
    }

    std::string name;
    std::vector<ISensorData::Type> types;
    Journal* journal;
    std::string loadedSection;
    std::vector<FakeSensor*> created;  // not owned
    std::function<void(FakeSensor*)> onCreate;
    bool failCreate = false;
};

class FakeForwarder : public ISensorForwarder {
public:
    FakeForwarder(std::string name, Journal* journal) : name(std::move(name)), journal(journal) {}
    ~FakeForwarder() override { journal->push_back("delete " + name); }
    void forward(ISensor* sensor) override { journal->push_back(name + " forwards " + sensor->getName()); }
    void setForwardPeriod(int) override {}
    std::string getName() override { return name; }
    void setPause(bool pause) override { journal->push_back(name + (pause ? " paused" : " resumed")); }

    std::string name;
    Journal* journal;
};

// storing: implements load and save (its settings are one key "port").
class FakeForwarderFactory : public ISensorForwarderFactory {
public:
    FakeForwarderFactory(std::string name, Journal* journal) : name(std::move(name)), journal(journal) {}
    ~FakeForwarderFactory() override { journal->push_back("delete factory " + name); }
    bool setup() override { return true; }
    ISensorForwarder* Create() override {
        return new FakeForwarder(name + "#" + std::to_string(++createdCount), journal);
    }
    std::string getName() override { return name; }

    std::string name;
    Journal* journal;
    int createdCount = 0;
};

class StoringForwarderFactory : public FakeForwarderFactory {
public:
    using FakeForwarderFactory::FakeForwarderFactory;
    bool loadSetupFromIni(IniFile* config, std::string section) override {
        journal->push_back(name + " load " + section);
        return config->get(section, "port") != "refuse";
    }
    bool saveSetupToIni(IniFile* config, std::string section) override {
        config->set(section, "port", "1991");
        return true;
    }
};

// A manager on a recording host with the 23 record factories registered.
struct ManagerFixture : testing::Test {
    FakeHost host;
    Journal journal;
    std::unique_ptr<SensorManager> manager;

    void SetUp() override {
        manager = std::make_unique<SensorManager>(&host);
        auto factories = createSensorDataFactories();
        for (size_t t = 0; t < factories.size(); ++t)
            manager->addSensorDataFactory(static_cast<ISensorData::Type>(t), factories[t].release());
    }

    // Loads a configuration text without asking the pilot.
    void load(const std::string& text) {
        IniFile config;
        config.setFromString(text.c_str());
        manager->loadSensorSettingsFromIni(&config, false);
    }

    FakeSensorFactory* addSensorFactory(const std::string& name, std::vector<ISensorData::Type> types) {
        auto* f = new FakeSensorFactory(name, std::move(types), &journal);
        manager->addSensorFactory(f);
        return f;
    }

    // A set-up of one fake sensor ("S1") that is the default of the given types.
    FakeSensor* loadOneSensor(std::vector<ISensorData::Type> types) {
        FakeSensorFactory* f = addSensorFactory("fake", types);
        std::string text = "SensorCount = 2\n";
        for (ISensorData::Type t : types) text += "D" + std::to_string(t) + " = 1\n";
        text += "[S1]\nFactoryIndex = " + std::to_string(manager->getSensorFactories().size() - 1) + "\n";
        load(text);
        return f->created.at(0);
    }
};

inline std::vector<ISensorData::Type> allTypes() {
    std::vector<ISensorData::Type> types;
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) types.push_back(static_cast<ISensorData::Type>(t));
    return types;
}
