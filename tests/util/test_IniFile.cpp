#include "util/IniFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <memory>
#include <random>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/TempDir.h"

namespace fs = std::filesystem;
using Sections = IniFile::SectionMap;

namespace {

Sections parse(const std::string& text) {
    IniFile ini;
    ini.setFromString(text.c_str());
    return ini.sections;
}

std::vector<std::string> listDir(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// ---- escapes -----------------------------------------------------------------

TEST(IniEscape, EveryEscapedByte) {
    EXPECT_EQ(escapeIniStrings("\t\n\r #;\\[]="), "\\t\\n\\r\\ \\#\\;\\\\\\0\\1\\2");
    EXPECT_EQ(escapeIniStrings("two words"), "two\\ words");
    EXPECT_EQ(escapeIniStrings("plain-text_1.5/x:\xC3\xA9"), "plain-text_1.5/x:\xC3\xA9");
    EXPECT_EQ(escapeIniStrings(""), "");
}

TEST(IniEscape, Unescape) {
    const struct {
        const char* in;
        std::string out;
    } cases[] = {
        {"\\t\\n\\r\\ \\#\\;\\\\\\0\\1\\2", "\t\n\r #;\\[]="},
        {"two\\ words", "two words"},
        {"C:\\data\\file", "C:\\data\\file"},   // unknown escape: verbatim
        {"C:\\new", "C:\new"},                  // only known escapes: resolved
        {"a\\ b\\x", "a\\ b\\x"},               // one unknown escape keeps all of them
        {"ends\\", "ends\\"},                   // trailing backslash: verbatim
        {"\\\\", "\\"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(unescapeIniStrings(c.in), c.out) << c.in;
}

// ---- writing -------------------------------------------------------------------

TEST(IniWrite, ExactBytes) {
    IniFile ini;
    ini.set("beta", "k", "v");
    ini.set("Zeta", "a", "1");
    ini.set("Zeta", "B", "2");
    ini.set("", "top", "first entry");
    ini.set("", "empty", "");
    ini.set("[x] y=z", "special", " lead\ttab\nlf\rcr #;[]=\\ ");
    ini.set("Alpha", "k=ey", "v");
    EXPECT_EQ(ini.toString(),
              "empty = \n"
              "top = first\\ entry\n"
              "\n"
              "[Alpha]\n"
              "k\\2ey = v\n"
              "\n"
              "[Zeta]\n"
              "B = 2\n"
              "a = 1\n"
              "\n"
              "[\\0x\\1\\ y\\2z]\n"
              "special = \\ lead\\ttab\\nlf\\rcr\\ \\#\\;\\0\\1\\2\\\\\\ \n"
              "\n"
              "[beta]\n"
              "k = v\n"
              "\n");
}

TEST(IniWrite, EmptyFileAndEmptySections) {
    IniFile ini;
    EXPECT_EQ(ini.toString(), "");
    ini.removeValue("X", "missing"); // creates X, empty
    EXPECT_EQ(ini.toString(), "[X]\n\n");
    ini.removeValue("", "missing");
    EXPECT_EQ(ini.toString(), "\n[X]\n\n");
}

TEST(IniWrite, PrintWritesTheTextToStandardOutput) {
    IniFile ini;
    ini.set("S", "k", "v w");
    testing::internal::CaptureStdout();
    ini.print();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), ini.toString());
}

// ---- reading -------------------------------------------------------------------

TEST(IniRead, Format) {
    const struct {
        const char* what;
        std::string text;
        Sections expected;
    } cases[] = {
        {"empty text", "", {}},
        {"only comments and blank lines", "; c\n# d\n\n  \n\t\r\n", {}},
        {"header without entries creates nothing", "[A]\n[B]\nk = v\n", {{"B", {{"k", "v"}}}}},
        {"entries before any header", "top = 1\n[S]\nx = 2\n", {{"", {{"top", "1"}}}, {"S", {{"x", "2"}}}}},
        {"empty header returns to the unnamed section", "[S]\na=1\n[]\nb=2", {{"", {{"b", "2"}}}, {"S", {{"a", "1"}}}}},
        {"empty value", "k =\n", {{"", {{"k", ""}}}}},
        {"empty value on the last line", "k =", {{"", {{"k", ""}}}}},
        {"last line without line end", "k = v", {{"", {{"k", "v"}}}}},
        {"second equals sign belongs to the value", "a = b = c\n", {{"", {{"a", "b = c"}}}}},
        {"comments only at line start", "  ; x\n\t# y\nk = v ; not # comment\n",
         {{"", {{"k", "v ; not # comment"}}}}},
        {"blanks around key and before value dropped, after value kept", " \t key \t =  \t\r value  \r\n",
         {{"", {{"key", "value  "}}}}},
        {"CR LF line ends", "[S]\r\nk = v\r\nl = w\r\n", {{"S", {{"k", "v"}, {"l", "w"}}}}},
        {"a line without '=' runs into the next key", "junk\nk = v\n", {{"", {{"junk\nk", "v"}}}}},
        {"unclosed header runs over line ends", "[Open\nName]\nk=v", {{"Open\nName", {{"k", "v"}}}}},
        {"text after the header is ignored", "[S] trailing = x\nk=v", {{"S", {{"k", "v"}}}}},
        {"section names are not trimmed", "[ S ]\nk=v", {{" S ", {{"k", "v"}}}}},
        {"last occurrence of a key wins", "k = 1\nk = 2\n", {{"", {{"k", "2"}}}}},
        {"repeated headers merge", "[S]\na=1\n[T]\nx=0\n[S]\nb=2\n",
         {{"S", {{"a", "1"}, {"b", "2"}}}, {"T", {{"x", "0"}}}}},
        {"escapes are resolved", "k\\ 1 = \\ v\\tw\\\\\n[\\0a\\1]\nx = \\#\\;\n",
         {{"", {{"k 1", " v\tw\\"}}}, {"[a]", {{"x", "#;"}}}}},
        {"Windows path stays verbatim", "path = C:\\data\\new\n", {{"", {{"path", "C:\\data\\new"}}}}},
        {"empty key", " = v\nk = w\n", {{"", {{"", "v"}, {"k", "w"}}}}},
    };
    for (const auto& c : cases) EXPECT_EQ(parse(c.text), c.expected) << c.what;
}

TEST(IniRead, SetFromStringMergesAndStopsAtNul) {
    IniFile ini;
    ini.set("S", "keep", "1");
    ini.set("S", "k", "old");
    const std::string text("[S]\nk = new\n\0[S]\nhidden = 1\n", 28);
    ini.setFromString(text.c_str());
    EXPECT_EQ(ini.sections, (Sections{{"S", {{"k", "new"}, {"keep", "1"}}}}));
    ini.setFromString(nullptr);
    EXPECT_EQ(ini.sections.size(), 1u);
}

TEST(IniRead, MissingOrUnreadableFileGivesEmptyFile) {
    TempDir dir;
    EXPECT_TRUE(IniFile(dir.path("missing.ini")).sections.empty());
    EXPECT_TRUE(IniFile(dir.path()).sections.empty()); // a directory
}

// ---- round trips -----------------------------------------------------------------

TEST(IniRoundTrip, SpecialCharactersSurviveText) {
    IniFile ini;
    const std::string tricky[] = {"", " ", "  lead", "trail  ", "a b", "\t", "x\ny", "\r", "a\r\n",
                                  "#c", ";c", "[s]", "a=b", "C:\\data", "C:\\new", "\\", "ends\\",
                                  "\\ ", "\xC3\xA9t\xC3\xA9", "\x01\x7F\xFF"};
    for (const std::string& s : tricky) {
        ini.set(s, "value", s);
        ini.set("keys", s, "k");
        ini.set("values", "k" + std::to_string(&s - tricky), s);
    }
    EXPECT_EQ(parse(ini.toString()), ini.sections);
}

// Keys and values of random bytes (all except NUL) come back unchanged.
TEST(IniRoundTrip, RandomContent) {
    std::mt19937 rng(42);
    const std::string alphabet = std::string("ab \t\n\r#;\\[]=\x01\xFF") + "tnr012";
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1), len(0, 8);
    const auto randomText = [&] {
        std::string s;
        for (size_t i = len(rng); i > 0; --i) s += alphabet[pick(rng)];
        return s;
    };
    for (int round = 0; round < 200; ++round) {
        IniFile ini;
        for (int i = 0; i < 10; ++i) ini.set(randomText(), randomText(), randomText());
        ASSERT_EQ(parse(ini.toString()), ini.sections) << ini.toString();
    }
}

TEST(IniRoundTrip, KeyEndingInBlank) {
    IniFile ini;
    ini.set("S", "key ", "v");
    ini.set("S", "key\\", "w");
    ini.set("S", "  ", "x");
    EXPECT_EQ(parse(ini.toString()), ini.sections);
}

TEST(IniRoundTrip, FileToIniFileToFile) {
    TempDir dir;
    const std::string canonical =
        "a = 1\n"
        "\n"
        "[Main]\n"
        "Path = C:\\\\data\\ dir\n"
        "empty = \n"
        "text = line\\none\\ttab\n"
        "\n"
        "[lower]\n"
        "x = \\0\\1\n"
        "\n";
    const IniFile ini(dir.write("in.ini", canonical));
    EXPECT_EQ(ini.get("Main", "Path"), "C:\\data dir");
    EXPECT_EQ(ini.get("Main", "text"), "line\none\ttab");
    EXPECT_EQ(ini.get("lower", "x"), "[]");
    ASSERT_TRUE(ini.save(dir.path("out.ini")));
    EXPECT_EQ(TempDir::read(dir.path("out.ini")), canonical);
}

// A value with an unknown escape is kept verbatim and written so that it reads back the same.
TEST(IniRoundTrip, VerbatimValueSurvivesSave) {
    TempDir dir;
    const IniFile ini(dir.write("in.ini", "x = C:\\data\\new\n"));
    ASSERT_EQ(ini.get("", "x"), "C:\\data\\new");
    ASSERT_TRUE(ini.save(dir.path("out.ini")));
    EXPECT_EQ(TempDir::read(dir.path("out.ini")), "x = C:\\\\data\\\\new\n\n");
    EXPECT_EQ(IniFile(dir.path("out.ini")).get("", "x"), "C:\\data\\new");
}

TEST(IniRoundTrip, HandWrittenFileIsNormalised) {
    TempDir dir;
    const std::string path = dir.write("hand.ini",
                                       "; settings\r\n"
                                       "[b]\r\n"
                                       "  y   =   2  \r\n"
                                       "x=1\r\n"
                                       "[a]\r\n"
                                       "k = v # not a comment\r\n");
    const IniFile ini(path);
    EXPECT_EQ(ini.toString(), "[a]\nk = v\\ \\#\\ not\\ a\\ comment\n\n[b]\nx = 1\ny = 2\\ \\ \n\n");
}

TEST(IniRoundTrip, NulBytesSurviveAFile) {
    TempDir dir;
    IniFile ini;
    ini.set("S", "k", std::string("a\0b", 3));
    ASSERT_TRUE(ini.save(dir.path("nul.ini")));
    EXPECT_EQ(IniFile(dir.path("nul.ini")).get("S", "k"), std::string("a\0b", 3));
}

// ---- operations ----------------------------------------------------------------

TEST(IniFileOps, GetSetAndAvailability) {
    IniFile ini;
    EXPECT_EQ(ini.get("S", "k"), "");
    EXPECT_TRUE(ini.sections.empty()); // lookups create nothing
    const std::string fallback = "def";
    EXPECT_EQ(&ini.get("S", "k", fallback), &fallback);
    ini.set("S", "k", "1");
    ini.set("S", "k", "2");
    EXPECT_EQ(ini.get("S", "k"), "2");
    EXPECT_EQ(ini.get("S", "k", fallback), "2");
    EXPECT_EQ(&ini.get("S", "other", fallback), &fallback);
    EXPECT_TRUE(ini.isAvailable("S", "k"));
    EXPECT_FALSE(ini.isAvailable("S", "other"));
    EXPECT_FALSE(ini.isAvailable("T", "k"));
    EXPECT_TRUE(ini.isSectionAvailable("S"));
    EXPECT_FALSE(ini.isSectionAvailable("s"));
    EXPECT_EQ(ini.sections.size(), 1u);
}

TEST(IniFileOps, Sections) {
    IniFile ini;
    EXPECT_TRUE(ini.getSection("none").empty());
    EXPECT_FALSE(ini.isSectionAvailable("none"));

    ini.set("S", "old", "x");
    ini.setSection("S", {{"a", "1"}, {"b", "2"}});
    EXPECT_EQ(ini.getSection("S"), (IniFile::Section{{"a", "1"}, {"b", "2"}}));
    ini.setSection("Empty", {});
    EXPECT_TRUE(ini.isSectionAvailable("Empty"));

    ini.removeSection("Empty");
    ini.removeSection("never there");
    EXPECT_FALSE(ini.isSectionAvailable("Empty"));

    ini.removeValue("S", "a");
    EXPECT_EQ(ini.getSection("S"), (IniFile::Section{{"b", "2"}}));
    ini.removeValue("New", "k");
    EXPECT_TRUE(ini.isSectionAvailable("New"));
}

TEST(IniFileOps, MoveSection) {
    IniFile ini;
    ini.set("From", "a", "1");
    ini.set("To", "old", "x");
    ini.moveSection("From", "To");
    EXPECT_FALSE(ini.isSectionAvailable("From"));
    EXPECT_EQ(ini.getSection("To"), (IniFile::Section{{"a", "1"}}));

    ini.moveSection("Missing", "To"); // a missing source empties the target
    EXPECT_TRUE(ini.isSectionAvailable("To"));
    EXPECT_TRUE(ini.getSection("To").empty());
    EXPECT_FALSE(ini.isSectionAvailable("Missing"));

    ini.set("Same", "k", "v");
    ini.moveSection("Same", "Same");
    EXPECT_EQ(ini.get("Same", "k"), "v");
}

TEST(IniIterator, WalksSectionsAndKeysInByteOrder) {
    IniFile ini;
    ini.setFromString("z = 1\na = 2\n[b]\nk = v\n[A]\n");
    ini.removeValue("Empty", "x");
    std::vector<std::string> seen;
    std::unique_ptr<IniIterator> it(ini.createNewIterator());
    while (it->isSectionAvail()) {
        seen.push_back("[" + it->getCurrentSection() + "]");
        while (it->isValueAvail()) {
            seen.push_back(it->getCurrentKey() + "=" + it->getCurrentValue());
            it->gotoNextValue();
        }
        it->gotoNextSection();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"[]", "a=2", "z=1", "[Empty]", "[b]", "k=v"}));
    it->gotoNextSection(); // past the end: stays there
    EXPECT_FALSE(it->isSectionAvail());
    EXPECT_FALSE(it->isValueAvail());

    IniFile empty;
    std::unique_ptr<IniIterator> none(empty.createNewIterator());
    EXPECT_FALSE(none->isSectionAvail());
    EXPECT_FALSE(none->isValueAvail());
}

