#include "sensors/links/LogFileIndex.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "sensors/ISensorData.h"
#include "sensors/links/LogFileFormat.h"
#include "util/PackedReader.h"
#include "util/FileBackup.h"
#include "util/PackedWriter.h"
#include "util/TextFileCheck.h"

using namespace logfile;

namespace {

// Closes the descriptor when it goes out of scope.
struct Descriptor {
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd;
};

// Whole reads and writes at a position: false when fewer bytes came or went.
bool readAt(int fd, void* out, int64_t n, int64_t at) {
    auto* p = static_cast<unsigned char*>(out);
    while (n > 0) {
        const ssize_t got = ::pread(fd, p, static_cast<size_t>(n), at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        p += got;
        at += got;
        n -= got;
    }
    return true;
}

bool writeAt(int fd, const std::string& bytes, int64_t at) {
    const char* p = bytes.data();
    size_t n = bytes.size();
    while (n > 0) {
        const ssize_t put = ::pwrite(fd, p, n, at);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        p += put;
        at += put;
        n -= static_cast<size_t>(put);
    }
    return true;
}

int64_t fileLength(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

// Reads the records front to back through a window of the file, so that a
// walk over hundreds of thousands of records costs few system calls.
class Window {
public:
    Window(int fd, int64_t end) : fd(fd), end(end) {}

    // The n bytes at the position (n at most what is left before the end); null when they cannot be read.
    const unsigned char* at(int64_t position, int64_t n) {
        if (position < start || position + n > start + static_cast<int64_t>(filled)) {
            const int64_t want = std::min<int64_t>(std::max<int64_t>(n, kChunk), end - position);
            if (static_cast<int64_t>(buffer.size()) < want) buffer.resize(static_cast<size_t>(want));
            if (!readAt(fd, buffer.data(), want, position)) return nullptr;
            start = position;
            filled = static_cast<size_t>(want);
        }
        return buffer.data() + (position - start);
    }

private:
    static constexpr int64_t kChunk = 1 << 16;
    int fd;
    int64_t end;
    std::vector<unsigned char> buffer;
    int64_t start = 0;
    size_t filled = 0;
};

struct Walk {
    std::vector<uint32_t> times;  // as recorded
    std::vector<uint32_t> offsets;
    std::vector<int32_t> resets;
};

// The records between the end of the header and `end`, in file order. A
// record whose head or payload the end cuts short, or whose length is
// negative, keeps its entry and ends the walk; a time the end cut off is
// taken as the previous record's, so that the times keep their order.
Walk walkRecords(int fd, int64_t begin, int64_t end) {
    Walk walk;
    Window window(fd, end);
    for (int64_t position = begin; position < end;) {
        const int64_t left = end - position;
        const unsigned char* head = window.at(position, std::min<int64_t>(left, kRecordHeadBytes));
        if (!head) break;
        PackedReader in(head, std::min<int64_t>(left, kRecordHeadBytes));
        const uint32_t time = in.u32();
        walk.offsets.push_back(static_cast<uint32_t>(position));
        walk.times.push_back(in.ok() ? time : (walk.times.empty() ? 0 : walk.times.back()));
        const int32_t type = in.i32();
        const int32_t length = in.i32();
        if (!in.ok() || length < 0 || length > left - kRecordHeadBytes) break;
        if (type == ISensorData::ATTITUDE) {
            // Only the fixed form is looked at, whatever length the record claims.
            const int64_t form = std::min<int64_t>(length, 80);
            const unsigned char* payload = window.at(position + kRecordHeadBytes, form);
            if (payload && resetsAttitude(payload, form))
                walk.resets.push_back(static_cast<int32_t>(walk.offsets.size() - 1));
        }
        position += kRecordHeadBytes + length;
    }
    return walk;
}

// The walk's times relative to its first, never decreasing: a recording
// whose clock went back (a restart, a damaged time field) keeps the time it
// reached, since the reader refuses an index whose times go back.
std::vector<uint32_t> indexTimes(const Walk& walk) {
    std::vector<uint32_t> times;
    times.reserve(walk.times.size());
    const uint32_t first = walk.times.empty() ? 0 : walk.times.front();
    for (const uint32_t t : walk.times) times.push_back(std::max(relativeTime(t, first), times.empty() ? 0u : times.back()));
    return times;
}

struct Header {
    int32_t version = 0;
    int32_t indexOffset = 0;
    int32_t idCount = 0;
};

bool readHeader(int fd, Header& header) {
    unsigned char bytes[kHeaderFieldBytes];
    if (!readAt(fd, bytes, kHeaderFieldBytes, 0)) return false;
    PackedReader in(bytes, kHeaderFieldBytes);
    header.version = in.i32();
    header.indexOffset = in.i32();
    header.idCount = in.i32();
    return true;
}

// Where the records begin, or -1 when the id count does not fit before `end`.
int64_t recordsBegin(const Header& header, int64_t end) {
    const int64_t begin = kHeaderFieldBytes + 4 * static_cast<int64_t>(header.idCount);
    return header.idCount >= 0 && begin <= end ? begin : -1;
}

std::string number(int64_t n) { return std::to_string(n); }

}  // namespace

void calculateLogIndex(std::string path) {
    // Only a regular file: a pipe of that name would hold the caller in open().
    std::string damage;
    bool missing = false;
    const Descriptor file(openBoundedFile(path, kMaxFileBytes, "a flight log", damage, &missing));
    Header header;
    if (file.fd < 0 && !missing && damage.rfind("is ", 0) == 0) {
        std::printf("Error: LogFile %s %s.\n", path.c_str(), damage.c_str());
        return;
    }
    if (file.fd < 0 || !readHeader(file.fd, header)) {
        std::printf("Error: Unable to open LogFile: %s\n", path.c_str());
        return;
    }
    if (static_cast<uint32_t>(header.version) > static_cast<uint32_t>(kVersion)) {
        std::printf("Error: LogFileVersion %i not supported.\n", header.version);
        return;
    }
    if (header.indexOffset != 0) {
        std::printf("Error: Index already calculated.\n");
        return;
    }
    // The rest of a recording would go unindexed; the replay indexes it in memory.
    if (!lockExclusive(file.fd)) {
        std::printf("Error: LogFile %s is still being recorded.\n", path.c_str());
        return;
    }
    const int64_t length = fileLength(file.fd);
    if (length < 0 || length > kMaxFileBytes) {
        std::printf("Error: LogFile %s is larger than 2 GiB.\n", path.c_str());
        return;
    }
    const int64_t begin = recordsBegin(header, length);
    const Walk walk = begin < 0 ? Walk() : walkRecords(file.fd, begin, length);

    std::string block;
    PackedWriter out(block);
    out.i32(static_cast<int32_t>(walk.offsets.size()));
    const std::vector<uint32_t> times = indexTimes(walk);
    for (size_t i = 0; i < walk.offsets.size(); ++i) {
        out.u32(times[i]);
        out.u32(walk.offsets[i]);
    }
    out.i32(static_cast<int32_t>(walk.resets.size()));
    for (const int32_t record : walk.resets) out.i32(record);
    std::string offset;
    PackedWriter(offset).i32(static_cast<int32_t>(length));

    // The pilot's recording is changed only with a copy of it beside it.
    const std::string backup = backUpFile(path);
    if (!backup.empty()) {
        std::printf("Error: LogFile %s keeps no index: no copy could be made first (%s).\n", path.c_str(),
                    backup.c_str());
        return;
    }
    const Descriptor writer(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
    if (writer.fd < 0) {
        std::printf("Error: Unable to write the index of LogFile: %s\n", path.c_str());
        return;
    }
    // The offset is written last: until then the file reads as one without index.
    if (!writeAt(writer.fd, block, length) || !writeAt(writer.fd, offset, 4)) {
        std::printf("Error: Unable to write the index of LogFile: %s\n", path.c_str());
        // A partial index would otherwise be walked as records next time.
        if (::ftruncate(writer.fd, length) != 0) std::printf("Error: LogFile %s keeps a partial index.\n", path.c_str());
    }
}

bool loadLogIndex(int fd, LogIndex& index, std::string& fault) {
    index = LogIndex();
    const int64_t length = fileLength(fd);
    Header header;
    if (length < 0) {
        fault = "it cannot be read";
        return false;
    }
    if (length > kMaxFileBytes) {
        fault = "it is larger than 2 GiB";
        return false;
    }
    if (length < kHeaderFieldBytes || !readHeader(fd, header)) {
        fault = "it is too short to be a flight log (" + number(length) + " bytes)";
        return false;
    }
    index.version = header.version;
    index.indexOffset = header.indexOffset;
    if (static_cast<uint32_t>(header.version) > static_cast<uint32_t>(kVersion)) {
        fault = "its version " + number(header.version) + " is not supported";
        return false;
    }
    if (header.indexOffset == 0) {
        if (!isLockedByOther(fd)) {
            fault = "it has no index, and none could be written";
            return false;
        }
        index.recordsEnd = length;
    } else if (header.indexOffset < kHeaderFieldBytes || header.indexOffset > length - 8) {
        fault = "its index offset " + number(header.indexOffset) + " lies outside the file";
        return false;
    } else {
        index.recordsEnd = header.indexOffset;
    }
    const int64_t begin = recordsBegin(header, index.recordsEnd);
    if (begin < 0) {
        fault = "its header lists " + number(header.idCount) + " data types, more than the file holds";
        return false;
    }
    std::vector<unsigned char> ids(static_cast<size_t>(begin - kHeaderFieldBytes));
    if (!readAt(fd, ids.data(), begin - kHeaderFieldBytes, kHeaderFieldBytes)) {
        fault = "it cannot be read";
        return false;
    }
    PackedReader idReader(ids.data(), static_cast<int64_t>(ids.size()));
    for (int32_t i = 0; i < header.idCount; ++i) {
        const int32_t id = idReader.i32();
        if (id < 0 || id >= ISensorData::TYPE_COUNT) {
            fault = "its header lists the data type " + number(id) + ", which does not exist";
            return false;
        }
        index.ids.push_back(id);
    }

    if (header.indexOffset == 0) {
        // Being recorded: indexed here, in memory only.
        Walk walk = walkRecords(fd, begin, length);
        index.times = indexTimes(walk);
        index.offsets = std::move(walk.offsets);
        index.resets = std::move(walk.resets);
        return true;
    }

    std::vector<unsigned char> block(static_cast<size_t>(length - header.indexOffset));
    if (!readAt(fd, block.data(), static_cast<int64_t>(block.size()), header.indexOffset)) {
        fault = "it cannot be read";
        return false;
    }
    PackedReader in(block.data(), static_cast<int64_t>(block.size()));
    const int32_t count = in.i32();
    if (count < 0 || 8 * static_cast<int64_t>(count) > static_cast<int64_t>(in.remaining()) - 4) {
        fault = "its index counts " + number(count) + " records, more than the file holds";
        return false;
    }
    index.times.reserve(static_cast<size_t>(count));
    index.offsets.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t time = in.u32();
        const uint32_t offset = in.u32();
        if (offset < begin || offset >= index.recordsEnd || (i > 0 && offset <= index.offsets.back())) {
            fault = "its index places record " + number(i) + " at " + number(offset) + ", outside the records or out of order";
            return false;
        }
        if (i > 0 && time < index.times.back()) {
            fault = "its index times go backwards at record " + number(i);
            return false;
        }
        index.times.push_back(time);
        index.offsets.push_back(offset);
    }
    const int32_t resets = in.i32();
    if (resets < 0 || 4 * static_cast<int64_t>(resets) > static_cast<int64_t>(in.remaining())) {
        fault = "its index counts " + number(resets) + " attitude resets, more than the file holds";
        return false;
    }
    for (int32_t i = 0; i < resets; ++i) {
        const int32_t record = in.i32();
        if (record < 0 || record >= count) {
            fault = "its index names record " + number(record) + " as an attitude reset, which does not exist";
            return false;
        }
        index.resets.push_back(record);
    }
    return true;
}
