#include "gui/draw/ConcurrentImageLoader.h"

#include "gui/draw/LoadTextureFile.h"
#include "util/timing.h"

#include <irrlicht.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <iostream>
#include <list>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint32_t kIdleSleepMs = 10;

// Zero bytes kept in front of a file's bytes. The engine's memory files accept
// negative seek positions, and its TGA format check reads the 26-byte footer
// from before the start of any shorter file; the margin keeps such reads
// inside our buffer (they find zeros, which match no format).
constexpr size_t kFrontMargin = 64;

// What the reading step found at a request's path.
enum class FileState {
    NotRead,   // not read yet
    Read,      // bytes hold the whole file
    NotOnDisk, // no such file on disk; the engine's archives may still hold it
    Unreadable // exists but cannot be read as a regular file
};

// Reads a whole regular file with plain POSIX calls (thread-safe, no engine)
// into bytes, after kFrontMargin zeros. The engine's memory files take a
// 32-bit length, so larger files count as unreadable.
FileState readWholeFile(const std::string& path, std::string& bytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? FileState::NotOnDisk : FileState::Unreadable;
    FileState state = FileState::Unreadable;
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= INT_MAX) {
        bytes.reserve(kFrontMargin + static_cast<size_t>(info.st_size));
        bytes.assign(kFrontMargin, '\0');
        char chunk[65536];
        for (;;) {
            const ssize_t n = read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 || bytes.size() - kFrontMargin + static_cast<size_t>(n) > static_cast<size_t>(INT_MAX))
                break; // a read error, or a file that grew past the limit
            if (n == 0) {
                state = FileState::Read;
                break;
            }
            bytes.append(chunk, static_cast<size_t>(n));
        }
    }
    close(fd);
    if (state != FileState::Read)
        std::string().swap(bytes);
    return state;
}

} // namespace

class ConcurrentImageLoaderPrivate {
public:
    struct LoadInfo {
        std::string path;
        std::function<void(irr::video::IImage*)> callback;
        std::string bytes;
        FileState state = FileState::NotRead;
    };
    using LoadList = std::list<LoadInfo>;

    explicit ConcurrentImageLoaderPrivate(irr::IrrlichtDevice* device)
        : device(device), driver(device->getVideoDriver()) {}

    static void* threadMainWrapper(void* argument);

    // Reads every request of the batch, oldest first, until a stop is requested.
    void readBatch();
    bool stopping();
    // Turns a read request into an image (one reference) or null. Main thread.
    irr::video::IImage* decode(LoadInfo& info);

    irr::IrrlichtDevice* device;
    irr::video::IVideoDriver* driver;
    pthread_t thread{};
    bool workerRunning = false;

    std::mutex mutex;
    // Guarded by mutex.
    bool stopRequested = false;
    LoadList requests;
    LoadList results;

    // The requests being read. Only the worker touches it while it runs (only
    // update() when there is no worker); the destructor after the join. So the
    // callbacks, which may hold engine objects, are destroyed on the main thread.
    LoadList batch;
};

void* ConcurrentImageLoaderPrivate::threadMainWrapper(void* argument) {
    auto* p = static_cast<ConcurrentImageLoaderPrivate*>(argument);
    for (;;) {
        bool idle;
        {
            std::lock_guard<std::mutex> lock(p->mutex);
            if (p->stopRequested)
                break;
            // A batch is handed over whole, after its last request was read.
            p->results.splice(p->results.end(), p->batch);
            p->batch.splice(p->batch.end(), p->requests);
            idle = p->batch.empty();
        }
        if (idle)
            delay(kIdleSleepMs);
        else
            p->readBatch();
    }
    return nullptr;
}

bool ConcurrentImageLoaderPrivate::stopping() {
    std::lock_guard<std::mutex> lock(mutex);
    return stopRequested;
}

