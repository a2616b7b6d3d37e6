#include "gui/draw/ConcurrentImageLoader.h"

#include "support/EngineFixtures.h"
#include "support/TempDir.h"
#include "util/timing.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using irr::core::dimension2d;
using irr::u32;
using irr::video::IImage;
using irr::video::ITexture;
using irr::video::SColor;

namespace {

// What one callback saw.
struct Delivery {
    int request = -1;
    bool hasImage = false;
    dimension2d<u32> size;
    SColor firstPixel;
    bool insideUpdate = false;
    bool onMainThread = false;
    int updateCount = 0; // the update() call that delivered it
};

class ConcurrentImageLoaderTest : public NullDeviceTest {
protected:
    // A w x h image file of one colour below the temp dir; the extension picks the format.
    std::string writeImage(const std::string& name, u32 w, u32 h, SColor color) {
        const std::string path = dir.path(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        IImage* image = driver->createImage(irr::video::ECF_A8R8G8B8, dimension2d<u32>(w, h));
        image->fill(color);
        const bool written = driver->writeImageToFile(image, path.c_str());
        image->drop();
        EXPECT_TRUE(written) << path;
        return path;
    }

    // Runs update() as the frame loop does until done() holds (false after a
    // bound far above any expected wait).
    bool pumpUntil(ConcurrentImageLoader& loader, const std::function<bool()>& done) {
        const double start = getSecs();
        for (;;) {
            ++updates;
            insideUpdate = true;
            loader.update();
            insideUpdate = false;
            if (done())
                return true;
            if (getSecs() - start > 20.0)
                return false;
            delay(1);
        }
    }

    // A loadImage callback that records its delivery as request number n.
    std::function<void(IImage*)> recordImage(int n) {
        return [this, n](IImage* image) {
            Delivery d = describe(n, image != nullptr);
            if (image) {
                d.size = image->getDimension();
                d.firstPixel = image->getPixel(0, 0);
                image->drop();
            }
            deliveries.push_back(d);
        };
    }

    std::function<void(ITexture*)> recordTexture(int n, std::vector<ITexture*>* textures = nullptr) {
        return [this, n, textures](ITexture* texture) {
            Delivery d = describe(n, texture != nullptr);
            if (texture)
                d.size = texture->getSize();
            deliveries.push_back(d);
            if (textures)
                textures->push_back(texture);
        };
    }

    Delivery describe(int n, bool has) const {
        Delivery d;
        d.request = n;
        d.hasImage = has;
        d.insideUpdate = insideUpdate;
        d.onMainThread = std::this_thread::get_id() == mainThread;
        d.updateCount = updates;
        return d;
    }

    TempDir dir;
    std::vector<Delivery> deliveries;
    bool insideUpdate = false;
    int updates = 0;
    const std::thread::id mainThread = std::this_thread::get_id();
};

// Restores the process's (and so the engine's) working directory.
class WorkingDirectoryGuard {
public:
    explicit WorkingDirectoryGuard(irr::io::IFileSystem* fs) : fs(fs), saved(fs->getWorkingDirectory()) {}
    ~WorkingDirectoryGuard() { fs->changeWorkingDirectoryTo(saved); }

private:
    irr::io::IFileSystem* fs;
    irr::io::path saved;
};

// Paths that hold no image: one that does not exist, a directory and files
// that do not decode.
enum class BadKind { Missing, Directory, Bytes };
struct BadFile {
    const char* name;
    BadKind kind;
    std::string bytes;
};
const BadFile kBadFiles[] = {
    {"missing.png", BadKind::Missing, ""},
    {"garbage.png", BadKind::Bytes, "this is no image at all"},
    {"empty.png", BadKind::Bytes, ""},
    {"folder.png", BadKind::Directory, ""},
    {"truncated.png", BadKind::Bytes, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
};

std::string makeBadFile(const TempDir& dir, const BadFile& bad) {
    if (bad.kind == BadKind::Directory)
        std::filesystem::create_directories(dir.path(bad.name));
    else if (bad.kind == BadKind::Bytes)
        dir.write(bad.name, bad.bytes);
    return dir.path(bad.name);
}

} // namespace

TEST_F(ConcurrentImageLoaderTest, DeliversImagesInRequestOrderOnlyInsideUpdate) {
    const SColor red(255, 255, 0, 0), green(255, 0, 255, 0), blue(255, 0, 0, 255);
    std::vector<std::string> paths = {writeImage("a.png", 3, 2, red), "", writeImage("b.png", 5, 4, green), "",
                                      writeImage("c.bmp", 7, 1, blue)};
    paths[1] = makeBadFile(dir, kBadFiles[0]);
    paths[3] = makeBadFile(dir, kBadFiles[1]);

    ConcurrentImageLoader loader(device);
    for (size_t i = 0; i < paths.size(); ++i)
        loader.loadImage(paths[i], recordImage(static_cast<int>(i)));
    EXPECT_TRUE(deliveries.empty()) << "nothing is delivered outside update()";
    ASSERT_TRUE(pumpUntil(loader, [&] { return deliveries.size() >= paths.size(); }));
    ASSERT_EQ(deliveries.size(), paths.size());

    struct Expected {
        bool hasImage;
        u32 w, h;
        SColor color;
    };
    const Expected expected[] = {{true, 3, 2, red}, {false, 0, 0, {}}, {true, 5, 4, green}, {false, 0, 0, {}},
                                 {true, 7, 1, blue}};
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        const Delivery& d = deliveries[i];
        EXPECT_EQ(d.request, static_cast<int>(i)) << "request order";
        EXPECT_TRUE(d.insideUpdate);
        EXPECT_TRUE(d.onMainThread);
        EXPECT_EQ(d.hasImage, expected[i].hasImage);
        if (expected[i].hasImage) {
            EXPECT_EQ(d.size, dimension2d<u32>(expected[i].w, expected[i].h));
            EXPECT_TRUE(colorNear(d.firstPixel, expected[i].color, 0));
        }
    }
    // Nothing is delivered twice.
    for (int i = 0; i < 5; ++i)
        loader.update();
    EXPECT_EQ(deliveries.size(), paths.size());
}

TEST_F(ConcurrentImageLoaderTest, UnreadableFilesGiveNullImagesAndTextures) {
    ConcurrentImageLoader loader(device);
    int n = 0;
    for (const BadFile& bad : kBadFiles) {
        const std::string path = makeBadFile(dir, bad);
        loader.loadImage(path, recordImage(n++));
        loader.loadTexture(path, recordTexture(n++));
    }
    EXPECT_TRUE(deliveries.empty()) << "a failure is reported in a later update, not inside the request";
    ASSERT_TRUE(pumpUntil(loader, [&] { return deliveries.size() >= static_cast<size_t>(n); }));
    ASSERT_EQ(deliveries.size(), static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(kBadFiles[i / 2].name);
        EXPECT_EQ(deliveries[i].request, i);
        EXPECT_FALSE(deliveries[i].hasImage);
        EXPECT_TRUE(deliveries[i].insideUpdate);
    }
}

TEST_F(ConcurrentImageLoaderTest, ImageFileShorterThanAFormatFooterDecodes) {
    // A whole 1 x 1 image in 14 bytes: shorter than the footer some format
    // checks look for at the end of a file.
    const std::string path = dir.write("tiny.ppm", std::string("P6 1 1 255\n\x80\x80\x80", 14));
    ConcurrentImageLoader loader(device);
    loader.loadImage(path, recordImage(0));
    ASSERT_TRUE(pumpUntil(loader, [&] { return !deliveries.empty(); }));
    ASSERT_TRUE(deliveries[0].hasImage);
    EXPECT_EQ(deliveries[0].size, dimension2d<u32>(1, 1));
    EXPECT_TRUE(colorNear(deliveries[0].firstPixel, SColor(255, 128, 128, 128), 0));
}

TEST_F(ConcurrentImageLoaderTest, CallbackMayQueueFurtherRequests) {
    const std::string first = writeImage("first.png", 2, 2, SColor(255, 1, 2, 3));
    const std::string second = writeImage("second.png", 4, 4, SColor(255, 4, 5, 6));
    ConcurrentImageLoader loader(device);
    auto recordSecond = recordImage(1);
    auto recordFirst = recordImage(0);
    loader.loadImage(first, [&](IImage* image) {
        recordFirst(image);
        loader.loadImage(second, recordSecond); // the loader's lock must not be held here
    });
    ASSERT_TRUE(pumpUntil(loader, [&] { return deliveries.size() >= 2; }));
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[0].request, 0);
    EXPECT_EQ(deliveries[1].request, 1);
    EXPECT_EQ(deliveries[1].size, dimension2d<u32>(4, 4));
    EXPECT_GT(deliveries[1].updateCount, deliveries[0].updateCount) << "a new request waits for a later update";
}

