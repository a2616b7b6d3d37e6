// The web weather source against the loopback weather service: the two
// queries in order, the cleaned station string, the reports of both replies
// once, every failure kind as a failed request, a time limit on the injected
// clock, and a source destroyed while its download runs.
#include "weather/FISWebSource.h"

#include "WeatherTestSupport.h"
#include "support/LoopbackPorts.h"
#include "support/WeatherServer.h"
#include "weather/MetarTafParseCallback.h"
#include "weather/decoding/Metar.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <thread>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_FISWebSource {

namespace {

const char* const kLOWI = "LOWI 120920Z 27005KT 240V300 CAVOK 08/M02 Q1021 NOSIG";
const char* const kEDDM = "EDDM 121850Z 24015G25KT 9999 FEW020 BKN045 12/08 Q1013 NOSIG";
const char* const kTafEDDF = "TAF EDDF 121100Z 1212/1318 27010KT 9999 SCT030 BECMG 1214/1216 24015KT";

struct SourceRun {
    explicit SourceRun(const std::string& server) {
        URLRetriever::Settings settings;
        settings.caFile = testcerts::caFile();
        source = std::make_unique<FISWebSource>(server, settings, [this] { return now; });
    }
    // Polls as the frame loop does until the source says something; the transfers' own limits end every download.
    int pollUntilAnswer() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < end) {
            const int status = source->update();
            if (status != IFISDataSource::NOTHING_NEW) return status;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }
    double now = 500.0;
    std::unique_ptr<FISWebSource> source;
};

std::vector<std::string> tokensOf(const std::list<AMetarTafBase*>& reports) {
    std::vector<std::string> lines;
    for (const AMetarTafBase* r : reports) lines.push_back(r->tokenToString());
    return lines;
}

} // namespace

