// The chart store's texture cache: textures by name, at most `capacity` of
// them, the least recently used one removed from the video driver when a new
// one would exceed that. Map tiles and background pictures go through it, so
// the textures a long flight passes over do not pile up in video memory.
//
// Main thread only. Loads that finish after the cache is gone find it gone
// and remove their texture themselves (see `liveness`).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_set>

#include "util/LRUCache.h"

namespace irr::video { class ITexture; class IVideoDriver; }

class TextureCache {
public:
    enum class State { MISSING, LOADING, READY, FAILED };

    explicit TextureCache(std::size_t capacity = 0) : entries(clampCapacity(capacity)) {}
    // Removes every cached texture from its driver.
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    void setCapacity(std::size_t entries);
    std::size_t getCapacity() const { return static_cast<std::size_t>(entries.getCapacity()); }
    std::size_t size() const { return static_cast<std::size_t>(entries.size()); }
    std::size_t loadingCount() const { return loading.size(); }

    // The state of a name; a READY lookup makes it the most recently used.
    State lookup(const std::string& name, irr::video::ITexture** texture = nullptr);
    // A load was started for the name (until put or fail).
    void setLoading(const std::string& name);
    // The texture of a name (the cache now owns its place in the driver).
    void put(const std::string& name, irr::video::ITexture* texture, irr::video::IVideoDriver* driver);
    // The name could not be loaded; it stays FAILED until clear().
    void fail(const std::string& name);
    // Removes every texture and forgets every name.
    void clear();

    // Alive exactly as long as the cache: callbacks of loads keep a weak copy.
    std::weak_ptr<void> liveness() const { return alive; }

private:
    struct Entry {
        irr::video::ITexture* texture;
        irr::video::IVideoDriver* driver;
        bool operator==(const Entry& other) const { return texture == other.texture; }
    };
    // An evicted texture leaves its driver.
    struct RemoveTexture {
        void operator()(const Entry& entry) const;
    };
    static int clampCapacity(std::size_t capacity);

    LRUCache<std::string, Entry, RemoveTexture> entries;
    std::unordered_set<std::string> loading;
    std::unordered_set<std::string> failed;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};
