#include "aircraft/LogbookManager.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "aircraft/LogbookElement.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/DialogLoop.h"
#include "util/AtomicFile.h"
#include "util/CSVParser.h"
#include "util/FileBackup.h"
#include "util/IniFile.h"
#include "util/StringHelpers.h"
#include "util/utf8.h"
#include "gui/widgets/ICommonAppContext.h"

const wchar_t* const LogbookManager::labels[kColumns] = {
    L"Date", L"Aircraft Model", L"Registration", L"Departure Place", L"Departure Time\n(UTC)",
    L"Arrival Place", L"Arrival Time\n(UTC)", L"Total Time", L"Total Time\n(decimal)", L"#Landings", L"Remarks"};
const int LogbookManager::types[kColumns] = {2, 0, 0, 1, 3, 1, 3, 3, 5, 4, 1};
const int LogbookManager::mergeOps[kColumns] = {0, 0, 0, 1, 1, 2, 2, 1, 3, 3, 3};
const char* const LogbookManager::pattern[6] = {
    ".*", ".*", "[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]", "[0-9][0-9]:[0-9][0-9]:[0-9][0-9]", "[+-]?[0-9]+",
    "[+-]?([0-9]*[.])?[0-9]+"};
const wchar_t* const LogbookManager::dauPattern[6] = {
    L"", L"", L"YYYY-MM-DD (Y=year, M=month, D=day)", L"HH:MM:SS (H=hour, M=minute, S=second)", L"integer number",
    L"decimal number"};

namespace {

const char* const kLogbookFile = "data/logbook.csv";
const char* const kConfigFile = "data/logbookConfig.ini";
constexpr int kMessageMs = 10000;
constexpr int kGreyMessage = 1;
constexpr int kWarningMessage = 2;
// No number of a time field has more digits: more is no time, and it would overflow.
constexpr int kMaxTimeDigits = 9;

long long secondsOf(long long h, long long m, long long s) { return h * 3600 + m * 60 + s; }

std::string timeStringOfSeconds(long long total) {
    return logbook::createTimeString(static_cast<int>(total / 3600), static_cast<int>(total % 3600 / 60),
                                     static_cast<int>(total % 60));
}

long long readInt64(const std::string& text) {
    std::istringstream in(text);
    long long value = 0;
    in >> value;
    return in.fail() ? 0 : value;
}

std::string readIniValue(const IniFile& cfg, const std::string& section, const std::string& key,
                         const std::string& fallback) {
    return cfg.get(section, key, fallback);
}

template <typename T>
T readNumber(const std::string& text) {
    std::istringstream in(text);
    T value{};
    in >> value;
    return in.fail() ? T{} : value;
}

std::string combine(int type, const std::string& a, const std::string& b) {
    switch (type) {
    case 0:
    case 1:
        if (a.empty()) return b;
        return b.empty() ? a : a + (type == 0 ? " " : "\n") + b;
    case 3:
        return logbook::addTimeFields(a, b);
    case 4:
        return std::to_string(readInt64(a) + readInt64(b));
    case 5: {
        std::ostringstream out;
        out << convertStringTo<double>(a) + convertStringTo<double>(b);
        return out.str();
    }
    default:
        return a;
    }
}

void appendQuoted(std::string& out, const std::string& field) {
    out += '"';
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

namespace logbook {

std::string createTimeString(int h, int m, int s) {
    auto two = [](int v) {
        std::string t = std::to_string(v);
        return t.size() < 2 && v >= 0 ? "0" + t : t;
    };
    return two(h) + ":" + two(m) + ":" + two(s);
}

bool parseTime(const std::string& text, int& h, int& m, int& s) {
    h = m = s = 0;
    if (text.empty()) return true;
    int colons = 0;
    int value = 0;
    int digits = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            if (++digits > kMaxTimeDigits) return false;
            value = value * 10 + (c - '0');
        } else if (c == ':') {
            (colons == 0 ? h : colons == 1 ? m : s) = value;
            ++colons;
            value = 0;
            digits = 0;
        } else {
            return false;
        }
    }
    s = value;
    return colons == 2;
}

std::string convertTimeToDecimalHours(const std::string& text) {
    int h, m, s;
    if (!parseTime(text, h, m, s)) return "0";
    return roundToString<char>(static_cast<double>(secondsOf(h, m, s)) / 3600.0, 1);
}

std::string addTimeFields(const std::string& a, const std::string& b) {
    int ah, am, as, bh, bm, bs;
    const bool aValid = parseTime(a, ah, am, as);
    const bool bValid = parseTime(b, bh, bm, bs);
    if (aValid && bValid) {
        const long long total = secondsOf(ah, am, as) + secondsOf(bh, bm, bs);
        const long long hours = total / 3600;
        // Two sums of 9-digit hours still fit; their text is written digit by digit.
        return (hours < 10 ? "0" : "") + std::to_string(hours) + timeStringOfSeconds(total % 3600).substr(2);
    }
    if (aValid) return a;
    if (bValid) return b;
    return "00:00:00";
}

std::string getAirportEntry(const LogbookAirport* airport) {
    if (!airport) return "-";
    if (airport->ident.empty()) return airport->name;
    if (airport->name.empty()) return airport->ident;
    return airport->ident + "\n" + airport->name;
}

}  // namespace logbook

