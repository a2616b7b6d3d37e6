// The replay's factory: the logs its form offers, the settings it reads and
// the replays it makes.
#include "LogFileTestSupport.h"

#include <algorithm>
#include <filesystem>

#include <sys/stat.h>

#include "gui/widgets/UnicodeCfgParser.h"
#include "sensors/links/LinkSensorSettings.h"
#include "sensors/links/LogFileSensor.h"
#include "sensors/links/LogFileSensorFactory.h"
#include "util/utf8.h"

namespace {

class LogFileSensorFactoryTest : public LogFileTest {
protected:
    std::unique_ptr<LogFileSensorFactory> makeFactory() {
        return std::make_unique<LogFileSensorFactory>(&manager, environment());
    }
    // The choices of the form's first row, as the form splits them.
    static std::vector<std::string> offered(const std::wstring& descriptor) {
        UnicodeCfgParser parser(4);
        parser.parse(descriptor);
        std::vector<std::string> names;
        const std::string field = convertWStringToUtf8String(parser.getResult().at(0).at(2));
        for (size_t start = 0;;) {
            const size_t cut = field.find(';', start);
            names.push_back(field.substr(start, cut - start));
            if (cut == std::string::npos) return names;
            start = cut + 1;
        }
    }
    std::string folder() { return host.home.path("Logs/"); }
};

}  // namespace

