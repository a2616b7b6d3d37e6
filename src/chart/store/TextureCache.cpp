#include "chart/store/TextureCache.h"

#include <irrlicht/IVideoDriver.h>

TextureCache::~TextureCache() { clear(); }

void TextureCache::setCapacity(std::size_t entries) {
    capacity = entries;
    trim();
}

TextureCache::State TextureCache::lookup(const std::string& name, irr::video::ITexture** texture) {
    const auto it = byName.find(name);
    if (it != byName.end()) {
        entries.splice(entries.begin(), entries, it->second);
        if (texture) *texture = it->second->texture;
        return State::READY;
    }
    if (loading.count(name)) return State::LOADING;
    if (failed.count(name)) return State::FAILED;
    return State::MISSING;
}

void TextureCache::setLoading(const std::string& name) { loading.insert(name); }

void TextureCache::put(const std::string& name, irr::video::ITexture* texture, irr::video::IVideoDriver* driver) {
    loading.erase(name);
    const auto it = byName.find(name);
    if (it != byName.end()) {
        if (it->second->texture != texture) it->second->driver->removeTexture(it->second->texture);
        entries.erase(it->second);
        byName.erase(it);
    }
    entries.push_front(Entry{name, texture, driver});
    byName[name] = entries.begin();
    trim();
}

void TextureCache::fail(const std::string& name) {
    loading.erase(name);
    failed.insert(name);
}

void TextureCache::clear() {
    for (const Entry& e : entries) e.driver->removeTexture(e.texture);
    entries.clear();
    byName.clear();
    loading.clear();
    failed.clear();
}

void TextureCache::trim() {
    while (entries.size() > capacity) {
        const Entry& last = entries.back();
        last.driver->removeTexture(last.texture);
        byName.erase(last.name);
        entries.pop_back();
    }
}
