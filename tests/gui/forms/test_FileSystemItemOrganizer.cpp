// The file-system organizer on temporary folder trees: what it lists, the size
// and time texts (checked against stat and date), sorting in the user's
// language (checked against sort), folder changes and creation, the places.
#include "gui/forms/FileSystemItemOrganizer.h"
#include "BrowserTestSupport.h"
#include "util/utf8.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <map>
#include <set>

namespace {

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

class OrganizerTest : public BrowserTreeTest {
protected:
    // An organizer listing the tree's folder (or a folder below it).
    FileSystemItemOrganizer& organizerIn(const std::string& relative = "") {
        EXPECT_EQ(chdir(relative.empty() ? tree.path().c_str() : tree.path(relative).c_str()), 0);
        organizer = std::make_unique<FileSystemItemOrganizer>(device);
        return *organizer;
    }
    static std::vector<std::string> names(const std::vector<IItemOrganizer::Item*>& items) {
        std::vector<std::string> out;
        for (const IItemOrganizer::Item* item : items) out.push_back(item->name);
        return out;
    }
    static const IItemOrganizer::Item* find(const std::vector<IItemOrganizer::Item*>& items, const std::string& name) {
        for (const IItemOrganizer::Item* item : items) {
            if (item->name == name) return item;
        }
        return nullptr;
    }

