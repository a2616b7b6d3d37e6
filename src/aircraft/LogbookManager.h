// The pilot's flight logbook: one entry of eleven text fields per flight,
// kept in key order (date and departure time), stored as "data/logbook.csv",
// exported and imported as CSV text, and written by itself from the ground
// speed and the height above the closest airport (or by hand from the window).
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "aircraft/IAircraftHost.h"

class IniFile;

class LogbookManager {
public:
    static constexpr int kColumns = 11;
    using Entry = std::array<std::string, kColumns>;
    using Entries = std::map<std::string, Entry>;

    enum Mode { AUTO = 0, MANUAL = 1 };

    // Column indices.
    enum Column {
        DATE = 0, MODEL, REGISTRATION, DEPARTURE_PLACE, DEPARTURE_TIME, ARRIVAL_PLACE, ARRIVAL_TIME,
        TOTAL_TIME, TOTAL_DECIMAL, LANDINGS, REMARKS
    };

    static const wchar_t* const labels[kColumns];
    // Field types: 0 single-line text, 1 multi-line text, 2 date, 3 time, 4 integer, 5 decimal.
    static const int types[kColumns];
    // 0 must be equal, 1 keep the upper entry's, 2 take the lower entry's, 3 combine by type.
    static const int mergeOps[kColumns];
    // Whole-value checks of an edited field by type, and what they ask for.
    static const char* const pattern[6];
    static const wchar_t* const dauPattern[6];

    // Reads "data/logbook.csv" and "data/logbookConfig.ini" through the host,
    // which stays the manager's for its life.
    explicit LogbookManager(std::unique_ptr<IAircraftHost> host);
    // Completes a flight still being logged (at the closest airport) and saves it.
    ~LogbookManager();
    LogbookManager(const LogbookManager&) = delete;
    LogbookManager& operator=(const LogbookManager&) = delete;

    // ---- Store ----
    static std::string getKeyFromEntry(const Entry& entry);
    std::string exportCSV() const;
    // Ends a flight being logged first; false as merge keeps the present entries.
    // Records that cannot be entries (more than eleven values, a blank line, a
    // value whose closing quote is missing at the end) are skipped and counted.
    // A text with no readable record changes nothing. The number of records read.
    int importCSV(const std::string& text, bool merge);
    bool exportCSVToFile(const std::string& path) const;
    bool importCSVFromFile(const std::string& path, bool merge);
    // Rewrites "data/logbook.csv" atomically; a failure shows on the message
    // overlay and keeps the old file. A file found damaged at start-up is kept
    // aside before the first save replaces it. True when written.
    bool save();
    bool merge(const std::string& upperKey, const std::string& lowerKey);
    static void recalculateTotalTime(Entry& entry);

    const Entries& getEntries() const { return entries; }
    // Removes one entry (ending its logging first); false when there is none.
    bool removeEntry(const std::string& key);
    void removeAllEntries();
    // Sets a field. A change of Date, Departure Time, Arrival Time or
    // #Landings recomputes the total times and stores the entry under its new
    // key; a key that another entry has is refused (false, nothing changed).
    // The key the entry has afterwards is given back through key.
    bool setField(std::string& key, int column, const std::string& value);
    // Records of the last import that could not be read.
    int getSkippedRecords() const { return skippedRecords; }
    // Records of "data/logbook.csv" skipped at start-up, told once: 0 afterwards.
    int takeSkippedAtStart() { return std::exchange(skippedAtStart, 0); }

    // ---- Logging ----
    // One automatic step; the sensor manager calls it once per frame.
    void update();
    // Null airport: the closest one.
    void startLogging(bool notify, const LogbookAirport* airport = nullptr);
    void stopLogging(bool notify, const LogbookAirport* airport = nullptr);
    bool isLogging() const { return current.has_value(); }
    // The key of the entry being logged; empty when none.
    std::string getCurrentKey() const { return current.value_or(std::string()); }
    int getLogMode() const { return logMode; }
    void setLogMode(int mode);
    IniFile* getCfg() { return cfg.get(); }
    void reloadCfgSettings();
    bool saveCfg();
    void restoreDefaultConfig();
    double getStartSpeed() const { return startSpeed; }
    double getStopSpeed() const { return stopSpeed; }
    int getStartHeight() const { return startHeight; }
    int getStopHeight() const { return stopHeight; }

    // ---- Window ----
    // The logbook window over the screen.
    void showLogbook();
    IAircraftHost& getHost() { return *host; }

private:
    void showFailure(const std::string& text);
    void loadFromFile();

    std::unique_ptr<IAircraftHost> host;
    Entries entries;
    std::optional<std::string> current;  // key of the entry being logged
    std::unique_ptr<IniFile> cfg;
    int logMode = AUTO;
    double startSpeed = 30.0;
    double stopSpeed = 18.0;
    int startHeight = 150;
    int stopHeight = 125;
    int skippedRecords = 0;
    int skippedAtStart = 0;
    bool damagedOnDisk = false;  // the file read at start-up must be kept before it is replaced
};

// The time helpers of the time columns.
namespace logbook {
// "HH:MM:SS", each number at least two digits.
std::string createTimeString(int h, int m, int s);
// Digits and ':' only; true when the text holds exactly two ':' (or is empty).
// Each number keeps at most 9 digits, so no text overflows it.
bool parseTime(const std::string& text, int& h, int& m, int& s);
std::string convertTimeToDecimalHours(const std::string& text);
std::string addTimeFields(const std::string& a, const std::string& b);
// The place text: ident and name on two lines, "-" for no airport.
std::string getAirportEntry(const LogbookAirport* airport);
}  // namespace logbook
