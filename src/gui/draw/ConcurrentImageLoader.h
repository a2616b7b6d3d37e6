// Loads image files in the background and hands the images, or the textures
// made from them, to callbacks on the main thread.
//
// The engine is not thread-safe, so the background thread touches nothing of
// it: it only reads the files' bytes. update() (main thread, once per frame)
// decodes them with the engine's image loaders, creates textures and calls
// the callbacks in request order. A path that is not on disk is looked up
// through the engine's file system in update(), so files inside archives
// added to the engine still load.
#pragma once

#include "util/Threading.h"

#include <functional>
#include <string>

namespace irr {
class IrrlichtDevice;
namespace video { class IImage; class ITexture; }
}

class ConcurrentImageLoaderPrivate;

class ConcurrentImageLoader {
public:
    // How the worker thread is started; createThread except in tests.
    using ThreadStarter = bool (*)(pthread_t& thread, ThreadFunction function, void* argument, bool joinable,
                                   int stackSize);

    // Starts the worker. When no thread can be started this is reported on
    // standard error and update() reads the files itself.
    explicit ConcurrentImageLoader(irr::IrrlichtDevice* device, ThreadStarter startThread = &createThread);
    // Stops and joins the worker; pending requests are dropped without
    // calling their callbacks.
    ~ConcurrentImageLoader();
    ConcurrentImageLoader(const ConcurrentImageLoader&) = delete;
    ConcurrentImageLoader& operator=(const ConcurrentImageLoader&) = delete;

    // Queues path. The callback gets the image with one reference (the callee
    // drops it) or null when the file cannot be read or decoded. A request
    // without a callback is ignored. Any thread.
    void loadImage(const std::string& path, const std::function<void(irr::video::IImage*)>& callback);

    // The texture of path, named by its absolute path in the driver's texture
    // cache. Answered at once when the cache holds it already (under the
    // absolute or the given path), else in a later update(). The callback gets
    // null when the file cannot be read or decoded or no texture can be made.
    // Main thread.
    void loadTexture(const std::string& path, const std::function<void(irr::video::ITexture*)>& callback);

    // Delivers every request read so far, oldest first. Main thread.
    void update();

private:
    ConcurrentImageLoaderPrivate* d;
};
