#include "sensors/links/LogFileFormat.h"

#include <cerrno>

#include <sys/file.h>

#include "sensors/Attitude_Data.h"
#include "util/PackedWriter.h"

namespace logfile {

void appendHeader(std::string& out) {
    PackedWriter w(out);
    w.i32(kVersion);
    w.i32(0);
    w.i32(kRecorderIdCount);
    for (int32_t id = 0; id < kRecorderIdCount; ++id) w.i32(id);
}

void appendRecord(std::string& out, uint32_t time, int32_t type, const unsigned char* payload, int32_t length) {
    PackedWriter w(out);
    w.u32(time);
    w.i32(type);
    w.i32(length);
    if (payload && length > 0) w.bytes(payload, static_cast<size_t>(length));
}

int64_t indexBytes(int64_t records, int64_t resets) { return 4 + 8 * records + 4 + 4 * resets; }

uint32_t relativeTime(uint32_t time, uint32_t first) {
    if (time >= first) return time - first;
    return time + (0xFFFFFFFFu - first);  // modulo 2^32
}

bool resetsAttitude(const unsigned char* payload, int64_t length) {
    Attitude_Data attitude;
    if (length < Attitude_Data::FORM_LENGTH || !attitude.deserialize(payload, Attitude_Data::FORM_LENGTH)) return false;
    return attitude.reset > 0;
}

bool lockExclusive(int fd) {
    int result;
    do result = flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

bool isLockedByOther(int fd) {
    int result;
    do result = flock(fd, LOCK_SH | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0) return errno == EWOULDBLOCK;
    flock(fd, LOCK_UN);
    return false;
}

}  // namespace logfile
