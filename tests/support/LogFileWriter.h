// Hand-made flight logs for tests, benchmarks and fuzz seeds: a header with a
// chosen version, index offset and ids, records with chosen times, types,
// lengths and bytes, and an index block either as the index builder writes it
// or with every field chosen, so that a test can make sound logs and every
// kind of damage. Little-endian, as the format.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

class LogFileWriter {
public:
    struct Entry {
        uint32_t time;    // relative to the first record
        uint32_t offset;  // of the record's time field
        bool operator==(const Entry& o) const { return time == o.time && offset == o.offset; }
    };

    static std::vector<int32_t> allIds() {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < 23; ++i) ids.push_back(i);
        return ids;
    }

    explicit LogFileWriter(std::vector<int32_t> ids = allIds(), int32_t version = 1) {
        i32(version).i32(0).i32(static_cast<int32_t>(ids.size()));
        for (int32_t id : ids) i32(id);
    }

    // A record whose length field tells the payload's size, or `claimed` bytes.
    LogFileWriter& record(uint32_t time, int32_t type, const std::string& payload) {
        return record(time, type, payload, static_cast<int32_t>(payload.size()));
    }
    LogFileWriter& record(uint32_t time, int32_t type, const std::string& payload, int32_t claimed) {
        offsets.push_back(static_cast<uint32_t>(bytes.size()));
        times.push_back(time);
        u32(time).i32(type).i32(claimed);
        bytes += payload;
        return *this;
    }
    // An attitude record: nine doubles (the first is `marker`), reset mode, time stamp.
    LogFileWriter& attitude(uint32_t time, int32_t reset, double marker = 1.0) {
        if (reset > 0) resets.push_back(static_cast<int32_t>(offsets.size()));
        return record(time, 1, attitudeForm(marker, reset, time));
    }
    static std::string attitudeForm(double marker, int32_t reset, uint32_t stamp) {
        LogFileWriter form(Raw{});
        form.f64(marker);
        for (int i = 1; i < 9; ++i) form.f64(i % 4 == 0 ? 1.0 : 0.0);
        form.i32(reset).u32(stamp);
        return form.bytes;
    }
    // A one-value record (heading, altitude, speeds...): the value and its time stamp.
    static std::string oneValueForm(double value, uint32_t stamp) {
        LogFileWriter form(Raw{});
        form.f64(value).u32(stamp);
        return form.bytes;
    }

    // The index the index builder appends: relative times (wrap rule), offsets, the reset records.
    LogFileWriter& index() {
        std::vector<Entry> entries;
        for (size_t i = 0; i < offsets.size(); ++i) entries.push_back({relative(times[i], times.front()), offsets[i]});
        return index(entries, resets);
    }
    // An index block with the given fields, at the end; the header points to it.
    LogFileWriter& index(const std::vector<Entry>& entries, const std::vector<int32_t>& resetRecords) {
        return indexWithCounts(entries, static_cast<int32_t>(entries.size()), resetRecords,
                               static_cast<int32_t>(resetRecords.size()));
    }
    LogFileWriter& indexWithCounts(const std::vector<Entry>& entries, int32_t count,
                                   const std::vector<int32_t>& resetRecords, int32_t resetCount) {
        setIndexOffset(static_cast<int32_t>(bytes.size()));
        i32(count);
        for (const Entry& e : entries) u32(e.time).u32(e.offset);
        i32(resetCount);
        for (int32_t r : resetRecords) i32(r);
        return *this;
    }
    LogFileWriter& setIndexOffset(int32_t offset) {
        std::memcpy(&bytes[4], &offset, 4);
        return *this;
    }

    static uint32_t relative(uint32_t t, uint32_t first) { return t >= first ? t - first : t + (0xFFFFFFFFu - first); }

    std::string save(const std::string& path) const {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }

    LogFileWriter& i32(int32_t v) { return raw(v); }
    LogFileWriter& u32(uint32_t v) { return raw(v); }
    LogFileWriter& f64(double v) { return raw(v); }

    std::string bytes;
    std::vector<uint32_t> offsets;  // per record, as written
    std::vector<uint32_t> times;    // per record, as recorded
    std::vector<int32_t> resets;    // records written by attitude() with a reset

private:
    struct Raw {};
    explicit LogFileWriter(Raw) {}
    template <class T>
    LogFileWriter& raw(T v) {
        char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        bytes.append(b, sizeof(T));
        return *this;
    }
};

// The index block at the end of a log, read back field by field.
struct ReadIndex {
    bool valid = false;
    int32_t indexOffset = 0;
    int32_t count = 0;
    std::vector<LogFileWriter::Entry> entries;
    int32_t resetCount = 0;
    std::vector<int32_t> resets;
    size_t trailing = 0;  // bytes after the reset list

    explicit ReadIndex(const std::string& file) {
        if (file.size() < 12) return;
        std::memcpy(&indexOffset, &file[4], 4);
        if (indexOffset <= 0 || static_cast<size_t>(indexOffset) + 8 > file.size()) return;
        size_t at = static_cast<size_t>(indexOffset);
        auto next = [&](auto& v) {
            if (at + sizeof v > file.size()) return false;
            std::memcpy(&v, &file[at], sizeof v);
            at += sizeof v;
            return true;
        };
        if (!next(count) || count < 0) return;
        for (int32_t i = 0; i < count; ++i) {
            LogFileWriter::Entry e{};
            if (!next(e.time) || !next(e.offset)) return;
            entries.push_back(e);
        }
        if (!next(resetCount) || resetCount < 0) return;
        for (int32_t i = 0; i < resetCount; ++i) {
            int32_t r = 0;
            if (!next(r)) return;
            resets.push_back(r);
        }
        trailing = file.size() - at;
        valid = true;
    }
};
