// The logbook store on real files: the CSV text byte for byte and read back
// by Python's csv module, imports of hand-made and csv-spectrum texts (a last
// record without a line feed, damaged records), merging, the time columns,
// re-keying, saves that fail loudly, a damaged file kept aside, and a save
// killed midway that leaves the old or the new file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "aircraft/LogbookManager.h"
#include "support/CommandOutput.h"
#include "support/KilledChild.h"
#include "support/LogbookFakeHost.h"
#include "support/TempDir.h"
#include "util/utf8.h"

namespace fs = std::filesystem;
using Entry = LogbookManager::Entry;

namespace {

const std::string kSpectrum = std::string(QUARVEN_SOURCE_DIR) + "/tests/aircraft/data/csv-spectrum/";
const std::string kHeader =
    "\"Date\",\"Aircraft Model\",\"Registration\",\"Departure Place\",\"Departure Time\n(UTC)\",\"Arrival "
    "Place\",\"Arrival Time\n(UTC)\",\"Total Time\",\"Total Time\n(decimal)\",\"#Landings\",\"Remarks\"\r\n";

Entry entry(const std::string& date, const std::string& departure, const std::string& arrival = "",
            const std::string& landings = "1", const std::string& remarks = "", const std::string& reg = "D-EABC") {
    Entry e;
    e[0] = date;
    e[1] = "C172";
    e[2] = reg;
    e[3] = "LOWI\nInnsbruck";
    e[4] = departure;
    e[5] = "LOWI\nInnsbruck";
    e[6] = arrival;
    e[9] = landings;
    e[10] = remarks;
    LogbookManager::recalculateTotalTime(e);
    return e;
}

// Rows of Python's csv reader over a file, fields split by 0x1f and rows ended by 0x1e.
std::vector<std::vector<std::string>> pythonRows(const std::string& file) {
    const std::string out = commandOutput(
        "python3 -c 'import csv,sys\nwith open(sys.argv[1], newline=\"\", encoding=\"utf-8\") as f:\n"
        " for r in csv.reader(f, strict=True): sys.stdout.write(\"\\x1f\".join(r) + \"\\x1e\")' '" + file + "'");
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row(1);
    for (char c : out) {
        if (c == '\x1e') {
            rows.push_back(row);
            row.assign(1, std::string());
        } else if (c == '\x1f') {
            row.emplace_back();
        } else {
            row.back() += c;
        }
    }
    return rows;
}

class LogbookStore : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(home.path("data")); }
    std::unique_ptr<LogbookManager> open() {
        auto fake = std::make_unique<LogbookFakeHost>(home.path());
        host = fake.get();
        return std::make_unique<LogbookManager>(std::move(fake));
    }
    std::string csvFile() const { return home.path("data/logbook.csv"); }
    void add(LogbookManager& m, const Entry& e) {
        std::string text = kHeader;
        for (int i = 0; i < LogbookManager::kColumns; ++i) {
            if (i) text += ',';
            text += '"';
            for (char c : e[i]) text += c == '"' ? std::string("\"\"") : std::string(1, c);
            text += '"';
        }
        m.importCSV(text + "\r\n", true);
    }
    TempDir home;
    TempDir other;
    LogbookFakeHost* host = nullptr;
};

TEST_F(LogbookStore, ExportIsTheQuotedHeaderAndCrlfRecordsByteForByte) {
    auto m = open();
    EXPECT_EQ(m->exportCSV(), kHeader) << "an empty logbook is the header alone";
    add(*m, entry("2021-05-03", "12:34:56", "13:04:56", "1", "said \"hi\", then\nleft"));
    EXPECT_EQ(m->exportCSV(),
              kHeader +
                  "\"2021-05-03\",\"C172\",\"D-EABC\",\"LOWI\nInnsbruck\",\"12:34:56\",\"LOWI\nInnsbruck\","
                  "\"13:04:56\",\"00:30:00\",\"0.5\",\"1\",\"said \"\"hi\"\", then\nleft\"\r\n");
    // The header alone, imported in replace mode, empties the logbook.
    m->importCSV(kHeader, false);
    EXPECT_TRUE(m->getEntries().empty());
}

