#include "online/packages/PackageDownloader.h"

#include "online/packages/PackageInfo.h"
#include "online/rpc/MultiTransfer.h"
#include "util/sha2.h"
#include "util/timing.h"
#include "util/utf8.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sys/stat.h>

#include <openssl/evp.h>

#include <memory>
#include <vector>

namespace {

// The SHA-256 of a file in lower-case hex; empty when it cannot be read. The file as it lies on the disk is
// read back, so what is checked is what was written. OpenSSL's digest: a run checks every byte of its
// packages on the download thread, and it is several times faster there than a portable one.
std::string fileSHA256(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return "";
    std::vector<char> buffer(1 << 16);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const std::streamsize got = in.gcount();
        if (got > 0 && EVP_DigestUpdate(context.get(), buffer.data(), static_cast<size_t>(got)) != 1) return "";
    }
    if (in.bad()) return "";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1) return "";
    return hexOfBytes(digest, length);
}

bool sameChecksum(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

bool isRegularFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

struct PackageDownloader::Slot {
    std::ofstream out;
    std::string path;          // temporary, ending in ".000"
    std::string checksum;
    std::string address;
    CURL* handle = nullptr;
    PackageDownloader* owner = nullptr;
    int index = 0;
};

struct PackageDownloader::Package {
    QueuedPackage entry;
    PackageInfo info;
    std::string folder;
    std::string host;
    std::string prefix;
};

PackageDownloader::PackageDownloader(PackageStorage storage, DownloadSettings settings)
    : storage(std::move(storage)), settings(std::move(settings)) {
    upThread = std::thread([this] { run(); });
}

PackageDownloader::~PackageDownloader() {
    {
        std::lock_guard<std::mutex> lock(mutexUpgrade);
        mustExit = true;
    }
    wake.notify_all();
    if (upThread.joinable()) upThread.join();
}

void PackageDownloader::enqueue(QueuedPackage package) {
    std::lock_guard<std::mutex> lock(mutexUpgrade);
    toUpgrade.push_back(std::move(package));
}

size_t PackageDownloader::queueLength() {
    std::lock_guard<std::mutex> lock(mutexUpgrade);
    return toUpgrade.size();
}

void PackageDownloader::setPaused(bool paused) {
    std::lock_guard<std::mutex> lock(mutexUpgrade);
    upPause = paused;
}

bool PackageDownloader::isPaused() {
    std::lock_guard<std::mutex> lock(mutexUpgrade);
    return upPause;
}

void PackageDownloader::release() {
    {
        std::lock_guard<std::mutex> lock(mutexUpgrade);
        upPause = false;
        downloadState = DOWNLOAD_OK;
    }
    wake.notify_all();
}

void PackageDownloader::setMirrorOverride(const std::string& host) {
    std::lock_guard<std::mutex> lock(mutexUpgrade);
    mirrorOverride = host;
}

PackageDownloader::Results PackageDownloader::takeResults() {
    std::lock_guard<std::mutex> lock(mutexUpgrade);
    Results results;
    results.finishedFiles.swap(finishedFile);
    results.finishedPackages.swap(finishedPackages);
    results.errorMessages.swap(errorMessages);
    results.downloadState = downloadState;
    results.terrainUpgrading = isTerrainUpgrading;
    results.queued = toUpgrade.size();
    return results;
}

PackageDownloader::Progress PackageDownloader::progress() {
    std::lock_guard<std::mutex> lock(mutexUpgrade);
    Progress now;
    now.queued = toUpgrade.size();
    if (!toUpgrade.empty()) now.frontInfoPath = toUpgrade.front().infoPath;
    now.packageProgress = currentPkgProgress;
    now.bytesPerSecond = speedFilter.valid ? speedFilter.value : 0;
    return now;
}

void PackageDownloader::abandonRun() {
    std::lock_guard<std::mutex> lock(mutexUpgrade);
    toUpgrade.clear();
    upPause = true;
    ++runGeneration;
}

double PackageDownloader::packageProgress() {
    std::lock_guard<std::mutex> lock(mutexUpgrade);
    return currentPkgProgress;
}

bool PackageDownloader::speed(double& bytesPerSecond) {
    std::lock_guard<std::mutex> lock(mutexUpgrade);
    bytesPerSecond = speedFilter.value;
    return speedFilter.valid;
}

bool PackageDownloader::waitForNextLook() {
    std::unique_lock<std::mutex> lock(mutexUpgrade);
    // The stop cuts the pause short; the pause itself keeps an idle thread cheap.
    wake.wait_for(lock, std::chrono::milliseconds(settings.idleMs), [this] { return mustExit; });
    return !mustExit;
}

void PackageDownloader::run() {
    const int slots = settings.slots > 0 ? settings.slots : 1;
    slotsOfThread = std::vector<Slot>(static_cast<size_t>(slots));
    slotShare.assign(static_cast<size_t>(slots), 0.0);
    multi = curl_multi_init();
    for (int k = 0; k < slots; ++k) {
        Slot& slot = slotsOfThread[static_cast<size_t>(k)];
        slot.owner = this;
        slot.index = k;
        slot.handle = curl_easy_init();
        CURL* h = slot.handle;
        curl_assert(curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L));
        curl_assert(curl_easy_setopt(h, CURLOPT_NOPROXY, "localhost,127.0.0.1"));
        curl_assert(curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https"));
        curl_assert(curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L));
        // Peer and host are verified: a package is code and data the pilot flies with.
        curl_assert(curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L));
        curl_assert(curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L));
        if (!settings.caFile.empty()) curl_assert(curl_easy_setopt(h, CURLOPT_CAINFO, settings.caFile.c_str()));
        curl_assert(curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, settings.connectSeconds));
        curl_assert(curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, settings.lowSpeedBytes));
        curl_assert(curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, settings.lowSpeedSeconds));
        curl_assert(curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &PackageDownloader::onData));
        curl_assert(curl_easy_setopt(h, CURLOPT_WRITEDATA, &slot));
        curl_assert(curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &PackageDownloader::onProgress));
        curl_assert(curl_easy_setopt(h, CURLOPT_XFERINFODATA, &slot));
        curl_assert(curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L));
    }
    while (waitForNextLook()) {
        QueuedPackage entry;
        uint64_t generation = 0;
        {
            std::lock_guard<std::mutex> lock(mutexUpgrade);
            // After a failed package the main thread answers first (it shows the error and
            // empties or releases the queue), so a failing mirror is not asked again and again.
            if (upPause || toUpgrade.empty() || downloadState == WRITE_ERROR || downloadState == DOWNLOAD_ERROR)
                continue;
            entry = toUpgrade.front();
            generation = runGeneration;
        }
        downloadPackage(entry, generation);
    }
    for (Slot& slot : slotsOfThread) curl_easy_cleanup(slot.handle);
    curl_multi_cleanup(static_cast<CURLM*>(multi));
}

