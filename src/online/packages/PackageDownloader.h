// The package download thread: fetches the files of the package at the front
// of the download queue from one of its mirrors, up to 20 transfers at once
// in batches, each batch tried three times, into temporary ".000" files. A
// file counts as arrived only when the server answered 200 and its SHA-256
// matches the information file; a final file that already matches is not
// fetched again, so an interrupted run goes on where it stopped.
//
// The thread and the main thread share only the state below, under one mutex
// that is never held across a transfer, a file operation or a storage query.
// The thread works on its own copy of each queued package; finished files and
// packages are handed back by value. A run counter, raised whenever the main
// thread empties the queue, drops the hand-over of a package begun before.
// Nothing here renames, installs or stamps a package: that is the main
// thread's, once the package is among the finished ones.
#pragma once

#include "util/IniFile.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The storage queries the thread uses, copied before it starts; each must be
// safe to call from the download thread.
struct PackageStorage {
    // A folder name such as "Terrain/" mapped into its storage location.
    std::function<std::string(const std::string&)> absolutePath;
    std::function<bool(const std::string&)> makeFolder;
    // Free bytes of the file system that holds the folder; 0 or less when unknown.
    std::function<int64_t(const std::string&)> freeSpace;
    // A byte count as the pilot reads it (base 1000) for the space message; the number alone when empty.
    std::function<std::string(double)> spaceText;
};

struct DownloadSettings {
    std::string caFile;              // trusted authorities in PEM; empty: the system's
    int slots = 20;                  // transfers per batch
    int attempts = 3;                // per batch
    uint32_t idleMs = 1000;          // pause before every look at the queue
    long connectSeconds = 10;
    long lowSpeedBytes = 30;         // a transfer below this many bytes per second ...
    long lowSpeedSeconds = 30;       // ... for this long is aborted
    std::function<int()> random;     // picks the mirror; rand when empty
};

// One queued package: its information file's path and parsed text.
struct QueuedPackage {
    std::string infoPath;
    IniFile info;
};

enum DownloadState { DOWNLOADING = 0, DOWNLOAD_OK = 1, WRITE_ERROR = 2, DOWNLOAD_ERROR = 3 };

class PackageDownloader {
public:
    // Starts the thread, paused.
    PackageDownloader(PackageStorage storage, DownloadSettings settings);
    // Stops and joins the thread (a running batch is finished first).
    ~PackageDownloader();
    PackageDownloader(const PackageDownloader&) = delete;
    PackageDownloader& operator=(const PackageDownloader&) = delete;

    // --- main thread ---------------------------------------------------
    void enqueue(QueuedPackage package);
    size_t queueLength();
    // While paused the thread starts no new package.
    void setPaused(bool paused);
    bool isPaused();
    // Sets downloadState back to DOWNLOAD_OK and releases the thread.
    void release();
    // Used in place of the chosen mirror host when not empty (the LAN web cache).
    void setMirrorOverride(const std::string& host);

    // What the thread has handed over since the last call, drained.
    struct Results {
        std::vector<std::string> finishedFiles;       // temporary paths, ending in ".000"
        std::vector<QueuedPackage> finishedPackages;  // every file of each is in place
        std::vector<std::wstring> errorMessages;
        int downloadState = DOWNLOAD_OK;
        bool terrainUpgrading = false;
        size_t queued = 0;  // the queue's length at the same moment
    };
    Results takeResults();
    // What the progress box shows, read at one moment.
    struct Progress {
        size_t queued = 0;
        std::string frontInfoPath;  // the package being fetched; empty with an empty queue
        double packageProgress = 0;
        double bytesPerSecond = 0;  // 0 while no sample was taken
    };
    Progress progress();
    // The error path: empties the queue, pauses the thread and drops whatever
    // the package being fetched would still hand over.
    void abandonRun();

    double packageProgress();
    // Smoothed bytes per second; false while no sample was taken.
    bool speed(double& bytesPerSecond);

private:
    struct Shared;
    struct Slot;
    struct Package;
    void run();
    bool waitForNextLook();
    void downloadPackage(const QueuedPackage& entry, uint64_t generation);
    bool runBatch(Package& package, size_t& position, size_t& handled, int attempt, uint64_t generation);
    static size_t onData(char* data, size_t size, size_t count, void* user);
    static int onProgress(void* user, int64_t total, int64_t now, int64_t, int64_t);
    void noteBytes(size_t count);

    const PackageStorage storage;
    const DownloadSettings settings;

    std::mutex mutexUpgrade;
    std::condition_variable wake;
    std::deque<QueuedPackage> toUpgrade;
    bool upPause = true;
    bool mustExit = false;
    int downloadState = DOWNLOAD_OK;
    std::vector<std::string> finishedFile;
    std::vector<QueuedPackage> finishedPackages;
    std::vector<std::wstring> errorMessages;
    double currentPkgProgress = 0;
    bool isTerrainUpgrading = false;
    std::string mirrorOverride;
    uint64_t runGeneration = 0;
    struct {
        double value = 0;
        double time = 0;
        bool valid = false;
        const double decayRate = 1.1086626245216111;
        const double minInterval = 0.001;
    } speedFilter;
    uint64_t lastSpeedMeasureBytes = 0;
    double lastSpeedMeasureTime = 0;

    // The thread's own.
    std::vector<Slot> slotsOfThread;
    void* multi = nullptr;
    std::vector<double> slotShare;
    int slotCount = 0;
    double baseProgress = 0;
    double fileWeight = 0;

    std::thread upThread;
};