LogbookManager::LogbookManager(std::unique_ptr<IAircraftHost> hostIn) : host(std::move(hostIn)) {
    loadFromFile();
    cfg = std::make_unique<IniFile>(host->getPath(kConfigFile));
    reloadCfgSettings();
}

LogbookManager::~LogbookManager() { stopLogging(true); }

void LogbookManager::loadFromFile() {
    const std::string path = host->getPath(kLogbookFile);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // A file that is there but cannot be read must not be replaced by an empty logbook.
        std::error_code error;
        damagedOnDisk = std::filesystem::exists(path, error);
        if (damagedOnDisk) host->log("logbook: \"" + path + "\" cannot be read; it is kept aside before the next save");
        return;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    importCSV(text, false);
    std::string header;
    for (int i = 0; i < kColumns; ++i) {
        if (i) header += ',';
        appendQuoted(header, convertWStringToUtf8String(labels[i]));
    }
    const bool headerIntact = text.compare(0, header.size(), header) == 0;
    damagedOnDisk = skippedRecords > 0 || (!text.empty() && !headerIntact);
    skippedAtStart = skippedRecords;
    if (damagedOnDisk)
        host->log("logbook: \"" + path + "\" is damaged (" + std::to_string(skippedRecords) +
                  " records skipped); it is kept aside before the next save");
}

std::string LogbookManager::getKeyFromEntry(const Entry& entry) { return entry[DATE] + entry[DEPARTURE_TIME]; }

std::string LogbookManager::exportCSV() const {
    std::string out;
    out.reserve(64 * (entries.size() + 1) * kColumns);
    auto line = [&out](auto field) {
        for (int i = 0; i < kColumns; ++i) {
            if (i) out += ',';
            appendQuoted(out, field(i));
        }
        out += "\r\n";
    };
    line([](int i) { return convertWStringToUtf8String(labels[i]); });
    for (const auto& item : entries) line([&item](int i) -> const std::string& { return item.second[i]; });
    return out;
}

int LogbookManager::importCSV(const std::string& text, bool mergeIn) {
    Entries read;
    std::string badLines;
    skippedRecords = 0;
    CSVParser parser(',');
    int record = 0;
    auto take = [&](bool openQuote) {
        ++record;
        const auto& values = parser.getCurrentCSVLine();
        const size_t count = parser.getCurrentFieldCount();
        const bool blank = count <= 1 && (values.empty() || values[0].empty());
        if (openQuote || blank || count > static_cast<size_t>(kColumns)) {
            ++skippedRecords;
            badLines += (badLines.empty() ? "" : ", ") + std::to_string(record);
            return;
        }
        Entry entry;
        for (int i = 0; i < kColumns && static_cast<size_t>(i) < values.size(); ++i) entry[i] = values[i];
        read[getKeyFromEntry(entry)] = entry;
    };
    for (char c : text)
        if (parser.parse(c)) take(false);
    const bool openQuote = parser.insideQuotes();
    if (parser.finish()) take(openQuote);
    // Without a complete header line the text holds no logbook at all.
    if (parser.getCurrentCSVLine().empty()) return 0;
    if (skippedRecords > 0)
        host->log("logbook: " + std::to_string(skippedRecords) + " records could not be read (records " + badLines +
                  ")");
    // Nothing readable: the logbook stays as it is (an empty logbook's header alone still empties it).
    if (read.empty() && (skippedRecords > 0 || record > 0)) return 0;
    stopLogging(true);
    if (!mergeIn) entries.clear();
    for (auto& item : read) entries[item.first] = std::move(item.second);
    return static_cast<int>(read.size());
}

