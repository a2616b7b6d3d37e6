// The recorder's factory: the name the pilot gives, the question before an
// existing log is overwritten, the snapshot of the default sensors and a log
// that cannot be created.
#include "LogFileTestSupport.h"

#include <filesystem>

#include "sensors/Heading_Data.h"
#include "sensors/links/LogFileForwarder.h"
#include "sensors/links/LogFileForwarderFactory.h"
#include "sensors/manager/ISensorFactory.h"

namespace {

// Makes the fake sources of a loaded sensor set-up.
class FakeRecordSensorFactory : public ISensorFactory {
public:
    void loadSetupFromIni(IniFile*, std::string) override {}
    bool setup(IniFile*, std::string) override { return false; }
    ISensor* Create() override {
        made.push_back(new FakeRecordSensor("made"));
        return made.back();
    }
    std::string getName() override { return "fake"; }
    std::vector<ISensorData::Type> getSupportedDataTypes() override { return {}; }
    bool isDataTypeSupported(ISensorData::Type) override { return true; }
    std::vector<FakeRecordSensor*> made;  // owned by the manager
};

class LogFileForwarderFactoryTest : public LogFileTest {
protected:
    LogFileForwarderFactoryTest() : factory(&manager, environment()) {}
    LogFileForwarderFactory factory;
};

}  // namespace

TEST(LogFileName, KeepsLettersDigitsDashAndUnderscoreOnly) {
    const struct {
        const wchar_t* typed;
        const char* stored;
    } cases[] = {
        {L"My Flight 1", "My_Flight_1"},
        {L"ok-_09AZaz", "ok-_09AZaz"},
        {L"", ""},
        {L"\u00e4", "__"},  // a letter of two UTF-8 bytes
        {L"Flug \u00fcber B\u00e4ume", "Flug___ber_B__ume"},
        {L"\u20ac5", "___5"},  // three bytes
        {L"../x/y.z", "___x_y_z"},
        {L"a\tb\\c;d,e", "a_b_c_d_e"},
    };
    for (const auto& c : cases) EXPECT_EQ(cleanLogName(c.typed), c.stored) << c.stored;
}

TEST_F(LogFileForwarderFactoryTest, RecordsTheDefaultSourcesIntoTheNamedLog) {
    auto* sources = new FakeRecordSensorFactory;
    manager.addSensorFactory(sources);
    IniFile config;
    config.setFromString("SensorCount = 2\nD2 = 1\nD4 = 1\n[S1]\nFactoryIndex = 0\n");
    manager.loadSensorSettingsFromIni(&config, false);
    ASSERT_EQ(sources->made.size(), 1u);
    FakeRecordSensor& source = *sources->made[0];

    names.push_back(std::wstring(L"My Flight 1"));
    EXPECT_EQ(factory.getName(), "LogFile");
    ASSERT_TRUE(factory.setup());
    ASSERT_EQ(dialogs.size(), 1u);
    const std::string folder = host.home.path("Logs/");
    EXPECT_EQ(dialogs[0].text, L"Please enter the new logfile name (characters: 0-9,A-Z,a-z,-,_):\n(Folder: " +
                                   std::wstring(folder.begin(), folder.end()) + L")");
    EXPECT_EQ(dialogs[0].preset, L"Logfile");
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(factory.getPath(), folder + "My_Flight_1.dat");

    source.renew<Heading_Data>(ISensorData::HEADING).value = 90;
    source.renew(ISensorData::POSITION);
    source.renew(ISensorData::ALTITUDE);  // its default is the null sensor
    std::unique_ptr<ISensorForwarder> recorder(factory.Create());
    ASSERT_NE(recorder, nullptr);
    const std::vector<FileRecord> records = recordsOf(TempDir::read(folder + "My_Flight_1.dat"));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].type, ISensorData::HEADING);
    EXPECT_EQ(records[1].type, ISensorData::POSITION);
    recorder.reset();
    manager.unload();
}

TEST_F(LogFileForwarderFactoryTest, CancelAndAnEmptyName) {
    names.push_back(std::nullopt);
    EXPECT_FALSE(factory.setup());
    EXPECT_EQ(dialogs.size(), 1u);

    names.push_back(std::wstring());
    ASSERT_TRUE(factory.setup());
    EXPECT_EQ(factory.getPath(), logPath(".dat"));
}

TEST_F(LogFileForwarderFactoryTest, AnExistingLogIsOverwrittenOnlyWhenThePilotAgrees) {
    host.home.write("Logs/flight.dat", "old");
    // "No" asks for the name again, with what was typed; the pilot keeps it and agrees.
    names = {std::wstring(L"flight"), std::wstring(L"flight")};
    answers = {false, true};
    ASSERT_TRUE(factory.setup());
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1].preset, L"flight");
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0], L"The log file flight.dat exists already.\nDo you want to overwrite it?");
    EXPECT_EQ(factory.getPath(), logPath("flight.dat"));
    EXPECT_EQ(TempDir::read(logPath("flight.dat")), "old");  // nothing is touched before Create

    // Or takes another name, which is not asked about; or cancels at the second name.
    dialogs.clear();
    questions.clear();
    names = {std::wstring(L"flight"), std::wstring(L"second")};
    answers = {false};
    ASSERT_TRUE(factory.setup());
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(factory.getPath(), logPath("second.dat"));
    names = {std::wstring(L"flight"), std::nullopt};
    answers = {false};
    EXPECT_FALSE(factory.setup());
    EXPECT_EQ(TempDir::read(logPath("flight.dat")), "old");
}

TEST_F(LogFileForwarderFactoryTest, ALogThatCannotBeCreatedGivesARedMessageAndNoRecorder) {
    std::filesystem::remove_all(host.home.path("Logs"));
    names.push_back(std::wstring(L"flight"));
    ASSERT_TRUE(factory.setup());
    EXPECT_EQ(factory.Create(), nullptr);
    ASSERT_EQ(posts.size(), 1u);
    const std::string path = logPath("flight.dat");
    EXPECT_EQ(posts[0].text, L"The log file " + std::wstring(path.begin(), path.end()) +
                                 L" cannot be created (No such file or directory): nothing is recorded.");
    EXPECT_EQ(posts[0].colour, 3);
    EXPECT_GT(posts[0].durationMs, 0);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find(path), std::string::npos);
}