    std::unique_ptr<FileSystemItemOrganizer> organizer;
};

TEST_F(OrganizerTest, ListsHiddenEntriesButNeverDotAndDotDot) {
    makeFile(".profile", 3);
    makeFile(".a", 0);
    makeFolder(".cache");
    makeFile("visible", 1);
    auto& o = organizerIn();
    const auto items = o.ls(0, true);
    std::set<std::string> listed;
    for (const IItemOrganizer::Item* item : items) {
        listed.insert(item->name);
        EXPECT_EQ(item->data, 0u);
        EXPECT_EQ(item->fields.size(), 3u);
        EXPECT_EQ(item->fields[0], convertUtf8ToWString(item->name));
        EXPECT_EQ(item->isFolder, item->name == ".cache") << item->name;
    }
    EXPECT_EQ(listed, (std::set<std::string>{".a", ".cache", ".profile", "visible"}));
    // Indexes are the positions in the organizer's own listing.
    std::set<uint32_t> indexes;
    for (const IItemOrganizer::Item* item : items) indexes.insert(item->index);
    EXPECT_EQ(indexes, (std::set<uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(o.pwd(), tree.path());
    EXPECT_EQ(o.getPathDelimeter(), std::vector<char>{'/'});
}

TEST_F(OrganizerTest, SizeTextsOnBothSidesOfEachThreshold) {
    struct Case {
        unsigned long long bytes;
        const wchar_t* text;
    };
    const Case cases[] = {
        {0, L"0.00KB"},           {1500, L"1.50KB"},         {102399, L"102.40KB"},
        {102400, L"0.10MB"},      {104857599, L"104.86MB"}, {104857600, L"0.10GB"},
        {5000000000ULL, L"5.00GB"},  // beyond 32 bits: the engine's own sizes would wrap
    };
    for (const Case& c : cases) makeFile("f" + std::to_string(c.bytes), c.bytes);
    makeFolder("folder");
    auto& o = organizerIn();
    const auto items = o.ls(0, true);
    for (const Case& c : cases) {
        const std::string name = "f" + std::to_string(c.bytes);
        const IItemOrganizer::Item* item = find(items, name);
        ASSERT_NE(item, nullptr) << name;
        EXPECT_EQ(item->fields[1], c.text) << name;
        // The bytes behind the text are the ones the system reports.
        EXPECT_EQ(trimmed(commandOutput("stat -c %s " + shellQuoted(tree.path(name)))), std::to_string(c.bytes));
    }
    EXPECT_EQ(find(items, "folder")->fields[1], L"");
}

TEST_F(OrganizerTest, TimeTextsAreLocalTimeAsDatePrintsThem) {
    makeFile("old", 1);
    setTime("old", "2021-03-07 09:05:30 UTC");
    makeFile("y2k", 1);
    setTime("y2k", "1999-12-31 23:59:59 UTC");
    for (const char* zone : {"UTC0", "EST5", "<+0530>-5:30", "Europe/Berlin"}) {
        ScopedEnv tz("TZ", zone);
        auto& o = organizerIn();
        const auto items = o.ls(0, true);
        for (const char* name : {"old", "y2k"}) {
            const std::string expected = trimmed(commandOutput("TZ=" + shellQuoted(zone) + " date -r " +
                                                               shellQuoted(tree.path(name)) + " '+%Y-%m-%d %H:%M'"));
            EXPECT_EQ(convertWStringToUtf8String(find(items, name)->fields[2]), expected) << zone << " " << name;
        }
        if (std::string(zone) == "UTC0") {
            EXPECT_EQ(find(items, "old")->fields[2], L"2021-03-07 09:05");
        }
        if (std::string(zone) == "EST5") {
            EXPECT_EQ(find(items, "y2k")->fields[2], L"1999-12-31 18:59");
        }
    }
}

TEST_F(OrganizerTest, AFailedStatusQueryIsReportedAndListedAsZero) {
    run("ln -s " + shellQuoted(tree.path("missing-target")) + " " + shellQuoted(tree.path("dangling")));
    ScopedEnv tz("TZ", "EST5");
    ::testing::internal::CaptureStderr();
    auto& o = organizerIn();
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(messages, "stat64 error (2): No such file or directory\n");
    const auto items = o.ls(0, true);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->name, "dangling");
    EXPECT_EQ(items[0]->fields[1], L"0.00KB");
    EXPECT_EQ(items[0]->fields[2], L"1969-12-31 19:00");  // the epoch in the local zone
}

TEST_F(OrganizerTest, SortsByEachFieldInBothDirectionsFoldersFirst) {
    // Files a and b share their size (the names break the tie); folders are empty alike.
    makeFile("a", 10);
    makeFile("b", 10);
    makeFile("c", 5);
    makeFile("d", 20);
    makeFolder("m");
    makeFolder("n");
    setTime("a", "2020-01-01 00:00 UTC");
    setTime("b", "2021-01-01 00:00 UTC");
    setTime("c", "2019-01-01 00:00 UTC");
    setTime("d", "2023-01-01 00:00 UTC");
    setTime("m", "2022-01-01 00:00 UTC");
    setTime("n", "2018-01-01 00:00 UTC");
    ScopedEnv lc("LC_ALL", "C");
    auto& o = organizerIn();
    struct Case {
        uint32_t field;
        bool ascending;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {0, true, {"m", "n", "a", "b", "c", "d"}}, {0, false, {"n", "m", "d", "c", "b", "a"}},
        {1, true, {"m", "n", "c", "a", "b", "d"}}, {1, false, {"n", "m", "d", "b", "a", "c"}},
        {2, true, {"n", "m", "c", "a", "b", "d"}}, {2, false, {"m", "n", "d", "b", "a", "c"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(names(o.ls(c.field, c.ascending)), c.order) << "field " << c.field << " ascending " << c.ascending;
    }
}

// Name order as `sort` gives it under the same locale, for two languages and
// the fallbacks: an unknown locale falls back to en_US.UTF-8, "C" is code order.
TEST_F(OrganizerTest, NameOrderFollowsTheLocaleAsSortDoes) {
    const std::vector<std::string> files = {"b", "A", "a", "B", "\xc3\xa9t\xc3\xa9", "ete", "Z", "_x",
                                            "\xc3\xa4rger", "zebra", "\xc3\x96l", "Oel", "10", "9"};
    for (const std::string& f : files) makeFile(f, 1);
    std::ofstream(tree.path("../names-" + std::to_string(getpid()))) << [&] {
        std::string all;
        for (const std::string& f : files) all += f + "\n";
        return all;
    }();
    const std::string list = tree.path("../names-" + std::to_string(getpid()));
    struct Case {
        const char* set;      // LC_ALL of this process
        const char* compare;  // LC_ALL of sort
    };
    for (const Case& c : {Case{"en_US.UTF-8", "en_US.UTF-8"}, Case{"sv_SE.UTF-8", "sv_SE.UTF-8"},
                          Case{"de_DE.UTF-8", "de_DE.UTF-8"}, Case{"xx_YY.UTF-8", "en_US.UTF-8"}, Case{"C", "C"}}) {
        if (std::string(c.compare) != "C" && trimmed(commandOutput(std::string("locale -a | grep -ci '^") +
                                                                  std::string(c.compare, 5) + ".utf-\\?8$'")) == "0") {
            ADD_FAILURE() << c.compare << " is not installed (Debian package locales-all)";
            continue;
        }
        ScopedEnv lc("LC_ALL", c.set);
        auto& o = organizerIn();
        const std::string sorted =
            commandOutput(std::string("LC_ALL=") + c.compare + " sort " + shellQuoted(list));
        std::vector<std::string> expected;
        for (size_t start = 0; start < sorted.size();) {
            const size_t end = sorted.find('\n', start);
            expected.push_back(sorted.substr(start, end - start));
            start = end + 1;
        }
        EXPECT_EQ(names(o.ls(0, true)), expected) << c.set;
        std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(names(o.ls(0, false)), expected) << c.set;
    }
    std::remove(list.c_str());
}

TEST_F(OrganizerTest, ChangesFolderRelativeAbsoluteAndUpAndRefusesWhatCannotBeEntered) {
    makeFolder("sub/deeper");
    makeFile("sub/file", 1);
    makeFile("plain", 1);
    makeFolder("locked");
    chmod(tree.path("locked").c_str(), 0);
    auto& o = organizerIn();
    struct Case {
        std::string path;
        bool ok;
        std::string after;
    };
    std::vector<Case> cases = {
        {"sub", true, tree.path("sub")},
        {"deeper", true, tree.path("sub/deeper")},
        {"../..", true, tree.path()},
        {"sub/deeper", true, tree.path("sub/deeper")},
        {"..", true, tree.path("sub")},
        {tree.path("sub/deeper"), true, tree.path("sub/deeper")},
        {"missing", false, tree.path("sub/deeper")},
        {tree.path("plain"), false, tree.path("sub/deeper")},
        {"//", true, "/"},
        {tree.path(), true, tree.path()},
    };
    // The superuser enters any folder.
    if (geteuid() != 0) cases.push_back({"locked", false, tree.path()});
    for (const Case& c : cases) {
        const size_t before = o.ls(0, true).size();
        EXPECT_EQ(o.cd(c.path), c.ok) << c.path;
        EXPECT_EQ(o.pwd(), c.after) << c.path;
        EXPECT_EQ(currentDirectory(), c.after) << c.path;
        if (!c.ok) {
            EXPECT_EQ(o.ls(0, true).size(), before) << "the listing stays after " << c.path;
        }
    }
    o.cd(tree.path("sub"));
    EXPECT_EQ(names(o.ls(0, true)), (std::vector<std::string>{"deeper", "file"}));
    chmod(tree.path("locked").c_str(), 0700);
}

TEST_F(OrganizerTest, MakesFoldersWithGroupBitsUnderTheUmask) {
    auto& o = organizerIn();
    struct Case {
        mode_t umask;
        const char* name;
        mode_t mode;
    };
    for (const Case& c : {Case{022, "u022", 0750}, Case{077, "u077", 0700}, Case{0, "u000", 0770},
                          Case{027, "u027", 0750}}) {
        const mode_t old = umask(c.umask);
        const bool made = o.mkdir(c.name);
        umask(old);
        ASSERT_TRUE(made) << c.name;
        struct stat st {};
        ASSERT_EQ(stat(tree.path(c.name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, c.mode) << c.name;
        EXPECT_EQ(trimmed(commandOutput("stat -c %a " + shellQuoted(tree.path(c.name)))),
                  (std::ostringstream() << std::oct << c.mode).str());
    }
    EXPECT_FALSE(o.mkdir("u022")) << "it exists";
    EXPECT_FALSE(o.mkdir("no/such/parent"));
    EXPECT_TRUE(o.mkdir("u022/nested")) << "a path below the current folder";
    // The listing is rebuilt only by a folder change.
    EXPECT_TRUE(o.ls(0, true).empty());
    EXPECT_TRUE(o.cd("."));
    EXPECT_EQ(names(o.ls(0, true)), (std::vector<std::string>{"u000", "u022", "u027", "u077"}));
}

TEST_F(OrganizerTest, AbsolutePathsDoubleTheSeparatorInTheRootFolder) {
    makeFile("x", 1);
    auto& o = organizerIn();
    EXPECT_EQ(o.getAbsolutePath("x"), tree.path("x"));
    EXPECT_TRUE(o.doesExist("x"));
    EXPECT_TRUE(o.doesExist(o.getAbsolutePath("x")));
    EXPECT_FALSE(o.doesExist("y"));
    ASSERT_TRUE(o.cd("/"));
    EXPECT_EQ(o.pwd(), "/");
    EXPECT_EQ(o.getAbsolutePath("etc"), "//etc");
    const auto items = o.ls(0, true);
    const IItemOrganizer::Item* etc = find(items, "etc");
    ASSERT_NE(etc, nullptr);
    EXPECT_TRUE(etc->isFolder);
    EXPECT_EQ(o.getAbsolutePath(etc), "//etc");
    EXPECT_TRUE(o.doesExist("//etc"));
}

TEST_F(OrganizerTest, PlacesAreHomeAndRootWithLabelsOfTheLanguage) {
    makeFolder("home-of-test");
    {
        ScopedEnv home("HOME", tree.path("home-of-test").c_str());
        auto& o = organizerIn();
        ASSERT_EQ(o.getPlaces().size(), 2u);
        EXPECT_EQ(o.getPlaces()[0].label, L"Home");
        EXPECT_EQ(o.getPlaces()[0].path, tree.path("home-of-test"));
        EXPECT_EQ(o.getPlaces()[1].label, L"/");
        EXPECT_EQ(o.getPlaces()[1].path, "/");
        EXPECT_EQ(o.pwd(), tree.path()) << "the organizer does not go home by itself";
        EXPECT_EQ(o.getItemFieldLabels(), (std::vector<std::wstring>{L"Name", L"Size", L"Modified"}));

        const ConstantLanguagePhrases german = {{L"File::SIZE", L"Gr\u00f6\u00dfe"},
                                                {L"Place::HOME", L"Pers\u00f6nlicher Ordner"}};
        o.setLanguage(&german);
        EXPECT_EQ(o.getItemFieldLabels(), (std::vector<std::wstring>{L"Name", L"Gr\u00f6\u00dfe", L"Modified"}));
        EXPECT_EQ(o.getPlaces()[0].label, L"Pers\u00f6nlicher Ordner");
        EXPECT_EQ(o.getPlaces()[1].label, L"/");
        EXPECT_EQ(o.getPlaces()[0].path, tree.path("home-of-test"));
        o.setLanguage(&FileSystemItemOrganizer::defaultPhrases);
        EXPECT_EQ(o.getPlaces()[0].label, L"Home");
    }
    EXPECT_EQ(FileSystemItemOrganizer::defaultPhrases.getPhrase(L"Place::DOCUMENTS", nullptr), L"Documents");
    EXPECT_EQ(FileSystemItemOrganizer::defaultPhrases.getPhrase(L"Place::DOWNLOADS", nullptr), L"Downloads");
}

// Without "HOME" the user database names the home folder. The variable is
// unset only in a child process, so the test process keeps its environment.
TEST_F(OrganizerTest, WithoutHomeVariableTheUserDatabaseNamesHome) {
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    const std::string expected = user->pw_dir;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        unsetenv("HOME");
        FileSystemItemOrganizer o(device);
        _exit(o.getPlaces().size() == 2 && o.getPlaces()[0].path == expected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "expected the home place " << expected;
}

}  // namespace
