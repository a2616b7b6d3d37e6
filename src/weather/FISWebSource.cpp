#include "weather/FISWebSource.h"

#include "util/DebugOutput.h"
#include "util/StringHelpers.h"
#include "weather/MetarTafParseCallback.h"
#include "weather/decoding/AMetarTafBase.h"

#include <utility>

const char* const FISWebSource::kPath = "/adds/dataserver_current/httpparam";
const char* const FISWebSource::kMetarQuery =
    "dataSource=metars&requestType=retrieve&hoursBeforeNow=24&mostRecentForEachStation=postfilter&format=xml&"
    "stationString=";
const char* const FISWebSource::kTafQuery =
    "dataSource=tafs&requestType=retrieve&format=xml&hoursBeforeNow=24&mostRecentForEachStation=postfilter&"
    "stationString=";
const char* const FISWebSource::kDefaultServer = "https://aviationweather.gov";

const char* const FISWebSource::errorMessages[3] = {
    "No error",
    ("Connection error: Please check your internet connection.\nIn case third party servers are down: Please try "
     "again later."),
    "Timeout: Complete result not received in acceptable time.",
};

FISWebSource::FISWebSource(std::string server, URLRetriever::Settings settings, std::function<double()> clock)
    : retriever(std::make_unique<URLRetriever>(1.0, std::move(settings))), server(std::move(server)),
      clock(std::move(clock)) {}

FISWebSource::~FISWebSource() { clear(); }

std::string FISWebSource::stationString(const std::map<std::string, int>& ids) {
    std::string joined;
    for (const auto& entry : ids) {
        const std::string id = convertStringToUpper(entry.first);
        bool clean = !id.empty();
        for (const char c : id) clean = clean && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
        if (!clean) continue;
        if (!joined.empty()) joined += "%20";
        joined += id;
    }
    return joined;
}

std::string FISWebSource::buildURL(const char* query) const {
    return server + kPath + "?" + query + stations;
}

bool FISWebSource::start(const char* query) {
    const std::string url = buildURL(query);
    debugPrint("request %s: %s\n", query == kMetarQuery ? "metars" : "tafs", url.c_str());
    return retriever->execute(nullptr, new URLRetriever::URL(url));
}

bool FISWebSource::requestFISData(const std::map<std::string, int>& ids) {
    lastError = NO_ERROR;
    requestedIds = ids;
    if (ids.empty()) return true;
    stations = stationString(ids);
    requestStart = clock();
    if (stations.empty()) {
        // Nothing that can be asked: the request is complete without a download.
        state = 3;
        return true;
    }
    state = 1;
    if (start(kMetarQuery)) return true;
    state = 0;
    lastError = CONNECTION_ERROR;
    return false;
}

int FISWebSource::fail(Error error, const std::string& reason) {
    debugPrint("weather request failed: %s\n", reason.c_str());
    state = 0;
    lastError = error;
    // Half a request is no answer: the METARs of a request whose TAFs failed go too.
    for (AMetarTafBase* report : results) delete report;
    results.clear();
    return FAILED;
}

int FISWebSource::update() {
    if (state == 0) return NOTHING_NEW;
    if (state == 3) {
        state = 0;
        return READY;
    }
    if (!retriever->isFinished()) {
        // The transfer's own time limit normally ends it first; this one holds whatever the transfer does.
        if (clock() - requestStart > kRequestSeconds) return fail(TIMEOUT, "no reply in time");
        return NOTHING_NEW;
    }
    auto* result = dynamic_cast<URLRetriever::Result*>(retriever->getResult());
    if (!result) return fail(CONNECTION_ERROR, "no result");
    if (!result->succeeded()) return fail(result->timedOut ? TIMEOUT : CONNECTION_ERROR, result->error);
    const bool metarReply = state == 1;
    if (!MetarTafParseCallback::parseReply(result->body, metarReply, results))
        return fail(CONNECTION_ERROR, "the reply is no complete answer of the service");
    if (!metarReply) {
        state = 0;
        return READY;
    }
    state = 2;
    if (!start(kTafQuery)) return fail(CONNECTION_ERROR, "the forecast download did not start");
    return NOTHING_NEW;
}

void FISWebSource::clear() {
    for (AMetarTafBase* report : results) delete report;
    results.clear();
    requestedIds.clear();
}
