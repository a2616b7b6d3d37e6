#include "sensors/wire/FusionProtocolParser.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "util/DebugOutput.h"
#include "util/misc.h"

namespace {

const char START_MARKER[] = "PREA";
const char END_MARKER[] = "POST";
constexpr size_t MARKER_SIZE = 4;
// Markers and checksum: a frame is its payload plus this.
constexpr size_t FRAME_OVERHEAD = 9;
constexpr size_t SHORTEST_FRAME = FRAME_OVERHEAD + 1;

// The sum of the payload of a frame of at least SHORTEST_FRAME bytes.
uint8_t payloadSum(const unsigned char* frame, size_t length) {
    unsigned total = 0;
    for (size_t i = MARKER_SIZE; i + 5 < length; ++i) total += frame[i];
    return static_cast<uint8_t>(total);
}

uint8_t checkedSum(const unsigned char* frame, size_t length) {
    if (length < SHORTEST_FRAME) {
        std::fputs("Error: No valid SF packet.\n", stdout);
        return 0;
    }
    return payloadSum(frame, length);
}

// First position at or after `from` where the marker begins with all of its
// bytes before `to`; npos when there is none.
size_t findMarker(const std::vector<unsigned char>& bytes, size_t from, size_t to, const char* marker) {
    // Frames are mostly short and follow each other directly: the first few
    // places are tried by hand, which costs less than a call to search.
    const unsigned char* b = bytes.data();
    const size_t byHand = from + 16;
    for (size_t i = from; i < byHand && i + MARKER_SIZE <= to; ++i)
        if (b[i] == static_cast<unsigned char>(marker[0]) && std::memcmp(b + i, marker, MARKER_SIZE) == 0) return i;
    if (byHand + MARKER_SIZE > to) return std::string_view::npos;
    const std::string_view view(reinterpret_cast<const char*>(b), to);
    return view.find(marker, byHand, MARKER_SIZE);
}

} // namespace

uint8_t calcSFChecksum(const unsigned char* frame, size_t length) {
    return checkedSum(frame, length);
}

uint8_t calcSFChecksum(const irr::core::array<unsigned char>& frame) {
    return checkedSum(frame.const_pointer(), frame.size());
}

std::vector<unsigned char> makeSFFrame(const std::vector<unsigned char>& payload) {
    const size_t n = payload.size();
    std::vector<unsigned char> frame(n + FRAME_OVERHEAD);
    std::memcpy(frame.data(), START_MARKER, MARKER_SIZE);
    unsigned total = 0;
    for (size_t i = 0; i < n; ++i) total += frame[MARKER_SIZE + i] = payload[i];
    frame[MARKER_SIZE + n] = static_cast<unsigned char>(total);
    std::memcpy(frame.data() + MARKER_SIZE + n + 1, END_MARKER, MARKER_SIZE);
    return frame;
}

FusionProtocolParser::FusionProtocolParser(std::ostream& diagnostics, uint64_t (*clockMs)())
    : diagnostics(diagnostics), clockMs(clockMs ? clockMs : getMilliSecs) {}

void FusionProtocolParser::parse(const unsigned char* data, unsigned int count) {
    if (getPendingSize() + count > MAX_PENDING) dropPending();
    if (count > 0) pending.insert(pending.end(), data, data + count);
    processData();
}

void FusionProtocolParser::processData() {
    for (;;) {
        const size_t size = pending.size();
        if (state == 0) {
            // A start marker split before its last byte is lost with its frame.
            const size_t at = size - start < MARKER_SIZE ? std::string_view::npos
                                                         : findMarker(pending, start, size, START_MARKER);
            if (at == std::string_view::npos) {
                dropPending();
                break;
            }
            start = at;
            state = 1;
            endSearchFrom = start + MARKER_SIZE;
        }
        if (size - start < 2 * MARKER_SIZE) break;
        const size_t from = std::max(endSearchFrom, start + MARKER_SIZE);
        const size_t at = findMarker(pending, from, size, END_MARKER);
        if (at == std::string_view::npos) {
            // An end marker may still be cut across this chunk's end.
            endSearchFrom = std::max(from, size - (MARKER_SIZE - 1));
            break;
        }
        const size_t length = at + MARKER_SIZE - start;
        takeFrame(length);
        start += length;
        state = 0;
    }
    if (start > 0) {
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(start));
        endSearchFrom = endSearchFrom > start ? endSearchFrom - start : 0;
        start = 0;
    }
}

// Also the search starts again: without its start marker in front, the bytes
// up to the next end marker would be handed out as a frame.
void FusionProtocolParser::dropPending() {
    pending.clear();
    start = 0;
    state = 0;
    endSearchFrom = 0;
}

void FusionProtocolParser::takeFrame(size_t length) {
    const unsigned char* frame = pending.data() + start;
    const bool tooShort = length < SHORTEST_FRAME;
    const int computed = tooShort ? 0 : payloadSum(frame, length);
    const int received = frame[length - 5];
    const bool good = computed == received;
    if (good)
        frames.emplace_back(frame, frame + length);
    else
        ++wrongChecksums;
    // A box sending garbage would otherwise flood the console with dumps.
    if ((good && !tooShort) || !throttle.admit(diagnostics, clockMs())) return;
    if (tooShort) diagnostics << "Error: No valid SF packet.\n";
    if (good) return;
    char line[80];
    std::snprintf(line, sizeof line, "Wrong checksum: calculated: %i received: %i\n", computed, received);
    diagnostics << line;
    // One damaged frame of 400 KB was 27,501 lines of dump: its bytes are for
    // the developer (QUARVEN_DEBUG), its length for everyone.
    if (!debugOutputEnabled()) {
        diagnostics << "(" << length << " bytes)\n";
        return;
    }
    hex_dump(diagnostics, frame, length, true);
    diagnostics << "\n";
}
