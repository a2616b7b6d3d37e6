#include "sensors/links/LogFileForwarderFactory.h"

#include <sys/stat.h>

#include "sensors/links/LogFileForwarder.h"
#include "sensors/links/LogFileFormat.h"
#include "sensors/manager/ISensorManagerHost.h"
#include "sensors/manager/SensorManager.h"
#include "util/utf8.h"

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

std::string cleanLogName(const std::wstring& typed) {
    std::string name = convertWStringToUtf8String(typed);
    for (char& c : name) {
        const bool kept = c == '-' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!kept) c = '_';
    }
    return name;
}

LogFileForwarderFactory::LogFileForwarderFactory(SensorManager* sensorManager, LogFileEnvironment environment)
    : sensorManager(sensorManager), env(std::move(environment)) {}

bool LogFileForwarderFactory::setup() {
    sensors.clear();
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) {
        const auto type = static_cast<ISensorData::Type>(t);
        if (ISensor* sensor = sensorManager->getDefaultSensor(type)) sensors[type] = sensor;
    }
    const std::string folder = sensorManager->getHost()->getPath(logfile::kFolder);
    const std::wstring text = L"Please enter the new logfile name (characters: 0-9,A-Z,a-z,-,_):\n(Folder: " +
                              convertUtf8ToWString(folder) + L")";
    std::wstring preset = L"Logfile";
    for (;;) {
        const std::optional<std::wstring> typed = env.askName(text, preset);
        if (!typed) return false;
        const std::string name = cleanLogName(*typed) + logfile::kExtension;
        const std::string candidate = folder + name;
        if (exists(candidate) &&
            !env.askYesNo(L"The log file " + convertUtf8ToWString(name) +
                          L" exists already.\nDo you want to overwrite it?")) {
            preset = *typed;
            continue;
        }
        path = candidate;
        return true;
    }
}

ISensorForwarder* LogFileForwarderFactory::Create() {
    auto* recorder = new LogFileForwarder(path, sensors, env);
    if (!recorder->fail()) return recorder;
    const std::wstring message = L"The log file " + convertUtf8ToWString(path) + L" cannot be created (" +
                                 convertUtf8ToWString(recorder->getFailure()) + L"): nothing is recorded.";
    delete recorder;
    env.log(convertWStringToUtf8String(message));
    env.message(this, message, LogFileEnvironment::kRed, LogFileEnvironment::kMessageMillis);
    return nullptr;
}
