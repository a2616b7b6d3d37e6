// Fakes for the preset tests: a host whose dialogs give scripted answers and
// record what they showed, and a manager whose sensor factories carry the
// real names, data types and registry positions.
#pragma once

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "SensorManagerTestSupport.h"
#include "sensors/manager/PlaceholderSensorFactory.h"
#include "sensors/manager/SensorFactoryNames.h"

struct Choice {
    std::wstring title;
    std::vector<std::wstring> items;
    std::vector<std::string> styles;
};

struct MessageBox {
    std::wstring text;
    float width, height;
};

class PresetHost : public FakeHost {
public:
    // Answers of the choose-from-list dialog, in order; -1 once they run out.
    std::deque<int> answers;
    std::vector<Choice> choices;
    std::vector<MessageBox> boxes;
    std::vector<std::wstring> states;
    bool gyro = true, acc = true, mag = true, gps = true;
    int availabilityChecks = 0;
    bool veltrinAnswers = true;
    std::vector<double> veltrinProbes;
    // The device the Bluetooth window gives; it fails when empty.
    std::string bluetoothAddress;
    int bluetoothWindows = 0;
    std::vector<std::string> textures;

    // A distinct stand-in for each texture file, never dereferenced.
    static irr::video::ITexture* textureOf(size_t n) {
        static char slots[64];
        return reinterpret_cast<irr::video::ITexture*>(&slots[n]);
    }
    irr::video::ITexture* getTexture(const std::string& relative) override {
        for (size_t i = 0; i < textures.size(); ++i)
            if (textures[i] == relative) return textureOf(i);
        textures.push_back(relative);
        return textureOf(textures.size() - 1);
    }
    irr::video::ITexture* textureFor(const std::string& relative) const {
        for (size_t i = 0; i < textures.size(); ++i)
            if (textures[i] == relative) return textureOf(i);
        return nullptr;
    }
    int chooseFromList(const std::wstring& title, const std::vector<std::wstring>& items,
                       const std::vector<std::string>& styles) override {
        choices.push_back({title, items, styles});
        if (answers.empty()) return -1;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void showMessageBox(const std::wstring& text, float width, float height) override {
        boxes.push_back({text, width, height});
    }
    void showState(const std::wstring& text) override { states.push_back(text); }
    void checkInternalSensorAvailability(ISensorFactory*, bool& g, bool& a, bool& m, bool& p) override {
        ++availabilityChecks;
        g = gyro;
        a = acc;
        m = mag;
        p = gps;
    }
    bool probeVeltrin(double speed) override {
        veltrinProbes.push_back(speed);
        if (!veltrinAnswers) boxes.push_back({L"Error: Veltrin not connected.", 0.5f, 0.5f});
        return veltrinAnswers;
    }
    bool chooseBluetoothDevice(IniFile* extConfig) override {
        ++bluetoothWindows;
        if (bluetoothAddress.empty()) return false;
        extConfig->set("", "btDevice", "Receiver");
        extConfig->set("", "btAddress", bluetoothAddress);
        return true;
    }
};

// The log file factory's settings page: confirms with the given file name
// (stored in the section as the real page does), or is cancelled.
class FakeLogFileFactory : public PlaceholderSensorFactory {
public:
    FakeLogFileFactory() : PlaceholderSensorFactory(sensor_factory_names::kLogFile, allSensorDataTypes()) {}
    bool setup(IniFile* config, std::string section) override {
        ++pages;
        if (!confirm) return false;
        config->set(section, "fileName", fileName);
        return !fileName.empty();
    }
    bool confirm = true;
    std::string fileName = "Logs/flight.DAT";
    int pages = 0;
};

inline std::vector<ISensorData::Type> gdl90Types() {
    return sensorDataTypes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 18, 19, 20});
}

// The eight sensor factories of the program, in its order, under their
// names and with their data types (the GDL90 one included); skip: a name left
// out of the registry (the factories after it move up). The log file
// factory, null when skipped.
inline FakeLogFileFactory* addProgramSensorFactories(SensorManager& manager, const std::string& skip = "") {
    namespace n = sensor_factory_names;
    FakeLogFileFactory* logFile = nullptr;
    auto add = [&](ISensorFactory* f) {
        if (f->getName() == skip)
            delete f;
        else
            manager.addSensorFactory(f);
    };
    add(new PlaceholderSensorFactory(n::kFusion, allSensorDataTypes()));
    if (skip != n::kLogFile) {
        logFile = new FakeLogFileFactory();
        manager.addSensorFactory(logFile);
    }
    add(new PlaceholderSensorFactory(n::kUDP));
    add(new PlaceholderSensorFactory(n::kDozOze, sensorDataTypes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11})));
    add(new PlaceholderSensorFactory(n::kFlightGear, sensorDataTypes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 13})));
    add(new PlaceholderSensorFactory(n::kXPlane,
                                     sensorDataTypes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17})));
    add(new PlaceholderSensorFactory(n::kGDL90, gdl90Types()));
    add(new PlaceholderSensorFactory(n::kPositionSimulation, allSensorDataTypes()));
    return logFile;
}

// A manager with the program's sensor factories.
struct PresetWorld {
    PresetHost host;
    std::unique_ptr<SensorManager> manager = std::make_unique<SensorManager>(&host);
    FakeLogFileFactory* logFile = nullptr;

    explicit PresetWorld(const std::string& skip = "") {
        logFile = addProgramSensorFactories(*manager, skip);
        // The external sensor settings live in the data folder.
        std::filesystem::create_directories(host.getPath("data"));
    }
};

struct PresetFixture : testing::Test, PresetWorld {};