TEST_F(LogbookStore, PythonsCsvReaderReadsTheSavedFileFieldForField) {
    auto m = open();
    const std::vector<Entry> written = {
        entry("2021-05-03", "12:34:56", "13:00:00", "1", "comma, \"quote\" and\nline feed"),
        entry("2021-05-04", "08:00:00", "09:30:00", "3", "carriage\r\nreturn; Umlaut \xc3\xa4"),
        entry("2021-05-05", "23:30:00", "00:50:00", "", ""),
    };
    for (const Entry& e : written) add(*m, e);
    ASSERT_TRUE(m->save());
    const auto rows = pythonRows(csvFile());
    ASSERT_EQ(rows.size(), written.size() + 1) << "python3 must read every record";
    for (int c = 0; c < LogbookManager::kColumns; ++c)
        EXPECT_EQ(rows[0][c], convertWStringToUtf8String(LogbookManager::labels[c]));
    for (size_t r = 0; r < written.size(); ++r)
        EXPECT_EQ(rows[r + 1], std::vector<std::string>(written[r].begin(), written[r].end())) << "record " << r;
    // And back: a new manager over the file holds the same entries.
    auto again = open();
    EXPECT_EQ(again->getEntries(), m->getEntries());
}

TEST_F(LogbookStore, ImportsRecordsAsTheyComeAndSkipsOnlyWhatCannotBeAnEntry) {
    struct Case {
        const char* name;
        std::string text;
        size_t entries;
        int skipped;
        std::string remarksOfFirst;
    };
    const std::string r1 = "\"2021-01-01\",\"a\",\"b\",\"p\",\"10:00:00\",\"p\",\"11:00:00\",\"\",\"\",\"1\",\"one\"";
    const std::string r2 = "\"2021-01-01\",\"a\",\"b\",\"p\",\"10:00:00\",\"p\",\"11:00:00\",\"\",\"\",\"1\",\"two\"";
    const std::string r3 = "\"2021-01-02\",\"a\",\"b\",\"p\",\"10:00:00\",\"p\",\"11:00:00\",\"\",\"\",\"1\",\"three\"";
    const std::vector<Case> cases = {
        {"last record without a line feed", kHeader + r1, 1, 0, "one"},
        {"same key twice: the later record wins", kHeader + r1 + "\r\n" + r2 + "\r\n", 1, 0, "two"},
        {"LF only line ends", kHeader + r1 + "\n" + r3 + "\n", 2, 0, "one"},
        {"fewer values: the rest empty", kHeader + "\"2021-01-01\",\"a\"\r\n", 1, 0, ""},
        {"a twelfth value is a damaged record", kHeader + r1 + ",\"x\"\r\n" + r3 + "\r\n", 1, 1, "three"},
        {"a blank line is skipped", kHeader + "\r\n" + r3 + "\r\n", 1, 1, "three"},
        {"an unclosed quote at the end", kHeader + r3 + "\r\n\"2021-01-05\",\"broken", 1, 1, "three"},
    };
    for (const Case& c : cases) {
        auto m = open();
        m->importCSV(c.text, false);
        EXPECT_EQ(m->getEntries().size(), c.entries) << c.name;
        EXPECT_EQ(m->getSkippedRecords(), c.skipped) << c.name;
        if (!m->getEntries().empty()) EXPECT_EQ(m->getEntries().begin()->second[10], c.remarksOfFirst) << c.name;
    }
}

TEST_F(LogbookStore, AnImportWithNothingReadableChangesNothingAndMergeReplacesAllFields) {
    auto m = open();
    add(*m, entry("2021-05-03", "12:34:56", "13:04:56", "1", "kept"));
    const auto before = m->getEntries();
    for (const std::string& text : {std::string(), std::string("garbage without line end"),
                                    kHeader + "\r\n\r\n", kHeader + ",,,,,,,,,,,,,,\r\n"}) {
        m->importCSV(text, false);
        EXPECT_EQ(m->getEntries(), before) << text;
    }
    // A record of the same key in merge mode replaces every field.
    Entry changed = entry("2021-05-03", "12:34:56", "14:00:00", "2", "new", "D-EXYZ");
    add(*m, changed);
    ASSERT_EQ(m->getEntries().size(), 1u);
    EXPECT_EQ(m->getEntries().begin()->second, changed);
}

