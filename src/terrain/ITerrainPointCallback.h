// The requester of height profiles: it receives each sampled request on the
// main thread and owns it from then on. A callback that goes away before the
// terrain manager withdraws its requests first
// (TerrainManager::deletePointRequestsFromCallback).
#pragma once

class PointCall;

class ITerrainPointCallback {
public:
    virtual ~ITerrainPointCallback() = default;
    // The callee takes ownership of `request` and deletes it when done.
    virtual void OnPointCallResult(PointCall* request) = 0;
};
