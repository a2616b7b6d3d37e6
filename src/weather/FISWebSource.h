// The METAR and TAF reports of a set of stations from the aviation-weather
// text service: one HTTPS GET for the METARs, then, once their reply is
// parsed, one for the TAFs, each on a thread of its own; everything else runs
// on the main thread in update. A failed transfer, an error status of the
// server or a request that outlasts its time ends the request as failed, so
// the pilot never reads a failure as "no data".
#pragma once

#include "online/rpc/URLRetriever.h"
#include "weather/IFISDataSource.h"

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>

class FISWebSource : public IFISDataSource {
public:
    static const char* const kPath;
    static const char* const kMetarQuery;
    static const char* const kTafQuery;
    // The server the product asks when no other is set.
    static const char* const kDefaultServer;
    // Seconds of the clock a request may take, both replies together.
    static constexpr double kRequestSeconds = 60.0;

    enum Error { NO_ERROR = 0, CONNECTION_ERROR = 1, TIMEOUT = 2 };
    static const char* const errorMessages[3];

    // server: scheme and host (and port), no path, such as "https://127.0.0.1:8443".
    // clock: seconds, for the request's time limit.
    FISWebSource(std::string server, URLRetriever::Settings settings, std::function<double()> clock);
    ~FISWebSource() override;

    bool requestFISData(const std::map<std::string, int>& ids) override;
    int update() override;
    const char* getLastErrorMessage() override { return errorMessages[lastError]; }
    std::list<AMetarTafBase*> getLastMetarTafs() override { return results; }
    void clear() override;

    // The identifiers of the map as they go into the query: upper-cased, only
    // those made of "A"-"Z" and "0"-"9" alone, joined by "%20".
    static std::string stationString(const std::map<std::string, int>& ids);
    std::string buildURL(const char* query) const;

private:
    bool start(const char* query);
    int fail(Error error, const std::string& reason);

    int lastError = NO_ERROR;
    std::unique_ptr<URLRetriever> retriever;
    int state = 0; // 0 idle, 1 waiting for the METARs, 2 waiting for the TAFs, 3 done without a download
    std::map<std::string, int> requestedIds;
    std::list<AMetarTafBase*> results;
    std::string server;
    std::string stations;
    std::function<double()> clock;
    double requestStart = 0.0;
};