TEST_F(LogbookStore, CsvSpectrumCasesImportValueForValue) {
    for (const char* name : {"comma_in_quotes", "empty", "empty_crlf", "escaped_quotes", "newlines", "newlines_crlf",
                             "quotes_and_newlines", "simple_crlf", "utf8"}) {
        // The expected rows, column by column in the header's order, from the case's JSON.
        const std::string expected = commandOutput(
            "python3 -c 'import json,sys\nfor r in json.load(open(sys.argv[1], encoding=\"utf-8\")): "
            "sys.stdout.write(\"\\x1f\".join(r.values()) + \"\\x1e\")' '" + kSpectrum + name + ".json'");
        ASSERT_FALSE(expected.empty()) << name;
        auto m = open();
        ASSERT_TRUE(m->importCSVFromFile(kSpectrum + name + ".csv", false)) << name;
        EXPECT_EQ(m->getSkippedRecords(), 0) << name;
        // Rows in key order on both sides (the logbook keeps its entries by key).
        std::vector<std::string> want;
        for (size_t from = 0, end; (end = expected.find('\x1e', from)) != std::string::npos; from = end + 1)
            want.push_back(expected.substr(from, end + 1 - from));
        const size_t columns = std::count(want[0].begin(), want[0].end(), '\x1f') + 1;
        std::vector<std::string> got;
        for (const auto& item : m->getEntries()) {
            std::string row;
            for (size_t i = 0; i < columns; ++i) row += (i ? "\x1f" : "") + item.second[i];
            got.push_back(row + '\x1e');
        }
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << name;
    }
}

