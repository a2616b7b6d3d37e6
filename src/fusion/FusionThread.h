// One run of the fusion thread of InternalSensorFusion, step by step: the
// set-up before its loop, one iteration of the loop, and the tear-down after
// it. The thread (InternalSensorFusion::SocketMain) is the loop around
// iterate(); tests and benchmarks call iterate() themselves under the stepped
// fusion clock, so a replay is deterministic and faster than real time.
#pragma once

class InternalSensorFusion;

class FusionThread {
public:
    explicit FusionThread(InternalSensorFusion& service);
    // The steps after the loop: the sources are handed back and deleted
    // (the service's pointer to the internal source cleared first).
    ~FusionThread();
    FusionThread(const FusionThread&) = delete;
    FusionThread& operator=(const FusionThread&) = delete;

    // Creates the sources, filters and histories the iterations use. Does not
    // report the thread running: SocketMain does that right after.
    void setUp();
    // One iteration, its 1 ms pause first. False once it has seen the exit
    // request: the loop ends after this iteration.
    bool iterate();

private:
    InternalSensorFusion& service;
};
