#include "chart/store/TextureCache.h"

#include <irrlicht/IVideoDriver.h>

#include <climits>

TextureCache::~TextureCache() { clear(); }

void TextureCache::RemoveTexture::operator()(const Entry& entry) const { entry.driver->removeTexture(entry.texture); }

int TextureCache::clampCapacity(std::size_t capacity) {
    return capacity > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(capacity);
}

void TextureCache::setCapacity(std::size_t capacity) { entries.setCapacity(clampCapacity(capacity)); }

TextureCache::State TextureCache::lookup(const std::string& name, irr::video::ITexture** texture) {
    if (const Entry* entry = entries.lookup(name)) {
        if (texture) *texture = entry->texture;
        return State::READY;
    }
    if (loading.count(name)) return State::LOADING;
    if (failed.count(name)) return State::FAILED;
    return State::MISSING;
}

void TextureCache::setLoading(const std::string& name) { loading.insert(name); }

void TextureCache::put(const std::string& name, irr::video::ITexture* texture, irr::video::IVideoDriver* driver) {
    loading.erase(name);
    entries.addElement(name, Entry{texture, driver});
}

void TextureCache::fail(const std::string& name) {
    loading.erase(name);
    failed.insert(name);
}

void TextureCache::clear() {
    entries.clear();
    loading.clear();
    failed.clear();
}