TEST(LogFileNames, ALogIsAFileEndingInDatInAnyLetterCase) {
    const struct {
        const char* name;
        bool folder;
        bool log;
    } cases[] = {
        {"flight.dat", false, true}, {"flight.DAT", false, true}, {"Flight.Dat", false, true},
        {".dat", false, true},        {"flight.dat.bak", false, false}, {"old.dat", true, false},
        {"dat", false, false},        {"flight.txt", false, false},     {"flightdat", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) EXPECT_EQ(isLogFile(c.name, c.folder), c.log) << c.name;
}

TEST_F(LogFileSensorFactoryTest, TheFormOffersTheFolderLogsWholeInAStableOrder) {
    for (const char* file : {"flight.DAT", "flight.dat", "Flight.Dat", "flight.dat.bak", "a,b.dat", "back\\slash.dat",
                             "semi;colon.dat", "notes.txt"})
        host.home.write(std::string("Logs/") + file, "x");
    std::filesystem::create_directories(folder() + "old.dat");
    auto factory = makeFactory();
    EXPECT_EQ(factory->getName(), "LogFile");
    EXPECT_EQ(LogFileSensorFactory::name, logFileSensorName);
    const std::wstring wideFolder = convertUtf8ToWString(folder());
    EXPECT_EQ(factory->getDescriptor(),
              L"fileName,Choose LogFile: ,Flight.Dat\\;a\\,b.dat\\;back\\\\slash.dat\\;flight.DAT\\;flight.dat,ONE_OF;"
              L"level,Warning level indication: ,WRONG\\;MAYBE_WRONG\\;GOOD,ONE_OF;folder,Folder: ," +
                  wideFolder + L",NOT_EDITABLE;");
    EXPECT_EQ(offered(factory->getDescriptor()),
              (std::vector<std::string>{"Flight.Dat", "a,b.dat", "back\\slash.dat", "flight.DAT", "flight.dat"}));
    // A ";" would cut the name into two choices: it is left out, and the log says so.
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_EQ(logLines[0], "LogFile: " + folder() + "semi;colon.dat is not offered for replay: its name holds a \";\".");

    // A log recorded later is offered after the next screen change.
    host.home.write("Logs/later.dat", "x");
    EXPECT_EQ(offered(factory->getDescriptor()).size(), 5u);
    factory->OnScreenChanged();
    EXPECT_EQ(offered(factory->getDescriptor()).back(), "later.dat");

    // No log: the one empty choice, which no Ok can turn into a replay.
    std::filesystem::remove_all(folder());
    EXPECT_EQ(offered(makeFactory()->getDescriptor()), (std::vector<std::string>{""}));
}

// A pipe or a socket named like a log would hold the replay in its first
// read: it is not offered, and the log names it.
TEST_F(LogFileSensorFactoryTest, OnlyRegularFilesAreOfferedAsLogs) {
    host.home.write("Logs/flight.dat", "x");
    ASSERT_EQ(::mkfifo((folder() + "pipe.dat").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", folder() + "zero.dat");
    std::filesystem::create_symlink(folder() + "flight.dat", folder() + "link.dat");
    auto factory = makeFactory();
    EXPECT_EQ(offered(factory->getDescriptor()), (std::vector<std::string>{"flight.dat", "link.dat"}));
    std::vector<std::string> said = logLines;
    std::sort(said.begin(), said.end());
    EXPECT_EQ(said, (std::vector<std::string>{
                        "LogFile: " + folder() + "pipe.dat is not offered for replay: it is no regular file.",
                        "LogFile: " + folder() + "zero.dat is not offered for replay: it is no regular file."}));
}

TEST_F(LogFileSensorFactoryTest, ReadsTheFileAndTheWarningLevel) {
    auto factory = makeFactory();
    const struct {
        const char* level;
        ISensor::WarningLevel read;
    } levels[] = {{"GOOD", ISensor::GOOD},          {"MAYBE_WRONG", ISensor::MAYBE_WRONG}, {"WRONG", ISensor::WRONG},
                  {"maybe_wrong", ISensor::WRONG}, {"good", ISensor::WRONG},               {"", ISensor::WRONG}};
    for (const auto& c : levels) {
        IniFile config;
        config.set("S1", "fileName", "flight.dat");
        config.set("S1", "level", c.level);
        factory->loadSetupFromIni(&config, "S1");
        EXPECT_EQ(factory->getLevel(), c.read) << c.level;
        EXPECT_EQ(factory->getPath(), folder() + "flight.dat");
    }
    IniFile missing;
    missing.set("S1", "fileName", "flight.dat");
    factory->loadSetupFromIni(&missing, "S1");
    EXPECT_EQ(factory->getLevel(), ISensor::WRONG);

    // The replay made from it: the file, the level; a missing file is said on standard output.
    LogFileWriter().attitude(10, 0).index().save(folder() + "there.dat");
    IniFile config;
    config.set("S1", "fileName", "there.dat");
    config.set("S1", "level", "GOOD");
    testing::internal::CaptureStdout();
    factory->loadSetupFromIni(&config, "S1");
    std::unique_ptr<ISensor> replay(factory->Create());
    testing::internal::GetCapturedStdout();
    auto* sensor = dynamic_cast<LogFileSensor*>(replay.get());
    ASSERT_NE(sensor, nullptr);
    EXPECT_EQ(sensor->getName(), "LogFile: " + folder() + "there.dat");
    EXPECT_TRUE(sensor->getFault().empty()) << sensor->getFault();
    EXPECT_EQ(sensor->getWarning(ISensorData::ATTITUDE), ISensor::GOOD);

    config.set("S1", "fileName", "gone.dat");
    testing::internal::CaptureStdout();
    factory->loadSetupFromIni(&config, "S1");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: File " + folder() + "gone.dat does not exist.\n");
}

TEST_F(LogFileSensorFactoryTest, ANameLeadingOutOfTheFolderOrNoneOpensNothing) {
    host.home.write("outside.dat", std::string(LogFileWriter().attitude(1, 0).index().bytes));
    auto factory = makeFactory();
    const struct {
        const char* fileName;
        const char* fault;
    } cases[] = {
        {"../outside.dat", "its name leads out of the log folder"},
        {"sub/flight.dat", "its name leads out of the log folder"},
        {"..", "its name leads out of the log folder"},
        {".", "its name leads out of the log folder"},
        {"", "no log file was chosen"},
    };
    for (const auto& c : cases) {
        IniFile config;
        config.set("S1", "fileName", c.fileName);
        testing::internal::CaptureStdout();
        factory->loadSetupFromIni(&config, "S1");
        std::unique_ptr<ISensor> replay(factory->Create());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.fileName;
        auto* sensor = dynamic_cast<LogFileSensor*>(replay.get());
        ASSERT_NE(sensor, nullptr);
        EXPECT_EQ(sensor->getFault(), c.fault) << c.fileName;
        EXPECT_FALSE(sensor->isDataTypeSupported(ISensorData::ATTITUDE)) << c.fileName;
    }
    EXPECT_EQ(TempDir::read(host.home.path("outside.dat")), LogFileWriter().attitude(1, 0).index().bytes);
}

TEST_F(LogFileSensorFactoryTest, TheFormNeedsOkAndAChosenFile) {
    host.home.write("Logs/flight.dat", "x");
    auto factory = makeFactory();
    IniFile config;
    struct {
        bool ok;
        const char* chosen;
        bool result;
    } cases[] = {{true, "flight.dat", true}, {true, "", false}, {false, "flight.dat", false}};
    for (const auto& c : cases) {
        host.form = [&](IniFile* file, const std::string& section) {
            file->set(section, "fileName", c.chosen);
            return c.ok;
        };
        EXPECT_EQ(factory->setup(&config, "S3"), c.result) << c.chosen << c.ok;
        EXPECT_EQ(host.forms.back(), factory->getDescriptor());
        // The form has its manual page, and the sensors rest while it is open.
        ASSERT_EQ(host.loops.size(), host.forms.size());
        EXPECT_EQ(host.loops.back().helpPage, "Forwarding.hti");
        EXPECT_FALSE(host.loops.back().pollSensors);
    }
    EXPECT_FALSE(factory->setup(nullptr, "S3"));
    EXPECT_EQ(factory->getSupportedDataTypes().size(), 23u);
    for (int t = 0; t < ISensorData::TYPE_COUNT; ++t)
        EXPECT_TRUE(factory->isDataTypeSupported(static_cast<ISensorData::Type>(t)));
    EXPECT_FALSE(factory->isDataTypeSupported(static_cast<ISensorData::Type>(23)));
}
