// Where the weather data manager's requested reports come from: a request for
// identifiers, then a poll once per frame until the reports are ready or the
// request failed.
#pragma once

#include <list>
#include <map>
#include <string>

class AMetarTafBase;

class IFISDataSource {
public:
    enum Status { NOTHING_NEW = 0, FAILED = 1, READY = 2 };

    virtual ~IFISDataSource() = default;
    // Starts a request for the identifiers that are the map's keys; false when it cannot start.
    virtual bool requestFISData(const std::map<std::string, int>& ids) = 0;
    // NOTHING_NEW, FAILED (getLastErrorMessage says why) or READY (getLastMetarTafs).
    virtual int update() = 0;
    virtual const char* getLastErrorMessage() = 0;
    // The reports of the last completed request, still owned by the source.
    virtual std::list<AMetarTafBase*> getLastMetarTafs() = 0;
    // Drops the reports and the request.
    virtual void clear() = 0;
};
