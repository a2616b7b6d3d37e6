// The download thread against the local HTTPS package mirror: batches and
// progress, a throttled and a dropped connection, error answers and wrong
// bytes (nothing handed over, the error state told), no space, hostile names,
// and a run that goes on after a restart without fetching finished files.
#include "online/packages/PackageDownloader.h"

#include "HomeStorage.h"
#include "support/PackageMirror.h"
#include "util/sha2.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <algorithm>
#include <thread>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_PackageDownloader {

namespace fs = std::filesystem;

namespace {

struct Home {
    TempDir dir;
    std::shared_ptr<int64_t> free = std::make_shared<int64_t>(int64_t(1) << 40);
    PackageStorage storage() { return homeStorage(dir.path(), free); }
};

DownloadSettings testSettings(int slots = 20) {
    DownloadSettings settings;
    settings.caFile = testcerts::caFile();
    settings.slots = slots;
    settings.idleMs = 5;
    settings.random = [] { return 0; };
    return settings;
}

// count files "f<i>.bin" of distinct contents below a new folder of the source dir.
std::string makeFiles(const TempDir& source, const std::string& name, int count, size_t bytes = 1000) {
    const std::string folder = source.path(name);
    for (int i = 0; i < count; ++i) {
        std::string content(bytes, '\0');
        for (size_t b = 0; b < bytes; ++b) content[b] = static_cast<char>((b * 31 + i * 7) & 0xFF);
        source.write(name + "/f" + std::to_string(i < 10 ? 0 : 1) + std::to_string(i) + ".bin", content);
    }
    return folder;
}

QueuedPackage queued(const std::string& infoFolder, const std::string& name) {
    const std::string path = infoFolder + "/" + name + ".ini";
    return QueuedPackage{path, IniFile(path)};
}

// The hand-over the frame update makes, played by the test until the queue is
// empty or the thread reports a failure; everything handed over, summed.
PackageDownloader::Results runToEnd(PackageDownloader& downloader,
                                    const std::function<void()>& whileRunning = [] {}) {
    PackageDownloader::Results all;
    downloader.release();
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (std::chrono::steady_clock::now() < end) {
        whileRunning();
        // Read before the results: the download thread files a package's messages and drops it from the
        // queue in one step, so an empty queue seen first means the results below hold everything;
        // seen after them, a package dropped in between lost its message to the test.
        const bool drained = downloader.queueLength() == 0;
        PackageDownloader::Results now = downloader.takeResults();
        for (auto& f : now.finishedFiles) all.finishedFiles.push_back(f);
        for (auto& p : now.finishedPackages) all.finishedPackages.push_back(std::move(p));
        for (auto& m : now.errorMessages) all.errorMessages.push_back(m);
        all.downloadState = now.downloadState;
        if (now.downloadState == WRITE_ERROR || now.downloadState == DOWNLOAD_ERROR) {
            downloader.abandonRun();
            break;
        }
        if (drained) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return all;
}

size_t countOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The transfers started before each run of the multi handle, from the thread's diagnostics.
std::vector<size_t> batchSizes(const std::string& out) {
    std::vector<size_t> sizes;
    size_t started = 0;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("start downloading: ", 0) == 0) ++started;
        if (line.rfind("runningHandles: ", 0) == 0) {
            sizes.push_back(started);
            started = 0;
        }
    }
    return sizes;
}

// Files below the folder, relative, sorted.
std::vector<std::string> filesBelow(const std::string& folder) {
    std::vector<std::string> found;
    if (!fs::exists(folder)) return found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) found.push_back(fs::relative(entry.path(), folder).string());
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

