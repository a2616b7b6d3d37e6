// A fixed ring of the last few values, newest first: push overwrites the
// oldest slot, and at(k) is the value pushed k pushes ago (k = 0 the newest).
#pragma once

#include <vector>

template <typename T>
class FIFOBuffer {
public:
    // A size below 1 counts as 1. Every slot starts with the initial value.
    FIFOBuffer(int size, T initialValue) : data(size > 0 ? size : 1, initialValue) {}

    void push(const T& value) {
        index -= 1;
        if (index < 0) index += getSize();
        data[index] = value;
    }

    // k is taken modulo the size, so any k is a slot.
    const T& at(int k) const {
        const int n = getSize();
        int slot = (index + k % n) % n;
        if (slot < 0) slot += n;
        return data[slot];
    }
    const T& newest() const { return data[index]; }
    int getSize() const { return static_cast<int>(data.size()); }

private:
    std::vector<T> data;
    int index = 0;
};