TEST_F(ConcurrentImageLoaderTest, RequestsFromOtherThreadsArriveOnTheMainThreadInTheirOrder) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 8;
    std::vector<std::string> files;
    for (int t = 0; t < kThreads; ++t)
        files.push_back(writeImage("t" + std::to_string(t) + ".png", static_cast<u32>(t + 1), 1, SColor(255, 9, 9, 9)));

    ConcurrentImageLoader loader(device);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
                loader.loadImage(files[t], recordImage(t * kPerThread + i));
        });
    }
    // Updates run while the other threads are still queueing.
    const bool done = pumpUntil(loader, [&] { return deliveries.size() >= kThreads * kPerThread; });
    for (std::thread& t : threads)
        t.join();
    ASSERT_TRUE(done);
    ASSERT_EQ(deliveries.size(), static_cast<size_t>(kThreads * kPerThread));
    std::vector<int> next(kThreads, 0);
    for (const Delivery& d : deliveries) {
        const int t = d.request / kPerThread;
        EXPECT_EQ(d.request % kPerThread, next[t]++) << "thread " << t << " out of order";
        EXPECT_TRUE(d.onMainThread);
        EXPECT_EQ(d.size, dimension2d<u32>(static_cast<u32>(t + 1), 1));
    }
}

TEST_F(ConcurrentImageLoaderTest, TextureIsNamedByAbsolutePathAndLaterRequestsAnswerAtOnce) {
    writeImage("tile.png", 8, 8, SColor(255, 10, 20, 30));
    irr::io::IFileSystem* fs = device->getFileSystem();
    WorkingDirectoryGuard guard(fs);
    ASSERT_TRUE(fs->changeWorkingDirectoryTo(dir.path().c_str()));
    const irr::io::path absolute = fs->getAbsolutePath("tile.png");
    ASSERT_EQ(absolute[0], '/');

    ConcurrentImageLoader loader(device);
    std::vector<ITexture*> textures;
    loader.loadTexture("tile.png", recordTexture(0, &textures));
    EXPECT_TRUE(deliveries.empty()) << "a new file is read in the background";
    ASSERT_TRUE(pumpUntil(loader, [&] { return !deliveries.empty(); }));
    ASSERT_EQ(textures.size(), 1u);
    ITexture* texture = textures[0];
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getName().getPath(), absolute);
    EXPECT_EQ(texture->getSize(), dimension2d<u32>(0, 0)) << "null driver textures have no size";
    EXPECT_EQ(driver->findTexture(absolute), texture);

    // Every spelling of the file finds the cached texture before loadTexture returns.
    const std::string spellings[] = {"tile.png", "./tile.png", absolute.c_str(), dir.path("tile.png")};
    for (const std::string& spelling : spellings) {
        SCOPED_TRACE(spelling);
        ITexture* answer = nullptr;
        bool called = false;
        loader.loadTexture(spelling, [&](ITexture* t) {
            called = true;
            answer = t;
        });
        EXPECT_TRUE(called);
        EXPECT_EQ(answer, texture);
    }
}

