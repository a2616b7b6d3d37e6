// A texture file that is loaded the first time it is asked for, not when its
// holder is made. Decoding an image and building its mipmap levels costs a
// few milliseconds a texture on a software rasterizer, and most of what the
// cockpit's parts hold (previews, icons of windows, chart symbols) the first
// frame never draws: loading them as they are needed brings the first frame
// sooner. The first ask loads the whole texture before it is drawn, so a
// holder never draws without it (no picture that appears a frame late).
//
// Main thread only, like the driver it loads through. The driver's cache keeps
// one texture per path, so several holders of one file share it.
#pragma once

#include <functional>
#include <string>

namespace irr { namespace video { class ITexture; class IVideoDriver; } }

class TextureOnDemand {
public:
    // Told once when the file gives no texture, with the path asked for.
    using MissingReport = std::function<void(const std::string& path)>;

    // Nothing to load: reads as null.
    TextureOnDemand() = default;
    // A texture already loaded (or null): asks answer it as it is.
    TextureOnDemand(irr::video::ITexture* loaded) : texture(loaded), tried(true) {}
    // path as the driver opens it (absolute); a null driver loads nothing.
    TextureOnDemand(irr::video::IVideoDriver* driver, std::string path, MissingReport missing = nullptr);

    // The texture, loaded at the first call; null when the file gives none
    // (that answer is kept: a missing file is not opened again each frame).
    irr::video::ITexture* get() const;
    operator irr::video::ITexture*() const { return get(); }
    irr::video::ITexture* operator->() const { return get(); }
    // Whether the file was opened already (for tests and the start-up log).
    bool isLoaded() const { return tried; }
    const std::string& getPath() const { return path; }

private:
    irr::video::IVideoDriver* driver = nullptr;
    std::string path;
    MissingReport missing;
    mutable irr::video::ITexture* texture = nullptr;
    mutable bool tried = false;
};
