#include "util/FileBackup.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

#include <sys/time.h>

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace {

// Signals arriving every few microseconds for as long as it lives, with a
// handler that does not restart what they interrupt: the kernel's copy then
// stops short as it would when a timer or a child process signals at the
// wrong moment.
class SignalStorm {
public:
    explicit SignalStorm(long everyMicroseconds) {
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        sigaction(SIGALRM, &action, &before);
        itimerval timer{};
        timer.it_interval.tv_usec = everyMicroseconds;
        timer.it_value.tv_usec = everyMicroseconds;
        setitimer(ITIMER_REAL, &timer, nullptr);
    }
    ~SignalStorm() {
        const itimerval off{};
        setitimer(ITIMER_REAL, &off, nullptr);
        sigaction(SIGALRM, &before, nullptr);
    }
    SignalStorm(const SignalStorm&) = delete;
    SignalStorm& operator=(const SignalStorm&) = delete;

private:
    struct sigaction before;
};

// A file of some kilobytes, different from one round to the next.
std::string contentOfRound(int round) {
    std::string bytes(4000, ' ');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + (i * 7 + static_cast<size_t>(round)) % 26);
    return bytes;
}

TEST(FileBackup, AnOlderCopyMovesToTheFirstFreeNumberAndTheNewOneTakesTheName) {
    TempDir dir;
    const std::string file = dir.write("settings.ini", "third");
    dir.write("settings.ini.bak", "second");
    dir.write("settings.ini.bak.1", "first");
    EXPECT_EQ(backUpFile(file), "");
    EXPECT_EQ(TempDir::read(file + ".bak"), "third");
    EXPECT_EQ(TempDir::read(file + ".bak.1"), "first");
    EXPECT_EQ(TempDir::read(file + ".bak.2"), "second");
    EXPECT_FALSE(std::filesystem::exists(file + ".bak.3"));
}

TEST(FileBackup, AFileThatIsNotThereIsSaidAndLeavesNoCopy) {
    TempDir dir;
    EXPECT_NE(backUpFile(dir.path("missing.ini")), "");
    EXPECT_FALSE(std::filesystem::exists(dir.path("missing.ini.bak")));
}

// Signals during the copy: every backup is made whole, none fails, and no
// empty copy is left under any name.
TEST(FileBackup, SignalsDuringTheCopyNeitherFailTheBackupNorLeaveAnEmptyCopy) {
    TempDir dir;
    const std::string file = dir.path("flight.dat");
    constexpr int kRounds = 2000;
    int failed = 0, wrong = 0;
    {
        const SignalStorm storm(20);
        for (int round = 0; round < kRounds; ++round) {
            const std::string bytes = contentOfRound(round);
            dir.write("flight.dat", bytes);
            std::filesystem::remove(file + ".bak");
            if (!backUpFile(file).empty()) ++failed;
            else if (TempDir::read(file + ".bak") != bytes) ++wrong;
        }
    }
    EXPECT_EQ(failed, 0) << "of " << kRounds << " backups";
    EXPECT_EQ(wrong, 0) << "of " << kRounds << " backups";
    int copies = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        ++copies;
        EXPECT_GT(std::filesystem::file_size(entry.path()), 0u) << entry.path();
    }
    EXPECT_EQ(copies, 2) << "the file and its one copy";
}

}  // namespace
