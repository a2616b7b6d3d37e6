// Pools that keep the large height arrays and small records of a terrain
// level update for reuse instead of allocating one per node visit. A pool has
// no upper bound: it grows to the most items out at once and keeps them until
// clear(). Every creation is announced on standard output with the pool's name.
#pragma once

#include <cstdio>
#include <list>
#include <mutex>

template <class T>
class IAllocationCollector {
public:
    explicit IAllocationCollector(const char* name) : name(name) {}
    virtual ~IAllocationCollector() = default;
    IAllocationCollector(const IAllocationCollector&) = delete;
    IAllocationCollector& operator=(const IAllocationCollector&) = delete;

    virtual void clear() = 0;

    void giveBack(T* item) {
        std::lock_guard<std::mutex> hold(mutex);
        items.push_back(item);
    }
    // Items created so far (never decreases).
    unsigned createdCount() {
        std::lock_guard<std::mutex> hold(mutex);
        return counter;
    }
    unsigned pooledCount() {
        std::lock_guard<std::mutex> hold(mutex);
        return static_cast<unsigned>(items.size());
    }

protected:
    // A pooled item, or a new one from `make` after counting and announcing it.
    template <class Make>
    T* obtainWith(const char* kind, Make make) {
        std::lock_guard<std::mutex> hold(mutex);
        T* item = nullptr;
        if (items.empty()) {
            ++counter;
            std::printf("%s counter: %u\n", name, counter);
        } else {
            item = items.front();
            items.pop_front();
        }
        if (!item) {
            std::printf("%s create %s\n", name, kind);
            item = make();
        }
        return item;
    }

    std::mutex mutex;
    std::list<T*> items;
    unsigned counter = 0;
    const char* name;
};

template <class T, unsigned N>
class ArrayAllocationCollector : public IAllocationCollector<T> {
public:
    using IAllocationCollector<T>::IAllocationCollector;
    ~ArrayAllocationCollector() override { clear(); }

    T* obtain() {
        return this->obtainWith("Array", [] { return new T[N]; });
    }
    void clear() override {
        std::lock_guard<std::mutex> hold(this->mutex);
        for (T* item : this->items) delete[] item;
        this->items.clear();
    }
};

template <class T>
class ObjectAllocationCollector : public IAllocationCollector<T> {
public:
    using IAllocationCollector<T>::IAllocationCollector;
    ~ObjectAllocationCollector() override { clear(); }

    T* obtain() {
        return this->obtainWith("Object", [] { return new T(); });
    }
    void clear() override {
        std::lock_guard<std::mutex> hold(this->mutex);
        for (T* item : this->items) delete item;
        this->items.clear();
    }
};
