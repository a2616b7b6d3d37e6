// The platform layer of this system's Linux build: plays recorded or simulated
// samples (SampleFile) into the internal source, each at its own time, under
// the source's lock. When a reader locks the source, the samples due up to
// that time of the fusion clock are written first, so a replay under a stepped
// clock is deterministic. It integrates the corrected rotation rate into the
// integrated attitude, starting from the last fused attitude handed back, and
// hands out delta rotations over adjacent intervals, so two never overlap. It
// applies what the fusion handed back: rate and length corrections,
// magnetometer offsets and the installation rotation.
#pragma once

#include <memory>
#include <string>

#include "fusion/InternalRawDataSource.h"
#include "fusion/SampleFile.h"
#include "sensors/GPS_Data.h"

class SampleReplay : public InternalRawDataSource::Feeder {
public:
    // Sample time 0 is the fusion clock's `startSecs`. A looping replay starts
    // over after its last sample, shifted by the file's duration.
    SampleReplay(SampleFile file, double startSecs, bool loop);

    void writeDue(InternalRawDataSource& source, double nowSecs) override;

    // Samples written so far (counting every pass of a loop).
    long getWritten() const { return written; }
    bool isFinished() const { return !loop && next >= file.samples.size(); }

    // The environment variable that names the sample file the program plays.
    static constexpr const char* kEnvironmentVariable = "QUARVEN_INTERNAL_SENSORS";

private:
    void write(InternalRawDataSource& source, const RawSample& sample, double t,
               const InternalRawDataSource::HandedBack& corrections);

    SampleFile file;
    double start;
    bool loop;
    size_t next = 0;
    double passOffset = 0.0;
    long written = 0;
    Matrix3x3 attitude;
    Matrix3x3 delta;
    double deltaStart;
    double lastGyroTime;
    bool haveGyro = false;
};

// The satellite record of a fix of a sample file, stamped at sample time `t`
// (seconds of the fusion clock): what the replay writes into the source.
GPS_Data fixRecord(const FixSample& f, double t);

// Attaches a looping replay of the file that QUARVEN_INTERNAL_SENSORS names,
// starting now; without the variable nothing writes the source. False when
// the variable is unset or the file holds no sample (one line on standard
// error says why, and what in it was skipped).
bool attachReplayFromEnvironment(InternalRawDataSource& source);

// The internal source as this platform makes it: with the replay of the
// environment's sample file when one is named, else with no writer at all.
std::unique_ptr<InternalRawDataSource> createInternalRawDataSource(ThreadInfo* thread, int timeoutMs);