TEST_F(ConcurrentImageLoaderTest, TextureCachedUnderThePlainNameAnswersAtOnce) {
    IImage* image = driver->createImage(irr::video::ECF_A8R8G8B8, dimension2d<u32>(2, 2));
    ITexture* preset = driver->addTexture("quarven-preset-texture", image);
    image->drop();
    ASSERT_NE(preset, nullptr);

    ConcurrentImageLoader loader(device);
    ITexture* answer = nullptr;
    loader.loadTexture("quarven-preset-texture", [&](ITexture* t) { answer = t; });
    EXPECT_EQ(answer, preset);
}

TEST_F(ConcurrentImageLoaderTest, SameNewFileTwiceInOneFrameGivesTwoTextures) {
    const std::string path = writeImage("twice.png", 4, 2, SColor(255, 50, 60, 70));
    const irr::io::path absolute = device->getFileSystem()->getAbsolutePath(path.c_str());
    const u32 before = driver->getTextureCount();

    ConcurrentImageLoader loader(device);
    std::vector<ITexture*> textures;
    loader.loadTexture(path, recordTexture(0, &textures));
    loader.loadTexture(path, recordTexture(1, &textures));
    ASSERT_TRUE(pumpUntil(loader, [&] { return textures.size() >= 2; }));
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(deliveries[0].request, 0);
    EXPECT_EQ(deliveries[1].request, 1);
    ASSERT_NE(textures[0], nullptr);
    ASSERT_NE(textures[1], nullptr);
    EXPECT_NE(textures[0], textures[1]);
    EXPECT_EQ(textures[0]->getName().getPath(), absolute);
    EXPECT_EQ(textures[1]->getName().getPath(), absolute);
    EXPECT_EQ(driver->getTextureCount(), before + 2);
}