TEST(PackageDownloaderMirror, FetchesEveryFileInBatchesOfTwentyIntoTemporaryNames) {
    PackageMirror mirror;
    ASSERT_TRUE(mirror.ready()) << mirror.log();
    TempDir source;
    Home home;
    ASSERT_TRUE(mirror.build(source.path("info"), "DataMany", "DATA", "Test", makeFiles(source, "many", 45)));
    testing::internal::CaptureStdout();
    PackageDownloader::Results results;
    {
        PackageDownloader downloader(home.storage(), testSettings());
        downloader.enqueue(queued(source.path("info"), "DataMany"));
        results = runToEnd(downloader);
        EXPECT_DOUBLE_EQ(downloader.packageProgress(), 1.0);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(results.downloadState, DOWNLOAD_OK) << out;
    ASSERT_EQ(results.finishedPackages.size(), 1u);
    EXPECT_EQ(results.finishedPackages[0].infoPath, source.path("info") + "/DataMany.ini");
    EXPECT_TRUE(results.errorMessages.empty());
    // Three batches: 20, 20 and 5 transfers started before each run of the multi handle.
    EXPECT_EQ(batchSizes(out), (std::vector<size_t>{20, 20, 5})) << out;
    EXPECT_EQ(countOf(out, "start downloading: https://" + mirror.host() + "/packages/DataMany/"), 45u);
    ASSERT_EQ(results.finishedFiles.size(), 45u);
    const std::string folder = home.dir.path("ChartData/Test_DataMany/");
    for (const std::string& file : results.finishedFiles) {
        ASSERT_EQ(file.substr(file.size() - 4), ".000");
        const std::string name = fs::path(file.substr(0, file.size() - 4)).filename().string();
        EXPECT_EQ(TempDir::read(file), TempDir::read(source.path("many/" + name))) << file;
        EXPECT_EQ(file.rfind(folder, 0), 0u) << file;
    }
    // Nothing takes a final name: moving files into place is the main thread's.
    for (const std::string& file : filesBelow(folder)) EXPECT_EQ(fs::path(file).extension(), ".000") << file;
}

TEST(PackageDownloaderMirror, ThrottledDownloadReportsRisingProgressAndSpeed) {
    PackageMirror mirror({"--throttle", "40000"});
    ASSERT_TRUE(mirror.ready()) << mirror.log();
    TempDir source;
    Home home;
    // Two batches of two files of 20 kB: about half a second each at the mirror's pace.
    ASSERT_TRUE(mirror.build(source.path("info"), "Slow", "TILES", "Test", makeFiles(source, "slow", 4, 20000)));
    PackageDownloader downloader(home.storage(), testSettings(2));
    downloader.enqueue(queued(source.path("info"), "Slow"));
    std::vector<double> progress;
    bool sawSpeed = false;
    const auto results = runToEnd(downloader, [&] {
        progress.push_back(downloader.packageProgress());
        double speed = 0;
        if (downloader.speed(speed) && speed > 0) sawSpeed = true;
    });
    ASSERT_EQ(results.finishedPackages.size(), 1u);
    EXPECT_TRUE(sawSpeed);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), [](double p) { return p > 0.05 && p < 0.45; }))
        << "no progress seen inside the first batch";
    EXPECT_TRUE(std::any_of(progress.begin(), progress.end(), [](double p) { return p > 0.55 && p < 0.95; }))
        << "no progress seen inside the second batch";
}

TEST(PackageDownloaderMirror, FailingMirrorsAreRetriedThenReportedAndNothingIsHandedOver) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        bool finished;
        size_t unsuccessfulAttempts;
        size_t getsOfSecondFile;
    };
    const std::string second = "packages/Faulty/f01.bin";
    const Case cases[] = {
        {"not found", {"--status", second + "=404"}, false, 3, 3},
        {"server error", {"--status", second + "=500"}, false, 3, 3},
        {"wrong bytes", {"--wrong-bytes", second}, false, 3, 3},
        {"connection dropped mid-file, then whole", {"--drop", second}, true, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PackageMirror mirror(c.options);
        ASSERT_TRUE(mirror.ready()) << mirror.log();
        TempDir source;
        Home home;
        ASSERT_TRUE(mirror.build(source.path("info"), "Faulty", "TERRAIN", "Test", makeFiles(source, "faulty", 3, 50000)));
        const std::string infoBefore = TempDir::read(source.path("info/Faulty.ini"));
        testing::internal::CaptureStdout();
        PackageDownloader::Results results;
        {
            PackageDownloader downloader(home.storage(), testSettings());
            downloader.enqueue(queued(source.path("info"), "Faulty"));
            results = runToEnd(downloader);
        }
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(countOf(out, "Unsuccessful transfer #"), c.unsuccessfulAttempts) << out;
        size_t gets = 0;
        for (const std::string& line : mirror.gets()) gets += line.find("/" + second) != std::string::npos;
        EXPECT_EQ(gets, c.getsOfSecondFile);
        if (c.finished) {
            EXPECT_EQ(results.downloadState, DOWNLOAD_OK);
            EXPECT_EQ(results.finishedPackages.size(), 1u);
            EXPECT_EQ(results.finishedFiles.size(), 3u);
        } else {
            EXPECT_EQ(results.downloadState, DOWNLOAD_ERROR);
            EXPECT_TRUE(results.finishedPackages.empty());
            EXPECT_TRUE(results.finishedFiles.empty());
            EXPECT_NE(out.find("Unsuccessful transfer #2"), std::string::npos);
            // Only temporary files; the information file is as the server sent it.
            for (const std::string& file : filesBelow(home.dir.path("Terrain")))
                EXPECT_EQ(fs::path(file).extension(), ".000") << file;
            EXPECT_EQ(TempDir::read(source.path("info/Faulty.ini")), infoBefore);
        }
    }
}