// ---- typed section helpers -----------------------------------------------------

TEST(IniSectionHelpers, Read) {
    const IniFile::Section s{{"one", "1"}, {"two", "2"}, {"zero", "0"}, {"neg", "-1"},  {"word", "true"},
                             {"yes", "yes"}, {"blank", ""},  {"lead", " 3"}, {"text", "K\xC3\xB6ln"}};
    const std::string fallback = "fb";
    EXPECT_EQ(&getFromIniSection(s, "missing", fallback), &fallback);
    EXPECT_EQ(getFromIniSection(s, "word", fallback), "true");

    const struct {
        const char* key;
        bool value;
    } flags[] = {{"one", true},   {"two", true}, {"neg", true},    {"lead", true},
                 {"zero", false}, {"word", false}, {"yes", false}, {"blank", false}};
    for (const auto& f : flags) EXPECT_EQ(getFromIniSection(s, f.key, !f.value), f.value) << f.key;
    EXPECT_TRUE(getFromIniSection(s, "missing", true));
    EXPECT_FALSE(getFromIniSection(s, "missing", false));

    EXPECT_EQ(getFromIniSection(s, "text", std::wstring(L"x")), L"K\u00F6ln");
    EXPECT_EQ(getFromIniSection(s, "missing", std::wstring(L"x")), L"x");

    // Literal defaults choose the text overloads, not the flag.
    EXPECT_EQ(getFromIniSection(s, "missing", "lit"), "lit");
    EXPECT_EQ(getFromIniSection(s, "word", "lit"), "true");
    EXPECT_EQ(getFromIniSection(s, "missing", L"wlit"), L"wlit");
}

