// The frames of the Veltrin sensor box, in both directions and on both of its
// links: "PREA", a payload whose first byte is its kind, the sum of the
// payload bytes modulo 256, "POST". There is no length field and nothing is
// escaped: a frame ends at the first "POST" after its start marker.
//
// FusionProtocolParser cuts the frames out of a received byte stream: the
// bytes of any number of chunks are collected, every complete frame whose
// checksum matches goes to the frame list, everything else is dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <ostream>
#include <vector>

#include <irrlicht/irrArray.h>

#include "util/DiagnosticThrottle.h"
#include "util/timing.h"

// The checksum of a whole frame (markers included): the sum of its bytes 4 to
// length - 6, modulo 256. Below 10 bytes there is no payload to sum: it says
// so on standard output and gives 0. Senders set the frame's length first,
// then store the result at length - 5.
uint8_t calcSFChecksum(const unsigned char* frame, size_t length);
uint8_t calcSFChecksum(const irr::core::array<unsigned char>& frame);

// The frame around a payload (its first byte the kind).
std::vector<unsigned char> makeSFFrame(const std::vector<unsigned char>& payload);

class FusionProtocolParser {
public:
    using Frame = std::vector<unsigned char>;
    // Pending bytes beyond this are dropped before new ones are appended.
    static constexpr size_t MAX_PENDING = 2097152;

    // Wrong checksums are reported on `diagnostics`, a few lines per second
    // of `clockMs` (a millisecond clock) at most.
    explicit FusionProtocolParser(std::ostream& diagnostics = std::cout, uint64_t (*clockMs)() = getMilliSecs);

    // Appends received bytes and moves every frame they complete to the list.
    void parse(const unsigned char* data, unsigned int count);
    void processData();

    // The frames that passed their checksum, in order of arrival, each from
    // "PREA" to "POST". The owner empties the list after each poll.
    std::vector<Frame>& getFrames() { return frames; }
    void clearFrames() { frames.clear(); }

    size_t getPendingSize() const { return pending.size() - start; }
    // 0 while a start marker is sought, 1 while its frame's end is awaited.
    int getState() const { return state; }
    uint64_t getWrongChecksumCount() const { return wrongChecksums; }

private:
    void dropPending();
    void takeFrame(size_t length);

    // The pending bytes are pending[start, size): frames are taken off the
    // front by moving `start`, and the rest is moved down once per chunk, so
    // a chunk of many frames costs time linear in its size.
    std::vector<unsigned char> pending;
    size_t start = 0;
    int state = 0;
    // Where the search for the end marker goes on (bytes before it were searched).
    size_t endSearchFrom = 0;
    std::vector<Frame> frames;
    std::ostream& diagnostics;
    uint64_t (*clockMs)();
    DiagnosticThrottle throttle;
    uint64_t wrongChecksums = 0;
};
