#include "core/Logger.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override { dir.write("Logs/.keep", ""); }
    std::string folder() const { return dir.path("Logs"); }
    std::string file() const { return TempDir::read(dir.path("Logs/log.txt")); }
    TempDir dir;
};

}  // namespace

TEST_F(LoggerTest, StartsTheFileWithTheFolderAndEchoesItOnItsOwnLine) {
    testing::internal::CaptureStdout();
    {
        Logger log(folder());
        EXPECT_EQ(logger, &log);
        EXPECT_EQ(file(), folder() + "/\n");
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), folder() + "/\n");
    EXPECT_EQ(logger, nullptr) << "a deleted logger must not stay reachable";
}

TEST_F(LoggerTest, EachStartKeepsThePreviousRunsFileAsOneGeneration) {
    testing::internal::CaptureStdout();
    const std::string previous = dir.path("Logs/log.txt.1");
    for (const char* run : {"first run", "second run", "third run"}) {
        Logger log(folder());
        log.log(run, Logger::kToFile, 0);
        if (std::string(run) == "first run") {
            EXPECT_FALSE(std::filesystem::exists(previous)) << "no earlier run: nothing to keep";
        }
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(file(), folder() + "/\nthird run\n");
    EXPECT_EQ(TempDir::read(previous), folder() + "/\nsecond run\n") << "the run before, as it was written";
    EXPECT_FALSE(std::filesystem::exists(dir.path("Logs/log.txt.2")));
    EXPECT_FALSE(std::filesystem::exists(dir.path("Logs/log.txt.1.1")));
}

// A log read after a bad flight needs one message a line: the texts callers
// pass without a line end get one, those that end with one keep it single.
TEST_F(LoggerTest, FileAndConsoleGetOneLinePerMessage) {
    testing::internal::CaptureStdout();
    {
        Logger log(folder() + "/");  // an ending "/" is kept single
        log.log("cpp: Create Managers", Logger::kToBoth, 0);
        log.log(std::string("b\n"), Logger::kToBoth, 0);
        log.log(-12, Logger::kToFile, 0);
        log.log("console only", Logger::kToConsole, 0);
        log.log(2.5, Logger::kToFile, 0);
        log.log(std::string("two\nlines"), Logger::kToFile, 0);
        log.log("", Logger::kToBoth, 0);  // no empty line
        log.log("last", Logger::kToFile, 0);
    }
    EXPECT_EQ(file(), folder() + "/\ncpp: Create Managers\nb\n-12\n2.5\ntwo\nlines\nlast\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), folder() + "/\ncpp: Create Managers\nb\nconsole only\n");
}

TEST_F(LoggerTest, NullTextIsSkippedAndLaterTextsStillReachTheFile) {
    testing::internal::CaptureStdout();
    {
        Logger log(folder());
        const char* nothing = nullptr;
        log.log(nothing, Logger::kToBoth, 0);
        log.log("after", Logger::kToBoth, 0);
    }
    EXPECT_EQ(file(), folder() + "/\nafter\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), folder() + "/\nafter\n");
}

TEST_F(LoggerTest, MissingFolderDropsFileWritesButKeepsTheConsole) {
    testing::internal::CaptureStdout();
    {
        Logger log(dir.path("missing"));
        log.log("still here", Logger::kToBoth, 0);
        log.log("ignored index", Logger::kToBoth, 7);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              dir.path("missing") + "/\nstill here\nignored index\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path("missing/log.txt")));
}

TEST(LogStringConsole, EndsEveryMessageWithOneLineEnd) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {{"", ""}, {"x", "x\n"}, {"x\n", "x\n"}, {"two\nlines", "two\nlines\n"}};
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        logStringConsole(c.text);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.shown) << c.text;
    }
}

TEST(WriteLog, WithoutALoggerDoesNothing) {
    ASSERT_EQ(logger, nullptr);
    testing::internal::CaptureStdout();
    writeLog(std::string("nobody listens"), Logger::kToBoth, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(LoggerTest, WriteLogGoesThroughTheGlobalLogger) {
    testing::internal::CaptureStdout();
    {
        Logger log(folder());
        writeLog(std::string("via global"), Logger::kToFile, 0);
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(file(), folder() + "/\nvia global\n");
}

TEST_F(LoggerTest, CallsFromManyThreadsNeverInterleave) {
    constexpr int kThreads = 4;
    constexpr int kLines = 300;
    {
        Logger log(folder());
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&log, t] {
                const std::string line = "thread " + std::to_string(t) + " " + std::string(40, char('a' + t)) + "\n";
                for (int i = 0; i < kLines; ++i) log.log(line, Logger::kToFile, 0);
            });
        }
        for (std::thread& th : threads) th.join();
    }
    std::string text = file();
    text.erase(0, folder().size() + 2);
    int count[kThreads] = {};
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(start, end - start);
        bool known = false;
        for (int t = 0; t < kThreads; ++t) {
            if (line == "thread " + std::to_string(t) + " " + std::string(40, char('a' + t))) {
                ++count[t];
                known = true;
            }
        }
        ASSERT_TRUE(known) << "mixed line: " << line;
        start = end + 1;
    }
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(count[t], kLines);
}

TEST_F(LoggerTest, AdditionalLogFileGetsItsOwnIndexAndFixedNumbers) {
    const std::string extra = dir.path("extra.txt");
    {
        Logger log(folder());
        const unsigned int index = log.createAdditionalLogFile(extra);
        EXPECT_EQ(index, 1u);
        log.log(1.5, Logger::kToFile, index);
        log.log("main", Logger::kToFile, 0);
    }
    EXPECT_EQ(TempDir::read(extra), "1.500000\n");
    EXPECT_EQ(file(), folder() + "/\nmain\n");
}