TEST_F(LogbookStore, MergeCombinesByColumnAndRefusesDifferentAircraft) {
    struct Case {
        const char* name;
        Entry upper, lower;
        bool ok;
        std::string totalTime, decimal, landings, remarks, arrival;
    };
    const std::vector<Case> cases = {
        {"landings add, the first remark alone", entry("2021-05-03", "10:00:00", "10:20:00", "1", "first"),
         entry("2021-05-03", "10:30:00", "11:00:00", "2", ""), true, "01:00:00", "1.0", "3", "first", "11:00:00"},
        {"remarks on two lines", entry("2021-05-03", "10:00:00", "10:20:00", "1", "a"),
         entry("2021-05-03", "10:30:00", "11:30:00", "-1", "b"), true, "01:30:00", "1.5", "0", "a\nb", "11:30:00"},
        {"other registration", entry("2021-05-03", "10:00:00", "10:20:00"),
         entry("2021-05-03", "10:30:00", "11:00:00", "1", "", "D-EXYZ"), false, "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        auto m = open();
        add(*m, c.upper);
        add(*m, c.lower);
        const std::string up = LogbookManager::getKeyFromEntry(c.upper);
        EXPECT_EQ(m->merge(up, LogbookManager::getKeyFromEntry(c.lower)), c.ok) << c.name;
        if (!c.ok) {
            EXPECT_EQ(m->getEntries().size(), 2u) << c.name;
            continue;
        }
        ASSERT_EQ(m->getEntries().size(), 1u) << c.name;
        const Entry& e = m->getEntries().at(up);
        EXPECT_EQ(e[7], c.totalTime) << c.name;
        EXPECT_EQ(e[8], c.decimal) << c.name;
        EXPECT_EQ(e[9], c.landings) << c.name;
        EXPECT_EQ(e[10], c.remarks) << c.name;
        EXPECT_EQ(e[6], c.arrival) << c.name;
    }
    auto m = open();
    EXPECT_FALSE(m->merge("nope", "neither"));
}

TEST(LogbookTimes, TotalTimeAcrossMidnightAndTheHelpersAtTheirBounds) {
    struct Total {
        const char *departure, *arrival, *total, *decimal;
    };
    for (const Total& t : std::vector<Total>{{"23:30:00", "00:50:00", "01:20:00", "1.3"},
                                             {"12:00:00", "12:00:00", "00:00:00", "0.0"},
                                             {"", "", "00:00:00", "0.0"},
                                             {"10:00:00", "11:30:00", "01:30:00", "1.5"},
                                             {"00:00:01", "00:00:00", "23:59:59", "24.0"},
                                             {"25:00:00", "02:00:00", "01:00:00", "1.0"},
                                             {"1x:00:00", "02:00:00", "02:00:00", "2.0"}}) {
        Entry e;
        e[4] = t.departure;
        e[6] = t.arrival;
        LogbookManager::recalculateTotalTime(e);
        EXPECT_EQ(e[7], t.total) << t.departure << " " << t.arrival;
        EXPECT_EQ(e[8], t.decimal) << t.departure << " " << t.arrival;
    }
    struct Parse {
        const char* text;
        bool ok;
        int h, m, s;
    };
    for (const Parse& p : std::vector<Parse>{{"12:34:56", true, 12, 34, 56},
                                             {"", true, 0, 0, 0},
                                             {"99:99:99", true, 99, 99, 99},
                                             {"12:34", false, 12, 0, 34},
                                             {"12:3x:00", false, -1, -1, -1},
                                             {"123456789:00:00", true, 123456789, 0, 0},
                                             {"1234567890:00:00", false, -1, -1, -1},
                                             {"99999999999999999999:00:00", false, -1, -1, -1}}) {
        int h = -1, m = -1, s = -1;
        EXPECT_EQ(logbook::parseTime(p.text, h, m, s), p.ok) << p.text;
        if (p.h >= 0) EXPECT_EQ(std::vector<int>({h, m, s}), std::vector<int>({p.h, p.m, p.s})) << p.text;
    }
    struct Add {
        const char *a, *b, *sum;
    };
    for (const Add& a : std::vector<Add>{{"23:00:00", "02:30:00", "25:30:00"},
                                         {"abc", "01:00:00", "01:00:00"},
                                         {"01:00:00", "abc", "01:00:00"},
                                         {"abc", "x", "00:00:00"},
                                         {"", "00:00:59", "00:00:59"},
                                         {"999999999:59:59", "999999999:59:59", "1999999999:59:58"}})
        EXPECT_EQ(logbook::addTimeFields(a.a, a.b), a.sum) << a.a << " + " << a.b;
    EXPECT_EQ(logbook::convertTimeToDecimalHours("10:30:00"), "10.5");
    EXPECT_EQ(logbook::convertTimeToDecimalHours("10:30"), "0");
    EXPECT_EQ(logbook::createTimeString(5, 7, 0), "05:07:00");
    EXPECT_EQ(logbook::createTimeString(123, 4, 5), "123:04:05");
}

TEST_F(LogbookStore, RekeyingMovesTheEntryAndRefusesAKeyThatExists) {
    auto m = open();
    add(*m, entry("2021-05-03", "10:00:00", "11:00:00"));
    add(*m, entry("2021-05-03", "12:00:00", "13:00:00"));
    std::string key = "2021-05-0310:00:00";
    ASSERT_TRUE(m->setField(key, 4, "07:05:00"));
    EXPECT_EQ(key, "2021-05-0307:05:00");
    EXPECT_EQ(m->getEntries().at(key)[7], "03:55:00") << "the total follows the new departure";
    std::string second = "2021-05-0312:00:00";
    EXPECT_FALSE(m->setField(second, 4, "07:05:00")) << "another entry's key";
    EXPECT_EQ(m->getEntries().size(), 2u);
    EXPECT_EQ(m->getEntries().at(second)[4], "12:00:00");
    // A remark edit keeps the key.
    ASSERT_TRUE(m->setField(second, 10, "note"));
    EXPECT_EQ(m->getEntries().at("2021-05-0312:00:00")[10], "note");
}

TEST_F(LogbookStore, AFailedSaveIsReportedAndKeepsTheOldFile) {
    auto m = open();
    add(*m, entry("2021-05-03", "10:00:00", "11:00:00"));
    ASSERT_TRUE(m->save());
    const std::string saved = TempDir::read(csvFile());
    // A disk that takes no more bytes (a file size limit holds for root too):
    // the save fails instead of leaving a truncated logbook.
    add(*m, entry("2021-05-04", "10:00:00", "11:00:00"));
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved2 = m->save();
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved2);
    EXPECT_EQ(TempDir::read(csvFile()), saved);
    ASSERT_FALSE(host->messages.empty());
    EXPECT_NE(host->messages.back().find(L"could not save"), std::wstring::npos);
}