TEST(PackageDownloaderMirror, PackageWithoutSpaceIsSkippedWithAMessageAndTheNextOneFetched) {
    PackageMirror mirror;
    ASSERT_TRUE(mirror.ready()) << mirror.log();
    TempDir source;
    Home home;
    ASSERT_TRUE(mirror.build(source.path("info"), "TooBig", "TERRAIN", "Test", makeFiles(source, "big", 2, 5000)));
    ASSERT_TRUE(mirror.build(source.path("info"), "Small", "TERRAIN", "Test", makeFiles(source, "small", 1, 10)));
    *home.free = 1000;
    testing::internal::CaptureStderr();
    PackageDownloader downloader(home.storage(), testSettings());
    downloader.enqueue(queued(source.path("info"), "TooBig"));
    downloader.enqueue(queued(source.path("info"), "Small"));
    const auto results = runToEnd(downloader);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Not enough space for TooBig availableSpace: 1000 requiredSpace: 10000"), std::string::npos) << err;
    ASSERT_EQ(results.errorMessages.size(), 1u);
    EXPECT_EQ(results.errorMessages[0].rfind(L"Error: Not enough space available for: TooBig\nRequired: 10000\nAvailable: 1000\n", 0), 0u);
    ASSERT_EQ(results.finishedPackages.size(), 1u);
    EXPECT_EQ(results.finishedPackages[0].infoPath, source.path("info/Small.ini"));
    for (const std::string& line : mirror.gets()) EXPECT_EQ(line.find("TooBig"), std::string::npos) << line;
}

TEST(PackageDownloaderMirror, HostileOrDamagedInformationFilesTouchNothingOutsideTheFolder) {
    PackageMirror mirror;
    ASSERT_TRUE(mirror.ready()) << mirror.log();
    Home home;
    const std::string sum(64, 'a');
    const std::string mirrorKeys = "Mirror = " + mirror.host() + "\nMirrorPrefix = /packages/x/\n";
    struct Case {
        const char* name;
        std::string text;
        const char* key;
    };
    const Case cases[] = {
        {"parent folder", "Type = TERRAIN\nSize = 1\nSizeMult = 1\nFileNames = ../escape\nCheckSums = " + sum + "\n", "FileNames"},
        {"absolute path", "Type = TERRAIN\nSize = 1\nSizeMult = 1\nFileNames = /tmp/escape\nCheckSums = " + sum + "\n", "FileNames"},
        {"hidden name", "Type = TERRAIN\nSize = 1\nSizeMult = 1\nFileNames = .profile\nCheckSums = " + sum + "\n", "FileNames"},
        {"vendor leaving the images", "Type = BACKGROUND\nVendor = ../../x\nSize = 1\nSizeMult = 1\nFileNames = a\nCheckSums = " + sum + "\n", "Vendor"},
        {"not a number", "Type = TERRAIN\nSize = 12kB\nSizeMult = 1\nFileNames = a\nCheckSums = " + sum + "\n", "Size"},
        {"fewer checksums", "Type = TERRAIN\nSize = 1\nSizeMult = 1\nFileNames = a$b\nCheckSums = " + sum + "\n", "CheckSums"},
        {"checksum of another form", "Type = TERRAIN\nSize = 1\nSizeMult = 1\nFileNames = a\nCheckSums = d41d8cd98f00b204e9800998ecf8427e\n", "CheckSums"},
    };
    TempDir infos;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = infos.write(std::string(c.name) + ".ini", c.text + mirrorKeys);
        testing::internal::CaptureStderr();
        PackageDownloader downloader(home.storage(), testSettings());
        downloader.enqueue(QueuedPackage{path, IniFile(path)});
        const auto results = runToEnd(downloader);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(countOf(err, "Package skipped: " + path + ": key \"" + c.key + "\""), 1u) << err;
        EXPECT_EQ(results.errorMessages.size(), 1u);
        EXPECT_TRUE(results.finishedPackages.empty());
    }
    EXPECT_TRUE(mirror.gets().empty());
    EXPECT_TRUE(filesBelow(home.dir.path("Terrain")).empty());
}

