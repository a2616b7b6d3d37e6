// What the Dozoze sensor and its connection thread share. The records travel
// between three tables (the thread's working table, the shared one and the
// sensor's own) by swapping pointers, so a record belongs to exactly one
// table at a time and is never copied across threads.
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <string>

#include "sensors/ISensorData.h"
#include "sensors/links/AutopilotSentences.h"
#include "sensors/links/DozOzeLinkSettings.h"

// One slot per record type: the record (may be null) and whether it was
// replaced since the mark was last cleared.
struct DozOzeData {
    std::array<std::unique_ptr<ISensorData>, ISensorData::TYPE_COUNT> records;
    std::array<bool, ISensorData::TYPE_COUNT> updated{};
    // The type's latest value was none an aircraft can have: not available.
    std::array<bool, ISensorData::TYPE_COUNT> refused{};
};

// A table with default records of the types the device delivers (the outside
// pressure starting at -300, "nothing measured"), every other slot empty.
std::unique_ptr<DozOzeData> createDozOzeData();

// The sentences of the autopilot slots, in slot order.
using DozOzeSentenceSet = std::array<std::string, kAutopilotSlotCount>;

// Owned by the sensor, handed to the thread at its start. Every member but
// `link` is guarded by `mutex`; `link` is set before the thread starts and
// never changed.
struct DozOzeConnectState {
    explicit DozOzeConnectState(DozOzeLinkSettings settings)
        : link(std::move(settings)), data(createDozOzeData()), sentences(new DozOzeSentenceSet) {}

    const DozOzeLinkSettings link;
    std::mutex mutex;
    bool stop = false;
    std::unique_ptr<DozOzeData> data;
    // hPa, as last received from the device (only plausible values).
    double qnh = 1013.25;
    std::unique_ptr<DozOzeSentenceSet> sentences;
    bool connected = false;
};