bool LogbookManager::exportCSVToFile(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const std::string text = exportCSV();
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    return static_cast<bool>(out);
}

bool LogbookManager::importCSVFromFile(const std::string& path, bool mergeIn) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    importCSV(text, mergeIn);
    return true;
}

void LogbookManager::showFailure(const std::string& text) {
    host->log("logbook: " + text);
    host->setMessage(this, convertUtf8ToWString("Logbook: " + text), kWarningMessage, kMessageMs);
}

bool LogbookManager::save() {
    const std::string path = host->getPath(kLogbookFile);
    std::error_code missing;
    if (damagedOnDisk && !std::filesystem::exists(path, missing)) damagedOnDisk = false;  // nothing left to keep
    if (damagedOnDisk) {
        std::string failure;
        if (keepAside(path, failure).empty()) {
            showFailure("the damaged logbook file could not be kept (" + failure + "); not saved");
            return false;
        }
        damagedOnDisk = false;
    }
    if (!replaceFileAtomically(path, exportCSV())) {
        showFailure("could not save " + path);
        return false;
    }
    return true;
}

void LogbookManager::recalculateTotalTime(Entry& entry) {
    int h, m, s;
    logbook::parseTime(entry[DEPARTURE_TIME], h, m, s);
    const long long departure = secondsOf(h, m, s) % 86400;
    logbook::parseTime(entry[ARRIVAL_TIME], h, m, s);
    const long long arrival = secondsOf(h, m, s) % 86400;
    long long flight = arrival - departure;
    if (flight < 0) flight += 86400;
    entry[TOTAL_TIME] = timeStringOfSeconds(flight);
    entry[TOTAL_DECIMAL] = roundToString<char>(static_cast<double>(flight) / 3600.0, 1);
}

bool LogbookManager::merge(const std::string& upperKey, const std::string& lowerKey) {
    const auto upper = entries.find(upperKey);
    const auto lower = entries.find(lowerKey);
    if (upper == entries.end() || lower == entries.end() || upper == lower) return false;
    for (int i = 0; i < kColumns; ++i)
        if (mergeOps[i] == 0 && upper->second[i] != lower->second[i]) return false;
    // The merged entry must not keep a dangling reference of the logging.
    if (current && (*current == upperKey || *current == lowerKey)) stopLogging(true);
    Entry merged = upper->second;
    for (int i = 0; i < kColumns; ++i) {
        if (mergeOps[i] == 2) merged[i] = lower->second[i];
        if (mergeOps[i] == 3) merged[i] = combine(types[i], upper->second[i], lower->second[i]);
    }
    entries.erase(upperKey);
    entries.erase(lowerKey);
    recalculateTotalTime(merged);
    entries[getKeyFromEntry(merged)] = merged;
    return true;
}

bool LogbookManager::removeEntry(const std::string& key) {
    if (!entries.count(key)) return false;
    if (current && *current == key) stopLogging(true);
    return entries.erase(key) > 0;
}

void LogbookManager::removeAllEntries() {
    stopLogging(true);
    entries.clear();
}

bool LogbookManager::setField(std::string& key, int column, const std::string& value) {
    const auto it = entries.find(key);
    if (it == entries.end() || column < 0 || column >= kColumns) return false;
    Entry changed = it->second;
    changed[column] = value;
    const bool rekey = column == DATE || column == DEPARTURE_TIME || column == ARRIVAL_TIME || column == LANDINGS;
    if (!rekey) {
        it->second = changed;
        return true;
    }
    recalculateTotalTime(changed);
    const std::string newKey = getKeyFromEntry(changed);
    if (newKey != key && entries.count(newKey)) return false;
    entries.erase(it);
    entries[newKey] = changed;
    // The logging follows its entry to the new key.
    if (current && *current == key) current = newKey;
    key = newKey;
    return true;
}