void PackageDownloader::downloadPackage(const QueuedPackage& entry, uint64_t generation) {
    const std::string name = packageNameOfPath(entry.infoPath);
    // Removes the front entry when it is still the one this package began with.
    auto dropFront = [&](const std::wstring& message) {
        std::lock_guard<std::mutex> lock(mutexUpgrade);
        if (!message.empty()) errorMessages.push_back(message);
        if (generation == runGeneration && !toUpgrade.empty()) toUpgrade.pop_front();
    };
    Package package;
    package.entry = entry;
    PackageInfoError error;
    if (!readDownloadablePackageInfo(entry.info, package.info, error)) {
        std::cerr << "Package skipped: " << entry.infoPath << ": key \"" << error.key << "\": " << error.reason << "\n";
        dropFront(L"Error: The package " + convertUtf8ToWString(name) +
                  L" cannot be downloaded: its description is damaged (" + convertUtf8ToWString(error.key) + L").");
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutexUpgrade);
        isTerrainUpgrading = package.info.type == "TERRAIN";
        package.host = mirrorOverride;
    }
    const std::string override = package.host;
    package.folder = storage.absolutePath(package.info.targetFolder());
    if (storage.makeFolder) storage.makeFolder(package.folder);
    const int64_t freeBytes = storage.freeSpace ? storage.freeSpace(package.folder) : 0;
    uint64_t required = 0;
    package.info.requiredSpace(required);
    if (freeBytes < 0 || static_cast<uint64_t>(freeBytes) < required) {
        std::cerr << "Not enough space for " << name << " availableSpace: " << freeBytes
                  << " requiredSpace: " << required << "\n";
        auto text = [this](double bytes) {
            return storage.spaceText ? storage.spaceText(bytes) : std::to_string(static_cast<uint64_t>(bytes));
        };
        dropFront(L"Error: Not enough space available for: " + convertUtf8ToWString(name) + L"\nRequired: " +
                  convertUtf8ToWString(text(static_cast<double>(required))) + L"\nAvailable: " +
                  (freeBytes <= 0 ? std::wstring(L"n/A") : convertUtf8ToWString(text(static_cast<double>(freeBytes)))) +
                  L"\nSome desired functionality of Quarven will not be available without this package.\n"
                  L"However other features can still be used.\n"
                  L"To solve this issue please free up some space and try again.");
        return;
    }
    package.host.clear();
    if (!package.info.mirrors.empty()) {
        const int number = settings.random ? settings.random() : std::rand();
        const size_t i = static_cast<size_t>(number < 0 ? -(number + 1) : number) % package.info.mirrors.size();
        package.host = package.info.mirrors[i];
        package.prefix = package.info.mirrorPrefixes[i];
    }
    if (!override.empty()) package.host = override;
    std::cout << "finalMirror: " << package.host << "\n";
    {
        std::lock_guard<std::mutex> lock(mutexUpgrade);
        lastSpeedMeasureBytes = 0;
        speedFilter.valid = false;
        speedFilter.value = 0;
        lastSpeedMeasureTime = getSecs();
    }
    size_t position = 0;
    size_t handled = 0;
    while (position < package.info.fileNames.size()) {
        bool done = false;
        for (int attempt = 0; attempt < settings.attempts && !done; ++attempt) {
            size_t batchPosition = position;
            size_t batchHandled = handled;
            if (runBatch(package, batchPosition, batchHandled, attempt, generation)) {
                position = batchPosition;
                handled = batchHandled;
                done = true;
            } else {
                std::lock_guard<std::mutex> lock(mutexUpgrade);
                if (mustExit || generation != runGeneration) return;
            }
        }
        if (!done) return;  // the state tells the main thread what failed; the entry stays at the front
    }
    std::lock_guard<std::mutex> lock(mutexUpgrade);
    if (downloadState == DOWNLOAD_OK && generation == runGeneration && !toUpgrade.empty()) {
        currentPkgProgress = 1.0;
        finishedPackages.push_back(std::move(package.entry));
        toUpgrade.pop_front();
    }
}

