// Collects a GDL90 byte stream, fed one byte at a time, into frames whose
// check sequence matched, and turns the last such frame into a message object.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>

#include "util/DiagnosticThrottle.h"
#include "sensors/gdl90/IGDL90Message.h"

class GDL90Parser {
public:
    static constexpr uint32_t FRAME_BUFFER_SIZE = 65536;
    // The furthest any decoder or the dispatch reads into a message (the UAT
    // uplink: id, 3 bytes time of reception, 432 bytes payload).
    static constexpr uint32_t MAX_MESSAGE_READ = 436;
    // Bytes of a frame around its message: the opening flag, the two bytes of
    // the check sequence and the closing flag.
    static constexpr uint32_t FRAME_OVERHEAD = 4;

    GDL90Parser();
    ~GDL90Parser();
    GDL90Parser(const GDL90Parser&) = delete;
    GDL90Parser& operator=(const GDL90Parser&) = delete;

    // True exactly when this byte closed a frame whose check sequence matched,
    // or was zero on a message of exactly its fixed length of a kind that this
    // input has never sent with a real check sequence; that frame is then the
    // last frame. A closing flag also opens the next frame.
    bool parse(uint8_t byte);

    // Why the last frame with a zero check sequence was refused.
    enum class UncheckedRefusal {
        NONE,
        LENGTH,         // not of its message's fixed length (or of no fixed length)
        CHECKING_INPUT, // this input has sent its kind with a real check sequence
    };

    // What a message is for the check sequence rule: its id and, for the ids
    // shared by several messages, the sub-id that tells them apart.
    // `length` is the number of message bytes at m (at least 1).
    static uint16_t messageKind(const uint8_t* m, uint32_t length);

    // The length that a message with this start always has (its id and, where
    // they decide it, sub-ids), or 0 when it has none this system knows:
    // variable-length, vendor messages of unpublished length, unknown ids.
    // `length` is the number of message bytes at m.
    static uint32_t fixedMessageLength(const uint8_t* m, uint32_t length);

    // Frames dropped since construction: check sequence wrong, or zero where
    // it may not be.
    uint64_t getBadChecksumCount() const { return badChecksums; }
    uint64_t getRefusedUncheckedCount() const { return refusedUnchecked; }
    // The last refusal of a frame with a zero check sequence, its id and
    // message length (NONE, 0, 0 before the first).
    UncheckedRefusal getLastUncheckedRefusal() const { return lastRefusal; }
    uint8_t getLastRefusedId() const { return lastRefusedId; }
    uint32_t getLastRefusedLength() const { return lastRefusedLength; }

    // Whether the last frame was taken on a zero check sequence without a
    // check, and its kind (messageKind); valid after parse returned true.
    bool lastFrameWasUnchecked() const { return lastUnchecked; }
    uint16_t getLastFrameKind() const { return lastKind; }
    // Whether this input has sent any frame whose non-zero check sequence matched.
    bool hasSentCheckSequences() const { return checkedKinds.any(); }

    // A new message decoded from the last frame, owned by the caller; never
    // null. Call it right after parse returned true, before feeding more bytes.
    IGDL90Message* createParsedMessage();

    // Size of the last completed frame, flags and check sequence included; 0
    // before the first. Its message is getLastFrameSize() - FRAME_OVERHEAD bytes
    // at getLastMessage() (valid until the next byte is fed).
    uint32_t getLastFrameSize() const { return lastFrameSize; }
    const uint8_t* getLastMessage() const { return frame.get() + MESSAGE_START; }

private:
    static constexpr uint32_t MESSAGE_START = 1; // the message follows the opening flag
    static constexpr uint32_t FCS_SIZE = 2;      // the check sequence after it, low byte first

    // Checks the frame just closed, whose message is `length` bytes.
    bool frameIsIntact(uint32_t length);
    void reportBadChecksum(uint16_t stored, uint16_t computed);
    void reportRefusedUnchecked(uint8_t id, uint32_t length, UncheckedRefusal why);
    void reportOverflow();

    std::unique_ptr<uint8_t[]> frame;
    uint32_t writePos = 0; // bytes of the frame being collected; 0 while waiting for a flag
    uint32_t lastFrameSize = 0;
    bool escapePending = false;
    uint64_t badChecksums = 0;
    uint64_t refusedUnchecked = 0;
    UncheckedRefusal lastRefusal = UncheckedRefusal::NONE;
    uint8_t lastRefusedId = 0;
    uint32_t lastRefusedLength = 0;
    bool lastUnchecked = false;
    uint16_t lastKind = 0;
    // The message kinds this input has sent with a non-zero check sequence
    // that matched: it computes the sequence for them, so a zero one on such
    // a kind is damage, not a sender that leaves it out.
    std::bitset<65536> checkedKinds;
    DiagnosticThrottle diagnostics;
};
