#include "util/IdSet.h"

std::size_t IdSet::find(int id) const {
    const std::size_t mask = slots.size() - 1;
    // Ids come in runs (store indices): neighbours stay neighbours within
    // blocks of 4096, so a pass over a run walks the table instead of jumping
    // (a cache miss an id); the blocks themselves are spread, so that strides
    // and distant runs do not pile up.
    const auto u = static_cast<std::uint32_t>(id);
    std::size_t i = static_cast<std::size_t>(u ^ ((u >> 12) * 0x9E3779B9u)) & mask;
    while (slots[i].generation == generation && slots[i].id != id) i = (i + 1) & mask;
    return i;
}

bool IdSet::contains(int id) const {
    if (count == 0) return false;
    const Slot& s = slots[find(id)];
    return s.generation == generation;
}

bool IdSet::insert(int id) {
    if (2 * (count + 1) > slots.size()) grow();
    Slot& s = slots[find(id)];
    if (s.generation == generation) return false;
    s.id = id;
    s.generation = generation;
    ++count;
    return true;
}

void IdSet::grow() {
    std::vector<Slot> old(slots.size() < 16 ? 32 : 2 * slots.size());
    old.swap(slots);
    const std::uint64_t live = generation;
    generation = 1;  // the new table is all free at generation 0
    count = 0;
    for (const Slot& s : old)
        if (s.generation == live) insert(s.id);
}