TEST(PackageDownloaderMirror, LinkOutOfTheTargetFolderIsNotFollowed) {
    PackageMirror mirror;
    ASSERT_TRUE(mirror.ready()) << mirror.log();
    TempDir source;
    TempDir outside;
    Home home;
    source.write("linked/sub/a.bin", "payload");
    ASSERT_TRUE(mirror.build(source.path("info"), "Linked", "TERRAIN", "Test", source.path("linked")));
    fs::create_directories(home.dir.path("Terrain"));
    fs::create_directory_symlink(outside.path(), home.dir.path("Terrain/sub"));
    testing::internal::CaptureStderr();
    PackageDownloader downloader(home.storage(), testSettings());
    downloader.enqueue(queued(source.path("info"), "Linked"));
    const auto results = runToEnd(downloader);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(results.downloadState, WRITE_ERROR);
    EXPECT_TRUE(results.finishedPackages.empty());
    EXPECT_TRUE(filesBelow(outside.path()).empty());
    EXPECT_TRUE(mirror.gets().empty());
}

TEST(PackageDownloaderMirror, RunGoesOnAfterARestartWithoutFetchingFinishedFiles) {
    TempDir source;
    Home home;
    const std::string info = source.path("info");
    // First run: the fourth file fails, so with batches of two the first batch is handed over.
    {
        PackageMirror failing({"--status", "packages/Resume/f03.bin=500"});
        ASSERT_TRUE(failing.ready()) << failing.log();
        ASSERT_TRUE(failing.build(info, "Resume", "TERRAIN", "Test", makeFiles(source, "resume", 5, 3000)));
        testing::internal::CaptureStdout();
        PackageDownloader downloader(home.storage(), testSettings(2));
        downloader.enqueue(queued(info, "Resume"));
        const auto results = runToEnd(downloader);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(results.downloadState, DOWNLOAD_ERROR);
        ASSERT_EQ(results.finishedFiles.size(), 2u);
        EXPECT_TRUE(results.finishedPackages.empty());
        // The frame update's part: the arrived files take their final names.
        for (const std::string& file : results.finishedFiles) fs::rename(file, file.substr(0, file.size() - 4));
    }
    // Meanwhile the first file was damaged on disk; the third is a leftover temporary file.
    const std::string folder = home.dir.path("Terrain/");
    std::ofstream(folder + "f00.bin", std::ios::trunc) << "damaged";
    ASSERT_TRUE(fs::exists(folder + "f02.bin.000"));
    // Second start: the same information file; the files now come from a healthy mirror.
    PackageMirror healthy;
    ASSERT_TRUE(healthy.ready()) << healthy.log();
    ASSERT_TRUE(healthy.build(source.path("again"), "Resume", "TERRAIN", "Test", source.path("resume")));
    testing::internal::CaptureStdout();
    PackageDownloader downloader(home.storage(), testSettings(2));
    downloader.setMirrorOverride(healthy.host());
    downloader.enqueue(queued(info, "Resume"));
    const auto results = runToEnd(downloader);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(results.downloadState, DOWNLOAD_OK) << out << healthy.log();
    ASSERT_EQ(results.finishedPackages.size(), 1u);
    EXPECT_EQ(countOf(out, "File already exists: "), 1u) << out;
    EXPECT_NE(out.find("File already exists: " + folder + "f01.bin"), std::string::npos) << out;
    std::vector<std::string> fetched;
    for (const std::string& file : results.finishedFiles) fetched.push_back(fs::path(file).filename().string());
    EXPECT_EQ(fetched, (std::vector<std::string>{"f00.bin.000", "f02.bin.000", "f03.bin.000", "f04.bin.000"}));
}

}  // namespace test_PackageDownloader
