#include "sensors/links/LogFileSensorFactory.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <unistd.h>

#include "gui/widgets/UnicodeCfgParser.h"
#include "sensors/links/LinkSensorSettings.h"
#include "sensors/links/LogFileFormat.h"
#include "sensors/links/LogFileSensor.h"
#include "sensors/manager/ISensorManagerHost.h"
#include "sensors/manager/PlaceholderSensorFactory.h"
#include "sensors/manager/SensorManager.h"
#include "util/IniFile.h"
#include "util/StringHelpers.h"
#include "util/utf8.h"

const std::string LogFileSensorFactory::name = logFileSensorName;

bool isLogFile(const std::string& fileName, bool isFolder) {
    return !isFolder && fileName.size() >= 4 && convertStringToUpper(fileName.substr(fileName.size() - 4)) == ".DAT";
}

LogFileSensorFactory::LogFileSensorFactory(SensorManager* sensorManager, LogFileEnvironment environment)
    : sensorManager(sensorManager), env(std::move(environment)) {
    createEditor();
}

void LogFileSensorFactory::createEditor() {
    const std::string folder = sensorManager->getHost()->getPath(logfile::kFolder);
    std::vector<std::string> logs;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string file = it->path().filename().string();
        std::error_code kind;
        if (!isLogFile(file, it->is_directory(kind))) continue;
        // A choice ends at a semicolon, so such a name could only be offered in pieces.
        if (file.find(';') != std::string::npos) {
            env.log("LogFile: " + folder + file + " is not offered for replay: its name holds a \";\".");
            continue;
        }
        // A pipe or a device of that name would hold the replay in its first read.
        if (!it->is_regular_file(kind)) {
            env.log("LogFile: " + folder + file + " is not offered for replay: it is no regular file.");
            continue;
        }
        logs.push_back(file);
    }
    // The folder's own order changes with every file system; the names' order does not.
    std::sort(logs.begin(), logs.end());
    std::wstring choices;
    for (const std::string& file : logs)
        choices += (choices.empty() ? L"" : L"\\;") + escapeForUnicodeCfgParser(convertUtf8ToWString(file));
    descriptor = L"fileName,Choose LogFile: ," + choices + L",ONE_OF;" +
                 L"level,Warning level indication: ,WRONG\\;MAYBE_WRONG\\;GOOD,ONE_OF;" + L"folder,Folder: ," +
                 escapeForUnicodeCfgParser(convertUtf8ToWString(folder)) + L",NOT_EDITABLE;";
}

void LogFileSensorFactory::loadSetupFromIni(IniFile* config, std::string section) {
    const std::string file = config ? config->get(section, "fileName") : std::string();
    path = sensorManager->getHost()->getPath(logfile::kFolder) + file;
    level = ISensor::warningLevelFromString(config ? config->get(section, "level") : std::string());
    refusal.clear();
    if (file.empty())
        refusal = "no log file was chosen";
    else if (file.find('/') != std::string::npos || file == "." || file == "..")
        refusal = "its name leads out of the log folder";
    if (!refusal.empty()) return;
    // Not opened: a pipe of that name would hold the start-up.
    if (::access(path.c_str(), R_OK) != 0) std::printf("ERROR: File %s does not exist.\n", path.c_str());
}

bool LogFileSensorFactory::setup(IniFile* config, std::string section) {
    ISensorManagerHost* host = sensorManager->getHost();
    // The form's Help opens the manual page on logs and forwarding; the
    // sensors are not polled while it is open.
    SettingsFormLoop loop;
    loop.helpPage = kHelpPage;
    loop.pollSensors = false;
    return config && host && host->editSettingsForm(config, section, descriptor, loop) &&
           !config->get(section, "fileName").empty();
}

ISensor* LogFileSensorFactory::Create() { return new LogFileSensor(path, sensorManager, level, env, refusal); }

std::vector<ISensorData::Type> LogFileSensorFactory::getSupportedDataTypes() { return allSensorDataTypes(); }

bool LogFileSensorFactory::isDataTypeSupported(ISensorData::Type type) {
    return type >= 0 && type < ISensorData::TYPE_COUNT;
}
