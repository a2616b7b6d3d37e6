// A set of ids that is emptied and refilled with about as many every pass
// (what a map pass has drawn or labelled). It keeps its table across
// clearing, so a refill allocates nothing, and clearing costs nothing:
// entries of an older generation count as free slots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class IdSet {
public:
    // True when the id was not in the set yet.
    bool insert(int id);
    bool contains(int id) const;
    void clear() {
        ++generation;  // 64 bits: never wraps
        count = 0;
    }
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }

private:
    struct Slot {
        int id = 0;
        std::uint64_t generation = 0;  // live only when equal to the set's
    };
    // The slot holding the id, or the free slot where its probe ends.
    std::size_t find(int id) const;
    void grow();

    std::vector<Slot> slots;  // a power of two long, at most half full
    std::uint64_t generation = 1;
    std::size_t count = 0;
};
