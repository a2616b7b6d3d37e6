#include "core/DesktopOpener.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>

namespace {

// A stand-in for the desktop's opener, first on PATH: it writes how many
// arguments it got and each of them in brackets, one per line.
class FakeOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string script = bin.write(kDesktopOpener,
                                             "#!/bin/sh\n"
                                             "out=\"$(dirname \"$0\")/args.txt\"\n"
                                             "printf '%s\\n' \"$#\" > \"$out.tmp\"\n"
                                             "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> \"$out.tmp\"; done\n"
                                             "mv \"$out.tmp\" \"$out\"\n");
        chmod(script.c_str(), 0755);
        const char* path = std::getenv("PATH");
        oldPath = path ? path : "";
        setenv("PATH", (bin.path() + ":" + oldPath).c_str(), 1);
    }
    void TearDown() override { setenv("PATH", oldPath.c_str(), 1); }

    // Starts the opener and waits for it; the arguments it received.
    std::string openAndWait(const std::string& url) {
        const pid_t pid = launchOpener(url);
        if (pid < 0) return "refused";
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        return TempDir::read(bin.path("args.txt"));
    }

    TempDir bin;
    std::string oldPath;
};

}  // namespace

TEST_F(FakeOpenerTest, TheURLArrivesAsOneArgumentWhateverItHolds) {
    const std::string marker = bin.path("pwned");
    const std::string url = "https://example.com/a?q=\"x\"&b='y' $HOME $(touch " + marker + ") `touch " + marker +
                            "` ; touch " + marker + " | \\ end";
    EXPECT_EQ(openAndWait(url), "1\n[" + url + "]\n");
    EXPECT_FALSE(std::filesystem::exists(marker)) << "no shell ever saw the URL";
    EXPECT_EQ(openAndWait("https://example.com/plain"), "1\n[https://example.com/plain]\n");
}

TEST_F(FakeOpenerTest, ControlCharactersOptionsAndEmptyURLsAreRefused) {
    for (const std::string& url : {std::string("https://a\nb"), std::string("https://a\rb"), std::string("a\tb"),
                                  std::string("x\x7f"), std::string("--help"), std::string("-x"), std::string(),
                                  std::string("a\0b", 3)}) {
        EXPECT_EQ(launchOpener(url), -1) << url;
        EXPECT_FALSE(openURL(url));
    }
    EXPECT_FALSE(std::filesystem::exists(bin.path("args.txt")));
}

TEST(DesktopOpener, AMissingOpenerIsReportedNotFatal) {
    const char* path = std::getenv("PATH");
    const std::string oldPath = path ? path : "";
    TempDir empty;
    setenv("PATH", empty.path().c_str(), 1);
    EXPECT_EQ(launchOpener("https://example.com/"), -1);
    EXPECT_FALSE(openURL("https://example.com/"));
    setenv("PATH", oldPath.c_str(), 1);
}

TEST(DesktopOpener, LocationURLsCarryLatitudeLongitudeAndZoom) {
    const struct {
        double longitude, latitude;
        const char* tail;
    } cases[] = {
        {11.5, 48.123456, "48.1235,11.5/@48.1235,11.5,14z"},
        {151.2093, -33.8688, "-33.8688,151.209/@-33.8688,151.209,14z"},
        {-0.25, 0.0, "0,-0.25/@0,-0.25,14z"},
    };
    for (const auto& c : cases) {
        ChartPosition position;
        position.longitude = c.longitude;
        position.latitude = c.latitude;
        const std::string url = locationURL(position);
        EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
        EXPECT_EQ(url.substr(url.size() - std::string(c.tail).size()), c.tail) << url;
    }
}

TEST(DesktopOpener, FexistsTellsReadableFiles) {
    TempDir d;
    EXPECT_TRUE(fexists(d.write("a", "x").c_str()));
    EXPECT_FALSE(fexists(d.path("b").c_str()));
    EXPECT_FALSE(fexists(nullptr));
}