bool PackageDownloader::runBatch(Package& package, size_t& position, size_t& handled, int attempt,
                                 uint64_t generation) {
    const size_t total = package.info.fileNames.size();
    const bool lastAttempt = attempt + 1 >= settings.attempts;
    {
        std::lock_guard<std::mutex> lock(mutexUpgrade);
        currentPkgProgress = static_cast<double>(handled) / total;
        if (mustExit || generation != runGeneration) return false;
        downloadState = DOWNLOADING;
        baseProgress = static_cast<double>(handled) / total;
        fileWeight = 1.0 / total;
        slotCount = 0;
    }
    const int slots = static_cast<int>(slotsOfThread.size());
    int k = 0;
    bool openFailed = false;
    while (k < slots && position < total) {
        const std::string fileName = package.info.fileNames[position] + package.info.suffix;
        const std::string checksum = package.info.checkSums[position];
        const std::string path = resolveInsideFolder(package.folder, fileName);
        if (path.empty()) {
            std::cerr << "Refused file name outside " << package.folder << ": " << fileName << "\n";
            openFailed = true;
            break;
        }
        if (isRegularFile(path) && sameChecksum(fileSHA256(path), checksum)) {
            std::cout << "File already exists: " << path << "\n";
            ++handled;
            ++position;
            continue;
        }
        const size_t slash = fileName.rfind('/');
        if (slash != std::string::npos && storage.makeFolder)
            storage.makeFolder(package.folder + (package.folder.back() == '/' ? "" : "/") + fileName.substr(0, slash));
        Slot& slot = slotsOfThread[static_cast<size_t>(k)];
        slot.path = path + ".000";
        slot.checksum = checksum;
        slot.out.clear();
        slot.out.open(slot.path, std::ios::binary | std::ios::trunc);
        if (!slot.out) {
            std::cerr << "Cannot create " << slot.path << "\n";
            ++k;
            openFailed = true;
            break;
        }
        slot.address = "https://" + package.host + package.prefix + fileName;
        std::cout << "start downloading: " << slot.address << "\n";
        curl_assert(curl_easy_setopt(slot.handle, CURLOPT_URL, slot.address.c_str()));
        {
            std::lock_guard<std::mutex> lock(mutexUpgrade);
            slotShare[static_cast<size_t>(k)] = 0;
        }
        curl_multi_add_handle(static_cast<CURLM*>(multi), slot.handle);
        ++handled;
        ++position;
        ++k;
    }
    {
        std::lock_guard<std::mutex> lock(mutexUpgrade);
        slotCount = k;
    }
    bool ok = !openFailed;
    if (openFailed) {
        if (lastAttempt) {
            std::lock_guard<std::mutex> lock(mutexUpgrade);
            downloadState = WRITE_ERROR;
        }
    }
    if (ok && k > 0 && !performMultiBlocking(static_cast<CURLM*>(multi))) ok = false;
    for (int i = 0; i < k; ++i) {
        Slot& slot = slotsOfThread[static_cast<size_t>(i)];
        curl_multi_remove_handle(static_cast<CURLM*>(multi), slot.handle);
        slot.out.close();
        if (!ok) continue;
        long status = 0;
        curl_easy_getinfo(slot.handle, CURLINFO_RESPONSE_CODE, &status);
        if (status != 200) {
            // An error page is no package file.
            std::cout << "Download failed: " << slot.address << ": HTTP status " << status << "\n";
            ok = false;
        } else if (slot.out.fail()) {
            ok = false;
        } else if (!sameChecksum(fileSHA256(slot.path), slot.checksum)) {
            std::cout << "Download failed: " << slot.address << ": checksum mismatch\n";
            ok = false;
        }
    }
    if (!ok) {
        std::cout << "Unsuccessful transfer #" << attempt << "\n";
        std::lock_guard<std::mutex> lock(mutexUpgrade);
        if (lastAttempt && downloadState != WRITE_ERROR) downloadState = DOWNLOAD_ERROR;
        return false;
    }
    std::lock_guard<std::mutex> lock(mutexUpgrade);
    if (generation != runGeneration) return false;
    if (downloadState == WRITE_ERROR || downloadState == DOWNLOAD_ERROR) {
        // A write failed although every transfer completed: the run is given up.
        toUpgrade.clear();
        ++runGeneration;
        return false;
    }
    downloadState = DOWNLOAD_OK;
    for (int i = 0; i < k; ++i) finishedFile.push_back(slotsOfThread[static_cast<size_t>(i)].path);
    return true;
}

