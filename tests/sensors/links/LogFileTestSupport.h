// The flight log recorder and replay on a sensor manager without an
// application: a home with a log folder, clocks the test steps, the dialogs
// answered from a script, and every message, box and log line recorded.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "GDL90SensorTestSupport.h"
#include "sensors/SensorDataFactories.h"
#include "sensors/links/LogFileEnvironment.h"
#include "sensors/manager/ISensor.h"
#include "sensors/manager/SensorManager.h"
#include "support/LogFileWriter.h"
#include "util/PackedReader.h"

// A source whose records and renewal marks the test sets.
class FakeRecordSensor : public ISensor {
public:
    explicit FakeRecordSensor(std::string name = "fake") : name(std::move(name)) {}
    std::string getName() override { return name; }
    bool Update() override { return !fresh.empty(); }
    bool lastTimeUpdated(ISensorData::Type type) override { return fresh.count(type) != 0; }
    ISensorData* getData(ISensorData::Type type) override {
        const auto found = records.find(type);
        return found == records.end() ? nullptr : found->second.get();
    }
    bool isDataTypeSupported(ISensorData::Type type) override { return records.count(type) != 0; }
    std::vector<ISensorData::Type> getSupportedDataTypes() override { return {}; }
    WarningLevel getWarning(ISensorData::Type) override { return GOOD; }

    // A record of the type (from the record factories), marked renewed.
    template <class Record = ISensorData>
    Record& renew(ISensorData::Type type) {
        static const auto factories = createSensorDataFactories();
        auto& slot = records[type];
        if (!slot) slot.reset(factories.at(static_cast<size_t>(type))->Create());
        fresh.insert(type);
        return *dynamic_cast<Record*>(slot.get());
    }

    std::string name;
    std::map<ISensorData::Type, std::unique_ptr<ISensorData>> records;
    std::set<ISensorData::Type> fresh;
};

// The records of a log read straight from its bytes, in file order, up to
// the index (or the end): the test's own reading of the format.
struct FileRecord {
    uint32_t time;
    int32_t type;
    std::string payload;
};

inline std::vector<FileRecord> recordsOf(const std::string& file) {
    std::vector<FileRecord> out;
    if (file.size() < 12) return out;
    PackedReader header(reinterpret_cast<const unsigned char*>(file.data()), 12);
    header.i32();
    const int32_t indexOffset = header.i32();
    const int32_t ids = header.i32();
    const size_t end = indexOffset > 0 ? static_cast<size_t>(indexOffset) : file.size();
    for (size_t at = 12 + 4 * static_cast<size_t>(ids); at + 12 <= end;) {
        PackedReader in(reinterpret_cast<const unsigned char*>(file.data() + at), 12);
        FileRecord r;
        r.time = in.u32();
        r.type = in.i32();
        const int32_t length = in.i32();
        if (length < 0 || at + 12 + static_cast<size_t>(length) > end) break;  // cut short
        r.payload = file.substr(at + 12, static_cast<size_t>(length));
        out.push_back(r);
        at += 12 + static_cast<size_t>(length);
    }
    return out;
}

// The sensor manager's host, counting the playback window's openings and
// answering the settings form as the test says.
class LogHost : public RecordingHost {
public:
    void showPlaybackGUI() override { ++playbackShown; }
    bool editSettings(IniFile* file, const std::string& section, const std::wstring& descriptor) override {
        forms.push_back(descriptor);
        return form && form(file, section);
    }
    bool editSettingsForm(IniFile* file, const std::string& section, const std::wstring& descriptor,
                          const SettingsFormLoop& loop) override {
        loops.push_back(loop);
        return RecordingHost::editSettingsForm(file, section, descriptor, loop);
    }
    int playbackShown = 0;
    std::vector<std::wstring> forms;
    // How each form asked to be run.
    std::vector<SettingsFormLoop> loops;
    std::function<bool(IniFile*, const std::string&)> form;
};

inline std::string packedForm(ISensorData& record) {
    int length = 0;
    const unsigned char* bytes = record.serialize(&length);
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
}

class LogFileTest : public ::testing::Test {
protected:
    LogFileTest() : manager(&host) {
        auto factories = createSensorDataFactories();
        for (int t = 0; t < ISensorData::TYPE_COUNT; ++t)
            manager.addSensorDataFactory(static_cast<ISensorData::Type>(t), factories[t].release());
        host.home.write("Logs/.keep", "");
    }

    LogFileEnvironment environment() {
        LogFileEnvironment env;
        env.milliSecs = [this] { return millis; };
        env.secs = [this] { return secs; };
        env.askName = [this](const std::wstring& text, const std::wstring& preset) {
            dialogs.push_back({text, preset});
            std::optional<std::wstring> answer;
            if (!names.empty()) {
                answer = names.front();
                names.pop_front();
            }
            return answer;
        };
        env.askYesNo = [this](const std::wstring& question) {
            questions.push_back(question);
            const bool yes = !answers.empty() && answers.front();
            if (!answers.empty()) answers.pop_front();
            return yes;
        };
        env.message = [this](void* owner, const std::wstring& text, int colour, int duration) {
            posts.push_back({text, colour, duration});
            owners.push_back(owner);
        };
        env.messageBox = [this](const std::wstring& text) { boxes.push_back(text); };
        env.log = [this](const std::string& line) { logLines.push_back(line); };
        return env;
    }

    // Steps both clocks together.
    void advance(uint32_t ms) {
        millis += ms;
        secs += ms / 1000.0;
    }

    std::string logPath(const std::string& name) { return host.home.path("Logs/" + name); }

    LogHost host;
    SensorManager manager;
    uint32_t millis = 5000;
    double secs = 5.0;
    struct Dialog {
        std::wstring text, preset;
    };
    std::vector<Dialog> dialogs;
    std::deque<std::optional<std::wstring>> names;  // what the pilot types, in turn; nothing: Cancel
    std::vector<std::wstring> questions;
    std::deque<bool> answers;
    std::vector<Posted> posts;
    std::vector<void*> owners;
    std::vector<std::wstring> boxes;
    std::vector<std::string> logLines;
};
