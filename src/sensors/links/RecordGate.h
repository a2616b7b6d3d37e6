// A link's check of what it received before it enters a record or a history:
// a value no aircraft can have (record_bounds) is refused, the record keeps
// its last value, and its type reads as not available (WRONG) until a good
// value of it arrives. Each refusal is named in the log, rate-limited.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sensors/ISensorData.h"
#include "sensors/manager/ISensor.h"
#include "util/DiagnosticThrottle.h"

class RecordGate {
public:
    using Log = std::function<void(const std::string&)>;
    using Clock = std::function<uint32_t()>;

    // `link` opens each log line ("FlightGear", "UDP").
    RecordGate(std::string link, Log log, Clock milliSecs);

    // True when every value of `candidate` holds: then it is copied into
    // `target`. Otherwise `target` stays and the type is refused.
    template <class Record>
    bool take(Record& target, const Record& candidate) {
        if (!admit(candidate)) return false;
        target = candidate;
        return true;
    }
    // Checks a record already in place.
    bool admit(const ISensorData& record);
    // Reads a packed form into `record`; a form that holds values no
    // aircraft can have leaves the record as it was.
    enum class Read { TAKEN, MALFORMED, REFUSED };
    Read read(ISensorData& record, const unsigned char* data, int length);
    // Checks one value of a one-value type, or a value on its way into a history of the type.
    bool admit(ISensorData::Type type, double value);

    // Settles the type by a refusal text of record_bounds: empty holds.
    bool judge(int type, const std::string& refusal);

    bool isRefused(ISensorData::Type type) const;
    // WRONG for a refused type, `level` otherwise.
    ISensor::WarningLevel level(ISensorData::Type type, ISensor::WarningLevel level) const;
    // Forgets the refusals (a new connection, a new replay).
    void clear() { refused.fill(false); }

private:

    std::string link;
    Log log;
    Clock milliSecs;
    DiagnosticThrottle throttle;
    std::array<bool, ISensorData::TYPE_COUNT> refused{};
    std::vector<unsigned char> previous;
};