TEST(FISWebSource, StationStringIsUpperCasedCleanAndInMapOrder) {
    const std::pair<std::map<std::string, int>, std::string> cases[] = {
        {{{"eddf", 1}, {"EDDM", 2}, {"EGLL", 3}}, "EDDM%20EGLL%20EDDF"},
        {{{"LOWI", 1}}, "LOWI"},
        {{{"ED DF", 1}, {"KSEA&x=1", 2}, {"", 3}, {"LOWS", 4}}, "LOWS"},
        {{{"ÄBC", 1}}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FISWebSource::stationString(c.first), c.second);
}

TEST(FISWebSource, AsksForMetarsThenTafsAndHandsBothOnce) {
    WeatherServer server(serviceReply("METAR", {kLOWI, kEDDM}), serviceReply("TAF", {kTafEDDF}));
    ASSERT_TRUE(server.ready()) << server.log();
    SourceRun run(server.server());
    ASSERT_TRUE(run.source->requestFISData({{"lowi", 1}, {"EDDM", 2}, {"EDDF", 3}}));
    ASSERT_EQ(run.pollUntilAnswer(), IFISDataSource::READY);
    EXPECT_EQ(run.source->update(), IFISDataSource::NOTHING_NEW);
    EXPECT_STREQ(run.source->getLastErrorMessage(), "No error");

    const std::string stations = "EDDF%20EDDM%20LOWI";
    EXPECT_EQ(server.requests(),
              (std::vector<std::string>{std::string(FISWebSource::kPath) + "?" + FISWebSource::kMetarQuery + stations,
                                        std::string(FISWebSource::kPath) + "?" + FISWebSource::kTafQuery + stations}));
    const std::list<AMetarTafBase*> reports = run.source->getLastMetarTafs();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(tokensOf(reports), (std::vector<std::string>{kLOWI, kEDDM,
                                                           "TAF EDDF 121100Z 1212/1318 27010KT 9999 SCT030\n"
                                                           "BECMG 1214/1216 24015KT"}));
    EXPECT_EQ(reports.front()->getType(), IChartElementReport::METAR);
    EXPECT_EQ(reports.back()->getType(), IChartElementReport::TAF);
    run.source->clear();
    EXPECT_TRUE(run.source->getLastMetarTafs().empty());
}

TEST(FISWebSource, AnEmptyRequestFetchesNothing) {
    SourceRun run("https://127.0.0.1:1");
    EXPECT_TRUE(run.source->requestFISData({}));
    EXPECT_EQ(run.source->update(), IFISDataSource::NOTHING_NEW);
    // Identifiers that cannot go into a query complete the request at once, with nothing.
    EXPECT_TRUE(run.source->requestFISData({{"K&Y", 1}}));
    EXPECT_EQ(run.source->update(), IFISDataSource::READY);
    EXPECT_TRUE(run.source->getLastMetarTafs().empty());
}

TEST(FISWebSource, EveryFailureIsAFailedRequestWithoutReports) {
    const std::string metars = serviceReply("METAR", {kLOWI});
    struct Case {
        const char* name;
        std::string script;
        bool untrusted;
    };
    const Case cases[] = {
        {"HTTP 404 for the METARs", R"([{"status": 404, "body": "not here"}])", false},
        {"HTTP 500 for the TAFs", R"([{"body": ")" + std::string("<response></response>") + R"("}, {"status": 500}])",
         false},
        {"broken XML", R"([{"body": "<response><data><METAR><raw_text>LOWI 1209"}])", false},
        {"an empty reply", R"([{"body": ""}])", false},
        {"a dropped connection", R"([{"close": true}])", false},
        {"an unknown certificate authority", "", true},
    };
    for (const Case& c : cases) {
        WeatherServer server(metars, serviceReply("TAF", {}), c.script, c.untrusted);
        ASSERT_TRUE(server.ready()) << c.name;
        SourceRun run(server.server());
        ASSERT_TRUE(run.source->requestFISData({{"LOWI", 1}})) << c.name;
        EXPECT_EQ(run.pollUntilAnswer(), IFISDataSource::FAILED) << c.name;
        EXPECT_STREQ(run.source->getLastErrorMessage(), FISWebSource::errorMessages[FISWebSource::CONNECTION_ERROR])
            << c.name;
        EXPECT_TRUE(run.source->getLastMetarTafs().empty()) << c.name;
        EXPECT_EQ(run.source->update(), IFISDataSource::NOTHING_NEW) << c.name;
    }
}

TEST(FISWebSource, ARefusedConnectionFails) {
    uint16_t closedPort = 0;
    const int reserved = boundLoopbackSocket(SOCK_STREAM, closedPort);
    SourceRun run("https://127.0.0.1:" + std::to_string(closedPort));
    ASSERT_TRUE(run.source->requestFISData({{"LOWI", 1}}));
    EXPECT_EQ(run.pollUntilAnswer(), IFISDataSource::FAILED);
    close(reserved);
}

TEST(FISWebSource, ARequestOverItsTimeFailsAsTimeout) {
    auto server = std::make_unique<WeatherServer>("", "", R"([{"delay": 20, "body": "<response></response>"}])");
    ASSERT_TRUE(server->ready());
    SourceRun run(server->server());
    ASSERT_TRUE(run.source->requestFISData({{"LOWI", 1}}));
    EXPECT_EQ(run.source->update(), IFISDataSource::NOTHING_NEW);
    run.now += FISWebSource::kRequestSeconds + 1.0;
    EXPECT_EQ(run.source->update(), IFISDataSource::FAILED);
    EXPECT_STREQ(run.source->getLastErrorMessage(), FISWebSource::errorMessages[FISWebSource::TIMEOUT]);
    EXPECT_EQ(run.source->update(), IFISDataSource::NOTHING_NEW);
    // The server goes, the download ends with its connection.
    server.reset();
    waitForWorkersToEnd();
}

TEST(FISWebSource, DestroyedWhileItsDownloadRuns) {
    auto server = std::make_unique<WeatherServer>("", "", R"([{"delay": 20, "body": "<response></response>"}])");
    ASSERT_TRUE(server->ready());
    {
        SourceRun run(server->server());
        ASSERT_TRUE(run.source->requestFISData({{"LOWI", 1}}));
        // Until the server holds the request, so the download surely runs when the source goes.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (server->requests().empty() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(server->requests().size(), 1u);
    }
    // The worker outlives its source; when its connection ends it frees what it used (the sanitizers watch it).
    EXPECT_EQ(AParallelFunction::liveWorkers(), 1);
    server.reset();
    waitForWorkersToEnd();
}

TEST(MetarTafParseCallback, RawTextElementsBecomeTokenLines) {
    struct Case {
        const char* name;
        std::string xml;
        std::vector<std::string> reports;
        bool complete;
    };
    const Case cases[] = {
        {"two reports in document order, wherever they stand",
         "<response><a><raw_text>LOWI 1</raw_text></a><b><c><raw_text>EDDM 2</raw_text></c></b></response>",
         {"LOWI 1", "EDDM 2"}, true},
        {"returns, tabs and runs of blanks separate like one blank",
         "<response><raw_text>  LOWI\t\t120920Z \r\n 27005KT  </raw_text></response>", {"LOWI 120920Z 27005KT"}, true},
        {"an empty element gives a report without lines", "<response><raw_text></raw_text></response>", {""}, true},
        {"other names are ignored", "<response><raw>LOWI</raw><text>X</text></response>", {}, true},
        {"a cut document is incomplete", "<response><raw_text>LOWI 1</raw_text>", {"LOWI 1"}, false},
        {"an error page is incomplete", "<html><body>Service down</body></html>", {}, false},
    };
    for (const Case& c : cases) {
        std::list<AMetarTafBase*> results;
        EXPECT_EQ(MetarTafParseCallback::parseReply(c.xml, true, results), c.complete) << c.name;
        EXPECT_EQ(tokensOf(results), c.reports) << c.name;
        for (AMetarTafBase* r : results) {
            EXPECT_EQ(r->getType(), IChartElementReport::METAR) << c.name;
            delete r;
        }
    }
}

}  // namespace test_FISWebSource