size_t PackageDownloader::onData(char* data, size_t size, size_t count, void* user) {
    Slot* slot = static_cast<Slot*>(user);
    const size_t bytes = size * count;
    if (bytes == 0) return 0;
    if (!slot->out) {
        std::lock_guard<std::mutex> lock(slot->owner->mutexUpgrade);
        slot->owner->downloadState = WRITE_ERROR;
        return bytes;
    }
    slot->out.write(data, static_cast<std::streamsize>(bytes));
    slot->owner->noteBytes(bytes);
    return bytes;
}

void PackageDownloader::noteBytes(size_t count) {
    const double now = getSecs();
    std::lock_guard<std::mutex> lock(mutexUpgrade);
    lastSpeedMeasureBytes += count;
    const double elapsed = now - lastSpeedMeasureTime;
    if (elapsed > 0.1 && lastSpeedMeasureBytes > 100) {
        const double rate = static_cast<double>(lastSpeedMeasureBytes) / elapsed;
        if (!speedFilter.valid) {
            speedFilter.value = rate;
            speedFilter.time = now;
            speedFilter.valid = true;
        } else if (now - speedFilter.time > speedFilter.minInterval) {
            const double d = std::exp(-(now - speedFilter.time) * speedFilter.decayRate);
            speedFilter.value = (1 - d) * rate + d * speedFilter.value;
            speedFilter.time = now;
        }
        lastSpeedMeasureBytes = 0;
        lastSpeedMeasureTime = now;
    }
}

int PackageDownloader::onProgress(void* user, int64_t total, int64_t now, int64_t, int64_t) {
    if (total <= 1) return 0;
    Slot* slot = static_cast<Slot*>(user);
    PackageDownloader* owner = slot->owner;
    const double share = static_cast<double>(now) / static_cast<double>(total) * owner->fileWeight;
    std::lock_guard<std::mutex> lock(owner->mutexUpgrade);
    owner->slotShare[static_cast<size_t>(slot->index)] = share;
    double sum = owner->baseProgress;
    for (int i = 0; i < owner->slotCount; ++i) sum += owner->slotShare[static_cast<size_t>(i)];
    owner->currentPkgProgress = sum;
    return owner->downloadState == WRITE_ERROR ? -1 : 0;
}
