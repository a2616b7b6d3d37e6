#include "core/FileTree.h"

#include "support/EngineFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_FileTree {

namespace {

bool isDir(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

mode_t permissions(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Records every call of the walk.
struct RecordingOperator : IFileOperator {
    void OnFileRead(const irr::core::stringc& full, const irr::core::stringc& name, irr::u32 size,
                    bool isFolder) override {
        calls.push_back("read " + std::string(name.c_str()) + (isFolder ? "/" : "") + " " + std::to_string(size));
        fullPaths.push_back(full.c_str());
    }
    void OnDirChange(const std::string& name) override { calls.push_back("cd " + name); }
    std::vector<std::string> calls;
    std::vector<std::string> fullPaths;
};

using FileTreeTest = NullDeviceTest;

}  // namespace

TEST(MakePath, CreatesEveryMissingFolderAndAnswersWhetherThePathIsAFolder) {
    TempDir d;
    d.write("file", "x");
    const struct {
        std::string path;
        bool result;
    } cases[] = {
        {d.path("new/a/b"), true},       // three levels at once
        {d.path("new/a/b"), true},       // all of it exists already
        {d.path("trailing/slash/"), true},
        {d.path("file/sub"), false},     // below a regular file
        {d.path("file"), false},         // exists, but is no folder
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(makePath(c.path), c.result) << c.path;
        if (c.result) {
            EXPECT_TRUE(isDir(c.path)) << c.path;
        }
    }
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(permissions(d.path("new/a")), 0770u & ~mask);
}

TEST(HumanReadableSpace, UnitsFollowFixedByteThresholdsAndTheBase) {
    const struct {
        double bytes;
        double base;
        const char* text;
    } cases[] = {
        {0, 1000, "0.00KB"},
        {500, 1000, "0.50KB"},
        {50000, 1000, "50.00KB"},
        {102399, 1000, "102.40KB"},
        {102400, 1000, "0.10MB"},
        {500000, 1000, "0.50MB"},
        {1234567, 1000, "1.23MB"},
        {104857599, 1000, "104.86MB"},
        {104857600, 1000, "0.10GB"},
        {52428800000.0, 1000, "52.43GB"},
        {250059350000.0, 1000, "250.06GB"},
        {1e12, 1000, "1000.00GB"},
        {209715200, 1024, "0.20GB"},
        {2048, 1024, "2.00KB"},
    };
    for (const auto& c : cases) EXPECT_EQ(getHumanReadableSpace(c.bytes, c.base), c.text) << c.bytes;
}

TEST(SafeSubstr, NeverReadsPastTheEnd) {
    EXPECT_EQ(safeSubstr("abc", 3, 1), "");
    EXPECT_EQ(safeSubstr("abc", 7, 1), "");
    EXPECT_EQ(safeSubstr("", 0, 1), "");
    EXPECT_EQ(safeSubstr("abc", 1, 10), "bc");
    EXPECT_EQ(safeSubstr("abc", 0, 2), "ab");
}

TEST(WriteStringToFile, ReplacesTheFileByteForByte) {
    TempDir d;
    const std::string path = d.write("f.txt", "a much longer old content");
    EXPECT_TRUE(writeStringToFile(path, std::string("new\0bytes", 9)));
    EXPECT_EQ(TempDir::read(path), std::string("new\0bytes", 9));
    EXPECT_TRUE(writeStringToFile(path, ""));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(TempDir::read(path), "");
    EXPECT_FALSE(writeStringToFile(d.path("missing/f.txt"), "x"));
}

TEST(WriteStringToFile, APrivateFileIsTheOwnersOnlyEvenWhenItExisted) {
    TempDir d;
    const std::string fresh = d.path("fresh.ini");
    EXPECT_TRUE(writeStringToPrivateFile(fresh, "Key = secret\n"));
    EXPECT_EQ(permissions(fresh), 0600u);
    const std::string old = d.write("old.ini", "Key = old\n");
    chmod(old.c_str(), 0644);
    EXPECT_TRUE(writeStringToPrivateFile(old, "Key = new\n"));
    EXPECT_EQ(permissions(old), 0600u);
    EXPECT_EQ(TempDir::read(old), "Key = new\n");
}

TEST_F(FileTreeTest, WalkReportsEveryEntryAndKeepsDirectoryChangesBalanced) {
    TempDir d;
    d.write("src/x", "abc");
    d.write("src/d/y", "1234567");
    std::filesystem::create_directory_symlink("..", d.path("src/d/loop"));  // would walk forever
    irr::io::IFileSystem* fs = device->getFileSystem();
    const irr::io::path before = fs->getWorkingDirectory();

    RecordingOperator op;
    EXPECT_TRUE(visitFiles(fs, &op, d.path("src/")));
    EXPECT_EQ(fs->getWorkingDirectory(), before);

    int down = 0;
    int up = 0;
    for (const std::string& call : op.calls) {
        if (call == "cd ..") ++up;
        else if (call.rfind("cd ", 0) == 0) ++down;
    }
    EXPECT_EQ(up, down + 1) << "the walk of the top folder ends with one unmatched \"..\"";
    EXPECT_EQ(op.calls.back(), "cd ..");
    EXPECT_NE(std::find(op.calls.begin(), op.calls.end(), "read x 3"), op.calls.end());
    EXPECT_NE(std::find(op.calls.begin(), op.calls.end(), "read y 7"), op.calls.end());
    EXPECT_NE(std::find(op.calls.begin(), op.calls.end(), "cd d"), op.calls.end());
    EXPECT_NE(std::find(op.fullPaths.begin(), op.fullPaths.end(), d.path("src/d/y")), op.fullPaths.end());

    RecordingOperator none;
    EXPECT_FALSE(visitFiles(fs, &none, d.path("missing")));
    EXPECT_TRUE(none.calls.empty());
}

TEST_F(FileTreeTest, CountsEntriesAsTheEngineListsThem) {
    TempDir d;
    d.write("empty/.keep", "");
    std::filesystem::remove(d.path("empty/.keep"));
    uint64_t bytes = 99;
    EXPECT_EQ(countFileSize(device->getFileSystem(), d.path("empty"), bytes), 1u);  // its parent entry
    EXPECT_EQ(bytes, 0u);

    d.write("tree/x", "abc");
    d.write("tree/d/y", "1234567");
    struct stat folder;
    ASSERT_EQ(stat(d.path("tree/d").c_str(), &folder), 0);
    // tree: "..", x, d; tree/d: "..", y
    EXPECT_EQ(countFileSize(device->getFileSystem(), d.path("tree"), bytes), 5u);
    EXPECT_EQ(bytes, 3u + 7u + static_cast<uint64_t>(folder.st_size));
}

TEST_F(FileTreeTest, CopiesATreeAndListsSourceAndDestinationOfEveryFile) {
    TempDir d;
    d.write("src/x", "abc");
    d.write("src/d/y", std::string(200000, 'y'));
    for (const std::string& destination : {d.path("dst"), d.path("dst2/")}) {
        bool ok = false;
        const FileCopyList copies = copyFiles(device, d.path("src"), destination, &ok);
        EXPECT_TRUE(ok);
        std::string root = destination;
        if (root.back() == '/') root.pop_back();
        const FileCopyList expected = {{d.path("src/d/y"), root + "/d/y"}, {d.path("src/x"), root + "/x"}};
        FileCopyList sorted = copies;
        sorted.sort();
        EXPECT_EQ(sorted, expected);
        EXPECT_EQ(TempDir::read(root + "/x"), "abc");
        EXPECT_EQ(TempDir::read(root + "/d/y"), std::string(200000, 'y'));
    }
}

TEST_F(FileTreeTest, AFailedCopyListsNothingSoNoOriginalIsDeleted) {
    TempDir d;
    d.write("src/a", "first");
    d.write("src/b", "second");
    d.write("src/c", "third");
    // One destination file cannot be written: a folder stands in its place.
    std::filesystem::create_directories(d.path("dst/b"));
    bool ok = true;
    EXPECT_TRUE(copyFiles(device, d.path("src"), d.path("dst"), &ok).empty());
    EXPECT_FALSE(ok);

    d.write("blocker", "a file where the destination folder should go");
    ok = true;
    EXPECT_TRUE(copyFiles(device, d.path("src"), d.path("blocker/dst"), &ok).empty());
    EXPECT_FALSE(ok);

    ok = true;
    EXPECT_TRUE(copyFiles(device, d.path("src"), d.path("src/inner"), &ok).empty()) << "a copy into itself";
    EXPECT_FALSE(ok);
    EXPECT_FALSE(std::filesystem::exists(d.path("src/inner")));

    ok = true;
    EXPECT_TRUE(copyFiles(device, d.path("missing"), d.path("dst3"), &ok).empty());
    EXPECT_FALSE(ok);

    d.write("emptySrc/.keep", "");
    std::filesystem::remove(d.path("emptySrc/.keep"));
    ok = false;
    EXPECT_TRUE(copyFiles(device, d.path("emptySrc"), d.path("dst4"), &ok).empty());
    EXPECT_TRUE(ok) << "nothing to copy is no failure";
}

}  // namespace test_FileTree