TEST_F(ConcurrentImageLoaderTest, FileInsideAnEngineArchiveLoads) {
    // Not on disk under this name, only through the engine's file system.
    writeImage("archive/quarven-archived-tile.png", 6, 3, SColor(255, 200, 100, 0));
    ASSERT_TRUE(device->getFileSystem()->addFileArchive(dir.path("archive").c_str(), true, true,
                                                         irr::io::EFAT_FOLDER));
    ConcurrentImageLoader loader(device);
    loader.loadImage("quarven-archived-tile.png", recordImage(0));
    ASSERT_TRUE(pumpUntil(loader, [&] { return !deliveries.empty(); }));
    ASSERT_TRUE(deliveries[0].hasImage);
    EXPECT_EQ(deliveries[0].size, dimension2d<u32>(6, 3));
}

TEST_F(ConcurrentImageLoaderTest, RequestsWithoutCallbackAreIgnored) {
    const std::string path = writeImage("nocallback.png", 2, 2, SColor(255, 3, 3, 3));
    ConcurrentImageLoader loader(device);
    loader.loadImage(path, std::function<void(IImage*)>());
    loader.loadTexture(path, std::function<void(ITexture*)>());
    loader.loadImage(path, recordImage(0));
    ASSERT_TRUE(pumpUntil(loader, [&] { return !deliveries.empty(); }));
    EXPECT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].request, 0);
}

TEST_F(ConcurrentImageLoaderTest, DestroyingWithQueuedRequestsCallsNoCallback) {
    const std::string path = writeImage("queued.png", 16, 16, SColor(255, 1, 1, 1));
    constexpr int kRequests = 200;
    std::atomic<int> released{0};
    std::atomic<int> releasedOffMain{0};
    const std::thread::id mainThread = std::this_thread::get_id();
    int called = 0;
    {
        ConcurrentImageLoader loader(device);
        // One delivered request first, so that the worker is surely running.
        loader.loadImage(path, recordImage(0));
        ASSERT_TRUE(pumpUntil(loader, [&] { return !deliveries.empty(); }));
        for (int i = 0; i < kRequests; ++i) {
            // Callbacks may own engine objects, so they must die on the main thread.
            std::shared_ptr<int> owned(new int(i), [&](int* p) {
                ++released;
                if (std::this_thread::get_id() != mainThread)
                    ++releasedOffMain;
                delete p;
            });
            auto callback = [owned, &called](IImage* image) {
                ++called;
                if (image)
                    image->drop();
            };
            if (i % 2)
                loader.loadImage(path, callback);
            else
                loader.loadTexture(path, [owned, &called](ITexture*) { ++called; });
        }
    }
    EXPECT_EQ(called, 0);
    EXPECT_EQ(released.load(), kRequests);
    EXPECT_EQ(releasedOffMain.load(), 0);
}

TEST_F(ConcurrentImageLoaderTest, FailedThreadStartIsReportedAndUpdateReadsTheFiles) {
    const std::string path = writeImage("nothread.png", 3, 3, SColor(255, 7, 8, 9));
    testing::internal::CaptureStderr();
    // Nothing may join the thread that never started: the destructor would crash.
    auto loader = std::make_unique<ConcurrentImageLoader>(
        device, [](pthread_t&, ThreadFunction, void*, bool, int) { return false; });
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("no background thread"), std::string::npos) << report;

    std::vector<ITexture*> textures;
    loader->loadImage(path, recordImage(0));
    loader->loadTexture(path, recordTexture(1, &textures));
    loader->loadImage(dir.path("missing.png"), recordImage(2));
    ++updates;
    insideUpdate = true;
    loader->update();
    insideUpdate = false;
    ASSERT_EQ(deliveries.size(), 3u) << "without a worker one update serves all requests";
    EXPECT_TRUE(deliveries[0].hasImage);
    EXPECT_EQ(deliveries[0].size, dimension2d<u32>(3, 3));
    EXPECT_TRUE(deliveries[1].hasImage);
    EXPECT_FALSE(deliveries[2].hasImage);
    for (const Delivery& d : deliveries)
        EXPECT_TRUE(d.insideUpdate && d.onMainThread);
    loader.reset();
}
