#include "sensors/links/LogFileSensor.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "sensors/Attitude_Data.h"
#include "sensors/links/LogFileFormat.h"
#include "sensors/manager/SensorManager.h"
#include "util/PackedReader.h"
#include "util/utf8.h"

namespace {

// Milliseconds as a count of the clock: a float product, truncated, kept inside 32 bits.
uint64_t truncatedMillis(float value) {
    if (!(value > 0.0f)) return 0;
    if (value >= 4294967295.0f) return 0xFFFFFFFFu;
    return static_cast<uint64_t>(value);
}

}  // namespace

LogFileSensor::LogFileSensor(std::string path, SensorManager* sensorManager, WarningLevel level,
                             LogFileEnvironment environment, std::string refusal)
    : path(std::move(path)), sensorManager(sensorManager), level(level), env(std::move(environment)),
      fault(std::move(refusal)), gate("LogFile", env.log, env.milliSecs) {
    if (fault.empty()) {
        calculateLogIndex(this->path);
        // Not blocking: a pipe of that name must not hold the start-up.
        fd = ::open(this->path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        struct stat st;
        if (fd < 0)
            fault = errno == ENOENT ? "it does not exist" : std::string("it cannot be opened (") + std::strerror(errno) + ")";
        else if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
            fault = "it is not a file";
        else if (loadLogIndex(fd, index, fault))
            std::printf("indexOffset: %i\n", index.indexOffset);
    }
    if (!fault.empty()) {
        if (fd >= 0) ::close(fd);
        fd = -1;
        index = LogIndex();
        env.log("LogFile: " + this->path + " cannot be replayed: " + fault + ".");
        for (int t = 0; t < ISensorData::TYPE_COUNT; ++t) offered.push_back(static_cast<ISensorData::Type>(t));
    } else {
        for (const int32_t id : index.ids) {
            const auto type = static_cast<ISensorData::Type>(id);
            if (!records.count(type)) offered.push_back(type);
            records[type] = nullptr;
        }
    }
    for (const ISensorData::Type type : offered) records[type] = sensorManager->createSensorData(type);

    lastUpdate = env.milliSecs();
    now = env.secs();
    readSample();
    for (bool& u : updated) u = false;
    sensorManager->registerSeekableSensor(this);
}

LogFileSensor::~LogFileSensor() {
    if (fd >= 0) ::close(fd);
    for (auto& entry : records) delete entry.second;
}

bool LogFileSensor::Update() {
    if (!boxShown) {
        boxShown = true;
        env.messageBox(fault.empty() ? std::wstring(L"A logfile is in use.\nThe visualizations do NOT represent the "
                                                    L"actual situation.")
                                     : L"The log file " + convertUtf8ToWString(path) + L" cannot be replayed: " +
                                           convertUtf8ToWString(fault) + L".\nIt offers no data.");
    }
    now = env.secs();
    if (index.times.empty()) return false;
    for (bool& u : updated) u = false;
    if (fd < 0) return false;

    const uint32_t millis = env.milliSecs();
    const SensorManager::PLAYBACK_STATE state = sensorManager->getPlaybackState();
    if (state == SensorManager::PLAYING) {
        // Across a wrap of the counter this is 1 ms short, as the index's relative times are.
        const uint32_t elapsed = millis >= lastUpdate ? millis - lastUpdate : millis + (0xFFFFFFFFu - lastUpdate);
        const uint64_t advance = truncatedMillis(static_cast<float>(elapsed) * sensorManager->getPlaybackSpeed());
        playTime = ontoLog(static_cast<uint64_t>(playTime) + advance);
    } else if (state == SensorManager::STOPPED) {
        playTime = 0;
    }
    if (state != SensorManager::PLAYING) {
        // What was offered when playback halted stays offered.
        for (double& t : lastRecordTime)
            if (now - t < kFreshSeconds) t = now;
    }
    lastUpdate = millis;

    // Nothing is due while the play time lies between the record read last and the next.
    const int last = static_cast<int>(index.times.size()) - 1;
    if (index.times[static_cast<size_t>(current)] <= playTime &&
        (current == last || playTime < index.times[static_cast<size_t>(current + 1)]))
        return false;
    current = findRecord(playTime);
    while (current > 0 && index.times[static_cast<size_t>(current - 1)] == index.times[static_cast<size_t>(current)])
        --current;
    return readSample();
}

uint32_t LogFileSensor::ontoLog(uint64_t play) const {
    const uint32_t end = length();
    // A log whose records share one time has no length to wrap around.
    if (end == 0) return 0;
    if (play <= end) return static_cast<uint32_t>(play);
    if (!sensorManager->getPlaybackLoop()) return end;
    const uint64_t rest = play % end;  // the part beyond the end, carried into the new pass
    return static_cast<uint32_t>(rest == 0 ? end : rest);
}

int LogFileSensor::findRecord(uint32_t play) const {
    auto t = [this](int i) { return index.times[static_cast<size_t>(i)]; };
    // Between the current record and the end the play time lies on.
    int lo = 0, hi = current;
    if (play >= t(current)) {
        lo = current;
        hi = static_cast<int>(index.times.size()) - 1;
    }
    if (t(hi) <= play) return hi;
    if (t(lo) > play) return lo;  // before the first record
    // t(lo) <= play < t(hi). Interpolating on time finds an evenly recorded
    // log's record in a step or two; every other step halves the range, so
    // that bursts and gaps cannot make it walk record by record.
    bool interpolate = true;
    while (hi - lo > 1) {
        int middle = lo + (hi - lo) / 2;
        if (interpolate) {
            const double share = static_cast<double>(play - t(lo)) / static_cast<double>(t(hi) - t(lo));
            middle = std::max(lo + 1, std::min(hi - 1, lo + static_cast<int>(share * (hi - lo))));
        }
        interpolate = !interpolate;
        if (t(middle) <= play)
            lo = middle;
        else
            hi = middle;
    }
    return lo;
}

bool LogFileSensor::readSample() {
    const int count = static_cast<int>(index.times.size());
    if (count == 0 || fd < 0 || current == lastRead) return false;
    const int before = lastRead;
    const int start = current;
    int first = -1;
    bool decoded = false;
    for (;;) {
        const size_t resetCount = index.resets.size();
        if (resetCount > 0 && lastRead >= 0) {
            // Playback passing over a reset of the attitude reads that record instead.
            const int s = static_cast<int>((static_cast<size_t>(resetCursor + 1)) % resetCount);
            const int r = index.resets[static_cast<size_t>(s)];
            const uint32_t span = length() + 1;
            const uint32_t from = index.times[static_cast<size_t>(lastRead)];
            auto distance = [&](int x) {
                const uint32_t t = index.times[static_cast<size_t>(x)];
                return from <= t ? t - from : t - from + span;
            };
            const uint32_t toReset = distance(r);
            if (toReset != 0 && toReset <= distance(current)) {
                resetCursor = s;
                current = r;
                playTime = index.times[static_cast<size_t>(r)];
            }
        }
        const RecordRead read = readRecord(current);
        if (first < 0) first = current;
        lastRead = current;
        if (read == DECODED) decoded = true;
        if (read == BROKEN) break;  // cut short: the replay ends at the last whole record
        // The records of one time are decoded together; the chain stops where it began.
        const int next = (current + 1) % count;
        if (next == start || index.times[static_cast<size_t>(next)] != index.times[static_cast<size_t>(current)]) break;
        current = next;
    }
    // Playback went backwards (a new pass, a seek back): the attitude starts afresh.
    if (before > first) {
        const auto attitude = records.find(ISensorData::ATTITUDE);
        if (attitude != records.end()) if (auto* a = dynamic_cast<Attitude_Data*>(attitude->second)) a->reset = 1;
    }
    return decoded;
}

LogFileSensor::RecordRead LogFileSensor::readRecord(int i) {
    const int64_t offset = index.offsets[static_cast<size_t>(i)];
    const int64_t room = index.recordsEnd - offset - logfile::kRecordHeadBytes;
    unsigned char head[logfile::kRecordHeadBytes];
    if (room < 0 || ::pread(fd, head, sizeof head, offset) != static_cast<ssize_t>(sizeof head)) return BROKEN;
    PackedReader in(head, sizeof head);
    in.u32();  // the recording time; the index holds it relative to the first record
    const int32_t type = in.i32();
    const int32_t bytes = in.i32();
    if (bytes < 0 || bytes > room) return BROKEN;
    // A type the header did not list has no record to decode into.
    const auto record = type >= 0 && type < ISensorData::TYPE_COUNT ? records.find(static_cast<ISensorData::Type>(type))
                                                                    : records.end();
    if (record == records.end() || !record->second) return SKIPPED;
    payload.resize(static_cast<size_t>(bytes));
    if (bytes > 0 && ::pread(fd, payload.data(), payload.size(), offset + logfile::kRecordHeadBytes) != bytes)
        return BROKEN;
    switch (gate.read(*record->second, payload.data(), bytes)) {
    case RecordGate::Read::MALFORMED: return SKIPPED;
    case RecordGate::Read::REFUSED:
        // Offered still, as not available, until a good record of the type.
        lastRecordTime[type] = now;
        updated[type] = true;
        return SKIPPED;
    case RecordGate::Read::TAKEN: break;
    }
    lastRecordTime[type] = now;
    updated[type] = true;
    return DECODED;
}

bool LogFileSensor::lastTimeUpdated(ISensorData::Type type) {
    return type >= 0 && type < ISensorData::TYPE_COUNT && updated[type];
}

ISensorData* LogFileSensor::getData(ISensorData::Type type) {
    if (!isDataTypeSupported(type)) return nullptr;
    const auto found = records.find(type);
    return found == records.end() ? nullptr : found->second;
}

bool LogFileSensor::isDataTypeSupported(ISensorData::Type type) {
    if (!fault.empty() || type < 0 || type >= ISensorData::TYPE_COUNT) return false;
    if (now - lastRecordTime[type] > kFreshSeconds) return false;
    return records.count(type) != 0;
}

bool LogFileSensor::OnCalibrate() {
    sensorManager->showPlaybackGUI();
    return true;
}

float LogFileSensor::getPlayPosition() {
    const uint32_t end = length();
    return end == 0 ? 0.0f : static_cast<float>(playTime) / static_cast<float>(end);
}

void LogFileSensor::setPlayPosition(float fraction) {
    if (index.times.empty()) return;
    // The next Update finds the record; a move backwards shows when it is read.
    playTime = ontoLog(truncatedMillis(static_cast<float>(length()) * fraction));
}