TEST(IniSectionHelpers, Write) {
    IniFile::Section s;
    setToIniSection(s, "on", true);
    setToIniSection(s, "off", false);
    setToIniSection(s, "str", std::string("a b"));
    setToIniSection(s, "lit", "text");
    setToIniSection(s, "wide", std::wstring(L"\u00B0C"));
    setToIniSection(s, "wlit", L"\u20AC");
    setToIniSection(s, "int", 42);
    setToIniSection(s, "neg", -7L);
    setToIniSection(s, "dbl", 0.5);
    EXPECT_EQ(s, (IniFile::Section{{"on", "1"},          {"off", "0"},
                                   {"str", "a b"},       {"lit", "text"},
                                   {"wide", "\xC2\xB0" "C"}, {"wlit", "\xE2\x82\xAC"},
                                   {"int", "42"},        {"neg", "-7"},
                                   {"dbl", "0.5"}}));
    setToIniSection(s, "on", false);
    EXPECT_EQ(s["on"], "0");
}

// ---- saving ----------------------------------------------------------------------

TEST(IniSave, WritesTheTextAndLeavesNoTemporaryFile) {
    TempDir dir;
    IniFile ini;
    ini.set("S", "k", "v");
    const std::string path = dir.path("config.ini");
    ASSERT_TRUE(ini.save(path));
    EXPECT_EQ(TempDir::read(path), "[S]\nk = v\n\n");
    ini.set("S", "k", "changed");
    ASSERT_TRUE(ini.save(path));
    EXPECT_EQ(TempDir::read(path), "[S]\nk = changed\n\n");
    EXPECT_EQ(listDir(dir.path()), (std::vector<std::string>{"config.ini"}));
}

