#include "core/AppHome.h"

#include "support/EngineFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include <unistd.h>

namespace {

// Runs the body with the working directory set to dir, restoring it afterwards.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::string& dir) {
        char buffer[PATH_MAX];
        if (getcwd(buffer, sizeof(buffer))) previous = buffer;
        ok = chdir(dir.c_str()) == 0;
    }
    ~WorkingDirectory() {
        if (!previous.empty() && chdir(previous.c_str()) != 0) ADD_FAILURE() << "cannot return to " << previous;
    }
    bool ok = false;

private:
    std::string previous;
};

}  // namespace

TEST(AppHome, ProgramPathsResolveAgainstTheWorkingDirectory) {
    TempDir dir;
    WorkingDirectory cwd(dir.path());
    ASSERT_TRUE(cwd.ok);
    // mkdtemp may give a path through a link; compare with what getcwd reports.
    char buffer[PATH_MAX];
    ASSERT_NE(getcwd(buffer, sizeof(buffer)), nullptr);
    const std::string w = std::string(buffer) + "/";
    const struct {
        const char* argv0;
        std::string home;
    } cases[] = {
        {"/opt/x/prog", "/opt/x/"},
        {"./prog", w},
        {"./bin/prog", w + "bin/"},
        {"bin/prog", w + "bin/"},
        {"../x/prog", w + "../x/"},
        {"prog", w},
        {"sub\\prog", w + "sub\\"},
        {".\\bin\\prog", w + "bin\\"},
        {"/prog", "/"},
    };
    for (const auto& c : cases) EXPECT_EQ(getAppHomePathFromArgV0(c.argv0), c.home) << c.argv0;
    EXPECT_EQ(getAppHomePathFromArgV0(nullptr), w);
}

TEST(AppHome, RootWorkingDirectoryGetsNoSecondSlash) {
    WorkingDirectory cwd("/");
    ASSERT_TRUE(cwd.ok);
    EXPECT_EQ(getAppHomePathFromArgV0("prog"), "/");
    EXPECT_EQ(getAppHomePathFromArgV0("bin/prog"), "/bin/");
}

TEST(AppHome, FileExistOpensForReading) {
    TempDir dir;
    const std::string file = dir.write("a.txt", "x");
    EXPECT_TRUE(fileExist(file));
    EXPECT_FALSE(fileExist(dir.path("missing.txt")));
    EXPECT_FALSE(fileExist(""));
}

namespace {

// A folder with the assets the start-up reads first.
void makeInstallation(const TempDir& dir, const std::string& folder) {
    dir.write(folder + "/media/sdff/fonts.ini", "[Roboto]\nFile = Roboto/Roboto.fnt\n");
    dir.write(folder + "/media/GUI/location.gui", "");
}

}  // namespace

TEST(InstallationHome, TheProgramsOwnFolderWhenTheNameItWasStartedByHoldsNoAssets) {
    TempDir dir;
    makeInstallation(dir, "inst");
    makeInstallation(dir, "other");
    dir.write("work/.keep", "");
    dir.write("links/.keep", "");
    dir.write("bare/.keep", "");
    dir.write("damaged/media/sdff/fonts.ini", "");
    WorkingDirectory cwd(dir.path("work"));
    ASSERT_TRUE(cwd.ok);
    char buffer[PATH_MAX];
    ASSERT_NE(getcwd(buffer, sizeof(buffer)), nullptr);
    const std::string work = std::string(buffer) + "/";
    const std::string inst = dir.path("inst/"), other = dir.path("other/"), bare = dir.path("bare/");
    const std::string links = dir.path("links/"), damaged = dir.path("damaged/");

    const struct {
        const char* how;
        std::string argv0;
        std::string programFolder;  // where the program file really is; empty: unknown
        std::string home;
        std::string problem;  // part of it; empty: none
    } cases[] = {
        {"through PATH", "quarven", inst, inst, ""},
        {"through a link kept elsewhere", links + "quarven", inst, inst, ""},
        {"from its own folder", "./quarven", inst, inst, ""},
        {"by a path that holds assets", other + "quarven", inst, other, ""},
        {"by its path", inst + "quarven", inst, inst, ""},
        {"nowhere, program file unknown", "quarven", "", work, work + "media/ is missing"},
        {"nowhere", links + "quarven", bare, links,
         links + "media/ is missing (No such file or directory); " + bare + "media/ is missing"},
        {"damaged assets", damaged + "quarven", "", damaged,
         damaged + "media/ is damaged: GUI/location.gui cannot be read"},
    };
    for (const auto& c : cases) {
        const InstallationHome found = findInstallationHome(c.argv0.c_str(), c.programFolder);
        EXPECT_EQ(found.home, c.home) << c.how;
        if (c.problem.empty()) {
            EXPECT_EQ(found.problem, "") << c.how;
        } else {
            EXPECT_NE(found.problem.find(c.problem), std::string::npos) << c.how << ": " << found.problem;
        }
    }
    EXPECT_EQ(mediaProblem(inst), "");
    dir.write("file/media", "not a folder");
    EXPECT_EQ(mediaProblem(dir.path("file/")), dir.path("file/") + "media/ is not a folder");
}

TEST(InstallationHome, TheProgramFileIsFoundWithItsLinksResolved) {
    const std::string folder = resolvedProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    char real[PATH_MAX];
    ASSERT_NE(realpath(folder.c_str(), real), nullptr);
    EXPECT_EQ(std::string(real) + "/", folder) << "no link left in it";
    EXPECT_TRUE(fileExist(folder + "core_tests"));
}

class FileSearchTest : public NullDeviceTest {};

TEST_F(FileSearchTest, FindsTheFolderWithinTheDepthAndKeepsTheWorkingDirectory) {
    TempDir dir;
    dir.write("a/x/other.txt", "");
    dir.write("a/b/c/target.txt", "t");
    irr::io::IFileSystem* fs = device->getFileSystem();
    const irr::io::path before = fs->getWorkingDirectory();

    std::string found = "unchanged";
    EXPECT_FALSE(FileSearch(fs, found, "target.txt", dir.path("a"), 2, false));
    EXPECT_EQ(found, "unchanged");
    EXPECT_EQ(fs->getWorkingDirectory(), before);

    EXPECT_TRUE(FileSearch(fs, found, "target.txt", dir.path("a"), 3, false));
    char real[PATH_MAX];
    ASSERT_NE(realpath(dir.path("a/b/c").c_str(), real), nullptr);
    EXPECT_EQ(found, real);
    EXPECT_EQ(fs->getWorkingDirectory(), before);

    // Depth 0 looks nowhere; the start folder itself counts as depth 1.
    EXPECT_FALSE(FileSearch(fs, found, "other.txt", dir.path("a/x"), 0, false));
    EXPECT_TRUE(FileSearch(fs, found, "other.txt", dir.path("a/x"), 1, false));
    // The search never climbs above the start folder.
    EXPECT_FALSE(FileSearch(fs, found, "other.txt", dir.path("a/b"), 5, false));
    EXPECT_FALSE(FileSearch(fs, found, "target.txt", dir.path("missing"), 5, false));
    EXPECT_EQ(fs->getWorkingDirectory(), before);
}