TEST_F(LogbookStore, ADamagedFileLoadsItsGoodRecordsAndIsKeptAsideBeforeTheFirstSave) {
    const std::string good = "\"2021-01-02\",\"a\",\"b\",\"p\",\"10:00:00\",\"p\",\"11:00:00\",\"\",\"\",\"1\",\"ok\"";
    const std::string damaged = kHeader + good + "\r\n" + good + ",\"extra\"\r\n\r\n";
    home.write("data/logbook.csv", damaged);
    auto m = open();
    EXPECT_EQ(m->getEntries().size(), 1u);
    EXPECT_EQ(m->getSkippedRecords(), 2);
    EXPECT_EQ(m->takeSkippedAtStart(), 2) << "the window tells it once";
    EXPECT_EQ(m->takeSkippedAtStart(), 0);
    ASSERT_EQ(host->logLines.size(), 2u) << "the bad records in one line, then that the file is kept";
    EXPECT_NE(host->logLines[0].find("records 2, 3"), std::string::npos) << host->logLines[0];
    ASSERT_TRUE(m->save());
    EXPECT_EQ(TempDir::read(csvFile() + ".bak"), damaged);
    EXPECT_EQ(TempDir::read(csvFile()), m->exportCSV());
    // Only the first save keeps it: the next one replaces the now sound file.
    ASSERT_TRUE(m->save());
    EXPECT_FALSE(fs::exists(csvFile() + ".bak.1"));
}

TEST_F(LogbookStore, ASaveKilledAtRandomMomentsLeavesTheOldOrTheNewFile) {
    std::mt19937 random(4711);
    std::string states[2];
    for (int variant = 0; variant < 2; ++variant) {
        TempDir scratch;
        LogbookManager m(std::make_unique<LogbookFakeHost>(scratch.path()));
        std::string text = kHeader;
        for (int i = 0; i < 5000; ++i)
            text += "\"2021-01-01\",\"C172\",\"D-EABC\",\"LOWI\",\"" + logbook::createTimeString(i / 3600, i / 60 % 60, i % 60) +
                    "\",\"LOWI\",\"\",\"\",\"\",\"" + std::to_string(variant) + "\",\"remark " + std::to_string(i) + "\"\r\n";
        m.importCSV(text, false);
        states[variant] = m.exportCSV();
    }
    for (int round = 0; round < 8; ++round) {
        // A random moment within the next saves, once the child has saved both states.
        const long pause = std::uniform_int_distribution<long>(0, 30)(random) * 1000000L;
        const bool killed = killWhileWorking(
            [&](const std::function<void()>& ready) {
                LogbookManager m(std::make_unique<LogbookFakeHost>(home.path()));
                for (unsigned n = 0;; ++n) {
                    m.importCSV(states[n % 2], false);
                    if (!m.save()) _exit(3);
                    if (n == 2) ready();
                }
            },
            pause);
        ASSERT_TRUE(killed) << "round " << round;
        const std::string left = TempDir::read(csvFile());
        EXPECT_TRUE(left == states[0] || left == states[1]) << "round " << round << ": " << left.size() << " bytes";
        EXPECT_EQ(pythonRows(csvFile()).size(), 5001u) << "round " << round;
    }
}

}  // namespace
