#include "sensors/links/LogFileForwarder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "sensors/links/LogFileIndex.h"
#include "sensors/manager/ISensor.h"
#include "util/mathUtils.h"
#include "util/utf8.h"

LogFileForwarder::LogFileForwarder(std::string path, std::map<ISensorData::Type, ISensor*> sensors,
                                   LogFileEnvironment environment, int64_t maxBytes)
    : path(std::move(path)), env(std::move(environment)), maxBytes(maxBytes) {
    const uint32_t now = env.milliSecs();
    for (const auto& entry : sensors) {
        typesBySensor[entry.second].push_back(entry.first);
        // So that the first forward of each sensor writes at once.
        lastWrite[entry.second] = now - 2u * static_cast<uint32_t>(period);
    }

    fd = ::open(this->path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        failure = std::strerror(errno);
    } else if (!logfile::lockExclusive(fd)) {
        // Emptying it would spoil that recording.
        failure = "another recorder is writing it";
    } else if (::ftruncate(fd, 0) != 0) {
        failure = std::strerror(errno);
    }
    if (!failure.empty()) {
        failed = true;
        if (fd >= 0) ::close(fd);
        fd = -1;
        return;
    }
    std::string header;
    logfile::appendHeader(header);
    write(header);

    paused = false;
    for (const auto& entry : typesBySensor) forward(entry.first);
}

LogFileForwarder::~LogFileForwarder() {
    typesBySensor.clear();
    lastWrite.clear();
    if (fd < 0 && written == 0) return;  // never created: nothing to index
    if (fd >= 0) ::close(fd);            // releases the lock, so the index can be appended
    std::printf("Writing Logfile index...");
    std::fflush(stdout);
    calculateLogIndex(path);
    std::printf("Complete\n");
}

void LogFileForwarder::forward(ISensor* sensor) {
    if (isStopped()) return;
    const uint32_t now = env.milliSecs();
    const auto last = lastWrite.find(sensor);
    const int elapsed = TimeDiff(now, last == lastWrite.end() ? 0 : last->second);
    if (elapsed <= period || paused) return;
    lastWrite[sensor] = now;
    const auto found = typesBySensor.find(sensor);
    if (found == typesBySensor.end()) return;
    // A copy: the sensor's calls below must not disturb the walk.
    const std::vector<ISensorData::Type> types = found->second;
    pending.clear();
    for (const ISensorData::Type type : types) {
        if (!sensor->lastTimeUpdated(type)) continue;
        ISensorData* record = sensor->getData(type);
        if (record && !append(pending, type, record)) break;
    }
    write(pending);
}

void LogFileForwarder::forward(ISensorData::Type type, ISensorData* record) {
    if (isStopped() || !record) return;
    pending.clear();
    append(pending, type, record);
    write(pending);
}

bool LogFileForwarder::append(std::string& out, ISensorData::Type type, ISensorData* record) {
    int length = 0;
    const unsigned char* payload = record->serialize(&length);
    if (!payload || length < 0) return true;  // a record too large to pack is left out
    const bool reset = type == ISensorData::ATTITUDE && logfile::resetsAttitude(payload, length);
    const int64_t after = written + static_cast<int64_t>(out.size()) + logfile::kRecordHeadBytes + length;
    if (after + logfile::indexBytes(records + 1, resets + (reset ? 1 : 0)) > maxBytes) {
        stop(L"The log file " + convertUtf8ToWString(path) +
             L" has reached the largest size a flight log can have (2 GiB): the recording stopped.");
        full = true;
        return false;
    }
    logfile::appendRecord(out, env.milliSecs(), type, payload, length);
    ++records;
    if (reset) ++resets;
    return true;
}

void LogFileForwarder::write(const std::string& bytes) {
    if (fd < 0 || failed) return;
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t put = ::write(fd, p, left);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            failure = put < 0 ? std::strerror(errno) : "nothing could be written";
            stop(L"Recording into " + convertUtf8ToWString(path) + L" failed (" + convertUtf8ToWString(failure) +
                 L"): the recording stopped.");
            failed = true;
            return;
        }
        p += put;
        left -= static_cast<size_t>(put);
        written += put;
    }
}

void LogFileForwarder::stop(const std::wstring& message) {
    env.log(convertWStringToUtf8String(message));
    env.message(this, message, LogFileEnvironment::kRed, LogFileEnvironment::kMessageMillis);
}
