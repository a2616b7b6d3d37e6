// The program's least-recently-used cache: values by key, at most `capacity`
// of them; adding one more releases the least recently used. The cache owns
// its values: they are released (by default deleted) when evicted, removed or
// cleared. Not thread-safe: one owner thread, or the owner's own lock.
#pragma once

#include <list>
#include <unordered_map>
#include <utility>

template <class Value>
struct LRUDeleteValue {
    void operator()(Value value) const { delete value; }
};

template <class Key, class Value, class Release = LRUDeleteValue<Value>>
class LRUCache {
public:
    explicit LRUCache(int capacity, Release release = Release()) : capacity(capacity), release(std::move(release)) {}
    ~LRUCache() { clear(); }
    LRUCache(const LRUCache&) = delete;
    LRUCache& operator=(const LRUCache&) = delete;

    // The stored value of the key, now the most recently used; null when absent.
    Value* lookup(const Key& key) {
        const auto it = map.find(key);
        if (it == map.end()) return nullptr;
        recency.splice(recency.end(), recency, it->second.position);
        return &it->second.value;
    }
    bool contains(const Key& key) const { return map.count(key) != 0; }

    // Stores the value as the most recently used, then evicts from the least
    // recently used end while over capacity. A value already stored under the
    // key is released first unless it is the same value.
    void addElement(const Key& key, Value value) {
        const auto it = map.find(key);
        if (it != map.end()) {
            if (!(it->second.value == value)) release(it->second.value);
            recency.erase(it->second.position);
            map.erase(it);
            --entries;
        }
        recency.push_back(key);
        map.emplace(key, Slot{std::move(value), std::prev(recency.end())});
        ++entries;
        trim();
    }

    // Releases the key's value; false when absent.
    bool remove(const Key& key) {
        const auto it = map.find(key);
        if (it == map.end()) return false;
        release(it->second.value);
        recency.erase(it->second.position);
        map.erase(it);
        --entries;
        return true;
    }

    void clear() {
        for (auto& entry : map) release(entry.second.value);
        map.clear();
        recency.clear();
        entries = 0;
    }

    // A smaller capacity evicts at once.
    void setCapacity(int newCapacity) {
        capacity = newCapacity;
        trim();
    }
    int getCapacity() const { return capacity; }
    int size() const { return entries; }
    // Keys, least recently used first.
    const std::list<Key>& order() const { return recency; }

private:
    struct Slot {
        Value value;
        typename std::list<Key>::iterator position;
    };
    void trim() {
        while (entries > capacity && !recency.empty()) {
            const Key oldest = recency.front();
            remove(oldest);
        }
    }

    std::unordered_map<Key, Slot> map;
    std::list<Key> recency; // least recently used first
    int entries = 0;
    int capacity;
    Release release;
};