TEST(IniSave, KeepsPermissionsAndSymbolicLinks) {
    TempDir dir;
    IniFile ini;
    ini.set("S", "k", "v");
    const std::string real = dir.write("real.ini", "old");
    ASSERT_EQ(chmod(real.c_str(), 0640), 0);
    const std::string link = dir.path("link.ini");
    fs::create_symlink(real, link);

    ASSERT_TRUE(ini.save(link));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(TempDir::read(real), "[S]\nk = v\n\n");
    struct stat st;
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(listDir(dir.path()), (std::vector<std::string>{"link.ini", "real.ini"}));
}

// Links of every kind are written through; only the file at the end of the
// chain changes, whether it existed or not.
TEST(IniSave, WritesThroughSymbolicLinksToTheirTarget) {
    const struct {
        const char* label;
        std::vector<std::pair<std::string, std::string>> links;  // link name, its target as written
        bool targetExists;
    } cases[] = {
        {"relative", {{"link.ini", "real.ini"}}, true},
        {"dangling relative", {{"link.ini", "real.ini"}}, false},
        {"dangling into a folder", {{"link.ini", "sub/real.ini"}}, false},
        {"chain", {{"link.ini", "middle.ini"}, {"middle.ini", "sub/../real.ini"}}, true},
        {"dangling chain", {{"link.ini", "middle.ini"}, {"middle.ini", "real.ini"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        fs::create_directory(dir.path("sub"));
        const std::string realName = c.links.back().second.find("sub/real") == 0 ? "sub/real.ini" : "real.ini";
        if (c.targetExists) dir.write(realName, "old");
        for (const auto& link : c.links) fs::create_symlink(link.second, dir.path(link.first));
        IniFile ini;
        ini.set("S", "k", "v");
        ASSERT_TRUE(ini.save(dir.path("link.ini")));
        for (const auto& link : c.links) EXPECT_TRUE(fs::is_symlink(dir.path(link.first))) << link.first;
        EXPECT_EQ(TempDir::read(dir.path(realName)), "[S]\nk = v\n\n");
    }
    // Absolute, dangling: the target is created.
    TempDir dir;
    const std::string real = dir.path("real.ini");
    fs::create_symlink(real, dir.path("link.ini"));
    IniFile ini;
    ini.set("S", "k", "v");
    ASSERT_TRUE(ini.save(dir.path("link.ini")));
    EXPECT_TRUE(fs::is_symlink(dir.path("link.ini")));
    EXPECT_EQ(TempDir::read(real), "[S]\nk = v\n\n");
}

TEST(IniSave, FailsOnALoopOfLinksAndKeepsThem) {
    TempDir dir;
    fs::create_symlink("b.ini", dir.path("a.ini"));
    fs::create_symlink("a.ini", dir.path("b.ini"));
    IniFile ini;
    ini.set("S", "k", "v");
    EXPECT_FALSE(ini.save(dir.path("a.ini")));
    EXPECT_TRUE(fs::is_symlink(dir.path("a.ini")));
    EXPECT_TRUE(fs::is_symlink(dir.path("b.ini")));
    EXPECT_EQ(listDir(dir.path()), (std::vector<std::string>{"a.ini", "b.ini"}));
}

TEST(IniSave, FailsWhenTheFileCannotBeCreated) {
    TempDir dir;
    IniFile ini;
    ini.set("S", "k", "v");
    const std::string notADir = dir.write("plain", "content");
    EXPECT_FALSE(ini.save(notADir + "/config.ini")); // parent is a regular file
    EXPECT_EQ(TempDir::read(notADir), "content");
    EXPECT_FALSE(ini.save(dir.path("missing/config.ini")));
    EXPECT_FALSE(ini.save(""));
    fs::create_directory(dir.path("adir"));
    EXPECT_FALSE(ini.save(dir.path("adir")));
    EXPECT_TRUE(fs::is_directory(dir.path("adir")));
    EXPECT_EQ(listDir(dir.path()), (std::vector<std::string>{"adir", "plain"}));
}

// A full disk, simulated by a file-size limit: the save fails and the old file stays intact.
TEST(IniSave, FailedWriteLeavesOldFileIntact) {
    TempDir dir;
    const std::string oldText = "[S]\nk = old\n\n";
    const std::string path = dir.write("config.ini", oldText);

    IniFile ini;
    ini.set("S", "k", std::string(100000, 'x'));

    struct rlimit previous;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    struct rlimit small = previous;
    small.rlim_cur = 4096;
    void (*previousHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = ini.save(path);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(TempDir::read(path), oldText);
    EXPECT_EQ(listDir(dir.path()), (std::vector<std::string>{"config.ini"}));
    EXPECT_EQ(IniFile(path).get("S", "k"), "old");
}

// A save killed midway (kill -9 while the flight plans were written) leaves
// its temporary file; the next start removes those of processes that are
// gone, and keeps a save that may be running now and every other file.
TEST(IniSave, TheNextStartRemovesTemporaryFilesOfSavesKilledMidway) {
    TempDir dir;
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::string gone = std::to_string(child), ours = std::to_string(::getpid());
    const std::vector<std::string> removed = {".fpl.ini.tmp" + gone + ".0", ".config.ini.tmp" + gone + ".17"};
    const std::vector<std::string> kept = {
        "fpl.ini",
        ".fpl.ini.tmp" + ours + ".3",   // this program's own save
        ".fpl.ini.tmp1.0",              // process 1 runs: it may be saving
        "fpl.ini.tmp" + gone + ".0",    // no leading dot: not a name a save gives
        ".fpl.ini.tmp" + gone + ".0x",  // not the save's pattern
        ".fpl.ini.tmpx.0",
        ".fpl.ini.tmp" + gone,
    };
    for (const std::string& name : removed) dir.write(name, "half a save");
    for (const std::string& name : kept) dir.write(name, "kept");
    ASSERT_EQ(::mkdir(dir.path(".folder.tmp" + gone + ".1").c_str(), 0700), 0);
    EXPECT_EQ(IniFile::removeSaveLeftovers(dir.path()), 2);
    std::vector<std::string> expected = kept;
    expected.push_back(".folder.tmp" + gone + ".1");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listDir(dir.path()), expected);
    EXPECT_EQ(IniFile::removeSaveLeftovers(dir.path("missing")), 0);
}