void ConcurrentImageLoaderPrivate::readBatch() {
    for (LoadInfo& info : batch) {
        // Checked before every file so that shutdown does not wait for a long queue.
        if (stopping())
            return;
        info.state = readWholeFile(info.path, info.bytes);
    }
}

irr::video::IImage* ConcurrentImageLoaderPrivate::decode(LoadInfo& info) {
    switch (info.state) {
    case FileState::Read: {
        if (info.bytes.size() <= kFrontMargin)
            return nullptr; // an empty file
        // Named by the path so that the loaders can choose by file extension.
        irr::io::IReadFile* file = device->getFileSystem()->createMemoryReadFile(
            &info.bytes[kFrontMargin], static_cast<irr::s32>(info.bytes.size() - kFrontMargin),
            irr::io::path(info.path.c_str()), false);
        if (!file)
            return nullptr;
        irr::video::IImage* image = driver->createImageFromFile(file);
        file->drop();
        std::string().swap(info.bytes);
        return image;
    }
    case FileState::NotOnDisk:
        // Perhaps inside an archive added to the engine's file system; the
        // engine reports a file it cannot find either.
        return driver->createImageFromFile(irr::io::path(info.path.c_str()));
    case FileState::NotRead:
    case FileState::Unreadable:
        break;
    }
    return nullptr;
}

ConcurrentImageLoader::ConcurrentImageLoader(irr::IrrlichtDevice* device, ThreadStarter startThread)
    : d(new ConcurrentImageLoaderPrivate(device)) {
    d->workerRunning = startThread(d->thread, &ConcurrentImageLoaderPrivate::threadMainWrapper, d, true, 0);
    if (!d->workerRunning)
        std::cerr << "Image loader: no background thread, images are read on the main thread" << std::endl;
}

ConcurrentImageLoader::~ConcurrentImageLoader() {
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->stopRequested = true;
    }
    if (d->workerRunning) {
        const int error = pthread_join(d->thread, nullptr);
        if (error != 0)
            std::cerr << "Image loader: cannot join its thread: " << std::strerror(error) << std::endl;
    }
    delete d;
}

void ConcurrentImageLoader::loadImage(const std::string& path,
                                      const std::function<void(irr::video::IImage*)>& callback) {
    if (!callback)
        return; // calling it in update() would throw inside the frame loop
    ConcurrentImageLoaderPrivate::LoadInfo info;
    info.path = path;
    info.callback = callback;
    std::lock_guard<std::mutex> lock(d->mutex);
    d->requests.push_back(std::move(info));
}

void ConcurrentImageLoader::loadTexture(const std::string& path,
                                        const std::function<void(irr::video::ITexture*)>& callback) {
    if (!callback)
        return;
    const irr::io::path plain(path.c_str());
    const irr::io::path absolute = d->device->getFileSystem()->getAbsolutePath(plain);
    irr::video::IVideoDriver* driver = d->driver;
    if (irr::video::ITexture* texture = driver->findTexture(absolute)) {
        callback(texture);
        return;
    }
    if (irr::video::ITexture* texture = driver->findTexture(plain)) {
        callback(texture);
        return;
    }
    loadImage(path, [callback, absolute, driver](irr::video::IImage* image) {
        irr::video::ITexture* texture = nullptr;
        if (image) {
            texture = addDecodedTextureFile(driver, absolute, image);
            image->drop();
        }
        callback(texture);
    });
}

void ConcurrentImageLoader::update() {
    if (!d->workerRunning) {
        {
            std::lock_guard<std::mutex> lock(d->mutex);
            d->batch.splice(d->batch.end(), d->requests);
        }
        d->readBatch();
        std::lock_guard<std::mutex> lock(d->mutex);
        d->results.splice(d->results.end(), d->batch);
    }
    ConcurrentImageLoaderPrivate::LoadList ready;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        ready.splice(ready.end(), d->results);
    }
    // No lock from here on: callbacks may queue new requests.
    for (ConcurrentImageLoaderPrivate::LoadInfo& info : ready)
        info.callback(d->decode(info));
}