void LogbookManager::update() {
    if (logMode != AUTO) return;
    const LoggingFix fix = host->loggingFix();
    if (!fix.usable || !fix.groundSpeedKnots) return;
    const std::optional<LogbookAirport> airport = host->closestAirport();
    if (!airport || !fix.altitudeMetres || !airport->elevationFeet) return;
    const double heightFeet = *fix.altitudeMetres / 0.3048 - *airport->elevationFeet;
    // Halves away from zero.
    const long height = std::lround(heightFeet);
    if (height == -1) return;
    const double speed = *fix.groundSpeedKnots;
    if (current) {
        if (speed < stopSpeed && height < stopHeight) stopLogging(true, &*airport);
    } else if (speed > startSpeed && height > startHeight) {
        startLogging(true, &*airport);
    }
}

void LogbookManager::startLogging(bool notify, const LogbookAirport* airport) {
    const UtcStamp now = host->utcNow();
    Entry entry;
    auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    entry[DATE] = std::to_string(now.year) + "-" + two(now.month) + "-" + two(now.day);
    host->currentAircraft(entry[MODEL], entry[REGISTRATION]);
    // A departure second already in the logbook moves on by a second (the date stays).
    long long second = secondsOf(now.hour, now.minute, now.second);
    for (int tries = 0; tries < 86400; ++tries) {
        entry[DEPARTURE_TIME] = timeStringOfSeconds(second % 86400);
        if (!entries.count(getKeyFromEntry(entry))) break;
        ++second;
    }
    std::optional<LogbookAirport> closest;
    if (!airport) {
        closest = host->closestAirport();
        if (closest) airport = &*closest;
    }
    entry[DEPARTURE_PLACE] = logbook::getAirportEntry(airport);
    const std::string key = getKeyFromEntry(entry);
    entries[key] = entry;
    current = key;
    if (notify) host->setMessage(this, L"Logbook: Logging started", kGreyMessage, kMessageMs);
}

void LogbookManager::stopLogging(bool notify, const LogbookAirport* airport) {
    if (!current) return;
    const UtcStamp now = host->utcNow();
    std::optional<LogbookAirport> closest;
    if (!airport) {
        closest = host->closestAirport();
        if (closest) airport = &*closest;
    }
    const auto it = entries.find(*current);
    current.reset();
    if (it != entries.end()) {
        Entry& entry = it->second;
        entry[ARRIVAL_PLACE] = logbook::getAirportEntry(airport);
        entry[ARRIVAL_TIME] = logbook::createTimeString(now.hour, now.minute, now.second);
        recalculateTotalTime(entry);
        entry[LANDINGS] = "1";
    }
    save();
    if (notify) host->setMessage(this, L"Logbook: Logging stopped", kGreyMessage, kMessageMs);
}

void LogbookManager::reloadCfgSettings() {
    logMode = readNumber<int>(readIniValue(*cfg, "", "logMode", "0"));
    startSpeed = readNumber<double>(readIniValue(*cfg, "AutoLog", "startSpeed", "30.0"));
    stopSpeed = readNumber<double>(readIniValue(*cfg, "AutoLog", "stopSpeed", "18.0"));
    startHeight = readNumber<int>(readIniValue(*cfg, "AutoLog", "startAltitudeAGL", "150"));
    stopHeight = readNumber<int>(readIniValue(*cfg, "AutoLog", "stopAltitudeAGL", "125"));
}

void LogbookManager::setLogMode(int mode) {
    if (mode == logMode) return;
    logMode = mode;
    cfg->set("", "logMode", std::to_string(mode));
    saveCfg();
}

bool LogbookManager::saveCfg() {
    const std::string path = host->getPath(kConfigFile);
    if (cfg->save(path)) return true;
    showFailure("could not save " + path);
    return false;
}

void LogbookManager::restoreDefaultConfig() {
    cfg = std::make_unique<IniFile>();
    reloadCfgSettings();
    saveCfg();
}

void LogbookManager::showLogbook() {
    if (!host->getAppContext() || !host->getAppContext()->getIrrlichtDevice()) return;
    auto* window = new LogbookElement(*host, *this);
    bringToFrontRecursive(window);
    window->grab();  // kept until the loop has seen it close
    // The window's own loop, as every modal screen's; a screen change closes it
    // (the pilot opens it again in the new size).
    DialogLoopPass pass;
    pass.onHousekeeping = [window](int result) {
        if (result == kDialogScreenChanged || result == kDialogScreenPending) window->close();
    };
    while (!window->isClosed()) {
        if (runDialogLoopPass(*host, pass) == kDialogDeviceStopped) window->close();
    }
    window->drop();
}
