// The weather data manager over a small chart store, a recording host with a
// stepped clock and a scripted source: which identifiers are asked, freshness
// at the 300 s bound, the LRU cache, the panels' notices, FIS-B text and
// uplinks, failed requests and the page texts.
#include "weather/FISDataManager.h"

#include "WeatherTestSupport.h"
#include "UplinkEncoder.h"
#include "sensors/UATUplink_Data.h"
#include "sensors/manager/SensorManagerTestSupport.h"
#include "weather/decoding/Metar.h"
#include "weather/decoding/Taf.h"

#include <gtest/gtest.h>

#include <climits>

// Its own namespace: in a unity build this file shares a translation unit with its neighbours.
namespace test_FISDataManager {

namespace {

const char* const kLOWI = "LOWI 120920Z 27005KT 240V300 CAVOK 08/M02 Q1021 NOSIG";
const char* const kEDDM = "EDDM 121850Z 24015G25KT 9999 FEW020 BKN045 12/08 Q1013 NOSIG";
const char* const kTafLOWI = "TAF LOWI 121100Z 1212/1312 27005KT CAVOK BECMG 1218/1220 VRB02KT";

TokenLines linesOf(const std::string& text) {
    TokenLines lines(1);
    for (const std::string& word : parseSeparatedString(text, ' ')) {
        if (word.empty()) continue;
        if (indicatesNewLine(word)) lines.emplace_back();
        lines.back().push_back(word);
    }
    return lines;
}

class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        chart.addAirport(kLOWIId, "LOWI");
        chart.addAirport(kEDDMId, "EDDM");
        chart.addAirport(kEDDFId, "EDDF");
        // A VOR named like an airport, listed first by the store (names tie, its id is lower).
        chart.addVOR(kVORId, "LOWS");
        chart.addAirport(kLOWSId, "LOWS");
        auto ownedHost = std::make_unique<RecordingWeatherHost>();
        auto ownedSource = std::make_unique<ScriptedSource>();
        host = ownedHost.get();
        source = ownedSource.get();
        host->chart = &chart;
        manager = std::make_unique<FISDataManager>(std::move(ownedHost), std::move(ownedSource));
    }

    // The source's reply to the request in progress, taken by the next update.
    void reply(const std::vector<std::string>& metars, const std::vector<std::string>& tafs = {}) {
        for (const std::string& m : metars) source->reports.push_back(new Metar(linesOf(m)));
        for (const std::string& t : tafs) source->reports.push_back(new Taf(linesOf(t)));
        source->nextStatus = IFISDataSource::READY;
        manager->update();
    }
    std::string metarOf(int id) {
        CachedFISData* entry = manager->getCachedFISData(id);
        auto* metar = entry ? dynamic_cast<AMetarTafBase*>(entry->getReport(IChartElementReport::METAR)) : nullptr;
        return metar ? metar->tokenToString() : "";
    }

    static constexpr int kLOWIId = 10, kEDDMId = 11, kEDDFId = 12, kVORId = 3, kLOWSId = 20;
    NameChart chart;
    RecordingWeatherHost* host = nullptr;
    ScriptedSource* source = nullptr;
    std::unique_ptr<FISDataManager> manager;
};

TEST_F(ManagerTest, TypedTextsAskForTheirElements) {
    struct Case {
        const char* text;
        std::vector<std::pair<int, std::string>> requested;
    };
    const Case cases[] = {
        {"eddf, eddm", {{kEDDFId, "EDDF"}, {kEDDMId, "EDDM"}}},
        {"ED DF", {}},
        {"  lowi;;EDDX", {{kLOWIId, "LOWI"}}},
        {"LOWS", {{kLOWSId, "LOWS"}}}, // the airport, not the VOR the store lists first
        {"EDD", {}},                   // a prefix of names is no element
    };
    for (const Case& c : cases) {
        manager->OnChartChanged();
        const size_t requestsBefore = source->requests.size();
        manager->requestFISData(c.text);
        EXPECT_EQ(manager->getRequestedElements(), (std::list<std::pair<int, std::string>>(c.requested.begin(),
                                                                                            c.requested.end())))
            << c.text;
        if (c.requested.empty()) {
            // The identifiers were dropped; the page says so instead of inviting a request.
            EXPECT_EQ(manager->getPage().rfind("\\R\\T\"No data found.\"\\n", 0), 0u) << c.text;
            EXPECT_EQ(source->requests.size(), requestsBefore) << c.text;
            EXPECT_FALSE(manager->isReceiving()) << c.text;
        } else {
            std::map<std::string, int> pending;
            for (const auto& r : c.requested) pending[r.second] = r.first;
            ASSERT_FALSE(source->requests.empty());
            EXPECT_EQ(source->requests.back(), pending) << c.text;
            EXPECT_EQ(manager->getPage(), FISDataManager::kWaitingPage) << c.text;
            EXPECT_EQ(host->waits.back(), L"Please wait...");
            reply({});
        }
    }
    EXPECT_EQ(getExactEleIdx(&chart, " LOWI "), kLOWIId);
    EXPECT_EQ(getExactEleIdx(&chart, "lowi"), INT_MIN); // case counts
    EXPECT_EQ(getExactEleIdx(nullptr, "LOWI"), INT_MIN);
}

TEST_F(ManagerTest, ARequestWhileOneRunsIsRefused) {
    manager->requestFISData("LOWI");
    ASSERT_TRUE(manager->isReceiving());
    manager->requestFISData("EDDM");
    EXPECT_EQ(host->boxes, std::vector<std::wstring>{L"Weather receiving already in progress. Please wait..."});
    EXPECT_EQ(source->requests.size(), 1u);
    reply({kLOWI});
    EXPECT_FALSE(manager->isReceiving());
    EXPECT_EQ(metarOf(kLOWIId), kLOWI);
}

TEST_F(ManagerTest, AFreshElementIsNotAskedAgainUntil300Seconds) {
    manager->requestFISData("LOWI EDDM");
    reply({kLOWI}, {kTafLOWI});
    const double replied = host->now;
    EXPECT_EQ(metarOf(kLOWIId), kLOWI);
    ASSERT_NE(manager->getCachedFISData(kEDDMId), nullptr); // asked, nothing came: an empty entry
    EXPECT_TRUE(manager->getCachedFISData(kEDDMId)->empty());

    host->now = replied + 299.9;
    manager->requestFISData("LOWI EDDM");
    EXPECT_EQ(source->requests.size(), 1u);
    EXPECT_FALSE(manager->isReceiving());
    EXPECT_NE(manager->getPage().find("LOWI - LOWI airport - Airport"), std::string::npos);

    host->now = replied + 300.0;
    manager->requestFISData("LOWI");
    ASSERT_EQ(source->requests.size(), 2u);
    EXPECT_EQ(source->requests.back(), (std::map<std::string, int>{{"LOWI", kLOWIId}}));
    // The old reports stay until the reply replaces them...
    EXPECT_EQ(metarOf(kLOWIId), kLOWI);
    // ...and a reply without them leaves the element without reports.
    reply({});
    EXPECT_TRUE(manager->getCachedFISData(kLOWIId)->empty());
    EXPECT_NE(manager->getPage().find("No data found."), std::string::npos);
}

TEST_F(ManagerTest, AFailedRequestSaysSoAndKeepsTheReports) {
    manager->requestFISData("LOWI");
    reply({kLOWI});
    host->now += 400.0;
    manager->requestFISData("LOWI EDDM");
    source->nextStatus = IFISDataSource::FAILED;
    manager->update();
    EXPECT_FALSE(manager->isReceiving());
    EXPECT_EQ(host->boxes, std::vector<std::wstring>{L"Connection error: test"});
    EXPECT_EQ(host->logLines, std::vector<std::string>{"Weather request failed: Connection error: test"});
    EXPECT_NE(manager->getPage().find("Connection error: test"), std::string::npos);
    EXPECT_EQ(manager->getPage().find("No data found."), std::string::npos);
    EXPECT_EQ(metarOf(kLOWIId), kLOWI);
    // The placeholder of the never-answered element is gone, so it is asked next time.
    EXPECT_EQ(manager->getCachedFISData(kEDDMId), nullptr);
    manager->requestFISData("LOWI EDDM");
    EXPECT_EQ(source->requests.back(), (std::map<std::string, int>{{"EDDM", kEDDMId}, {"LOWI", kLOWIId}}));
}

TEST_F(ManagerTest, ARefusedStartDropsThePlaceholders) {
    source->accept = false;
    manager->requestFISData("EDDM");
    EXPECT_FALSE(manager->isReceiving());
    EXPECT_EQ(host->boxes, std::vector<std::wstring>{L"Connection error: test"});
    EXPECT_EQ(manager->getCachedFISData(kEDDMId), nullptr);
    EXPECT_EQ(manager->getCache().size(), 0);
}

TEST_F(ManagerTest, RepliesAreFiledByUpperCasedIdentifier) {
    manager->requestFISData("lowi eddm");
    reply({kEDDM, kLOWI, "KSEA 121853Z 17009KT 10SM"}, {kTafLOWI});
    EXPECT_EQ(metarOf(kLOWIId), kLOWI);
    EXPECT_EQ(metarOf(kEDDMId), kEDDM);
    EXPECT_NE(manager->getCachedFISData(kLOWIId)->getReport(IChartElementReport::TAF), nullptr);
    EXPECT_EQ(host->logLines, std::vector<std::string>{"Error: Unknown identifier in weather reply: KSEA"});
    EXPECT_GE(source->clears, 1);
    EXPECT_TRUE(source->reports.empty());
}

TEST_F(ManagerTest, TheCacheEvictsTheLeastRecentlyUsed) {
    auto metar = std::make_unique<Metar>(linesOf(kLOWI));
    for (int id = 0; id < FISDataManager::kInitialCapacity; ++id) manager->addReport(id, metar.get(), host->now);
    ASSERT_EQ(manager->getCache().size(), FISDataManager::kInitialCapacity);
    // A use moves id 0 to the end: id 1 is now the least recently used.
    ASSERT_NE(manager->getCachedFISData(0), nullptr);
    manager->addReport(5000, metar.get(), host->now);
    EXPECT_EQ(manager->getCache().size(), FISDataManager::kInitialCapacity);
    EXPECT_NE(manager->getCachedFISData(0), nullptr);
    EXPECT_EQ(manager->getCachedFISData(1), nullptr);
    EXPECT_NE(manager->getCachedFISData(2), nullptr);
    EXPECT_EQ(manager->getCache().order().back(), 2);
}

TEST_F(ManagerTest, ALargeRequestRaisesTheCapacityTo2000AtMost) {
    std::string text;
    for (int i = 0; i < 2500; ++i) {
        const std::string ident = "K" + std::to_string(1000 + i);
        chart.addAirport(100 + i, ident);
        text += ident + " ";
    }
    manager->requestFISData(text);
    EXPECT_EQ(manager->getRequestedElements().size(), 2500u);
    EXPECT_EQ(manager->getCache().getCapacity(), FISDataManager::kMaxCapacity);
    EXPECT_EQ(manager->getCache().size(), FISDataManager::kMaxCapacity);
    reply({});
    manager->requestFISData("LOWI");
    EXPECT_EQ(manager->getCache().getCapacity(), FISDataManager::kMaxCapacity);
}

TEST_F(ManagerTest, PanelsHearOfNewWeatherAtMostEvery10Seconds) {
    const double t0 = host->now;
    auto metar = std::make_unique<Metar>(linesOf(kLOWI));
    auto taf = std::make_unique<Taf>(linesOf(kTafLOWI));
    manager->addReport(kLOWIId, metar.get(), t0);
    manager->update();
    EXPECT_EQ(host->notices, std::vector<bool>{true});
    // 20 s later two reports 3 s apart: one notice at the first...
    host->now = t0 + 20.0;
    manager->addReport(kLOWIId, metar.get(), host->now); // a replacement: no new kind
    manager->update();
    host->now = t0 + 23.0;
    manager->addReport(kLOWIId, taf.get(), host->now); // a TAF where there was none
    manager->update();
    EXPECT_EQ(host->notices, (std::vector<bool>{true, false}));
    // ...the second once 10 s have passed since it, with the latest report's kind.
    host->now = t0 + 30.0;
    manager->update();
    EXPECT_EQ(host->notices.size(), 2u);
    host->now = t0 + 30.001;
    manager->update();
    EXPECT_EQ(host->notices, (std::vector<bool>{true, false, true}));
    host->now = t0 + 100.0;
    manager->update();
    EXPECT_EQ(host->notices.size(), 3u);
}

TEST_F(ManagerTest, FISBTextsAreFiledUnderTheirAirport) {
    struct Case {
        const char* text;
        int id;         // where it is filed, INT_MIN: ignored
        bool metar;
        const char* tokens;
    };
    const Case cases[] = {
        {"METAR LOWI 120920Z 27005KT CAVOK 08/M02 Q1021", kLOWIId, true, "METAR LOWI 120920Z 27005KT CAVOK 08/M02 Q1021"},
        {"TAF  EDDM 121700Z 1218/1324 24012KT TEMPO 1218/1222 -SHRA", kEDDMId, false,
         "TAF EDDM 121700Z 1218/1324 24012KT\nTEMPO 1218/1222 -SHRA"},
        {"METAR LOWS 121000Z 00000KT", kLOWSId, true, "METAR LOWS 121000Z 00000KT"},
        {"TAF AMD EDDF 121720Z 1218/1324 24012KT", INT_MIN, false, ""},
        {"SPECI EDDF 121720Z 24012KT", INT_MIN, false, ""},
        {"METAR KXYZ 121720Z 24012KT", INT_MIN, false, ""},
        {"METAR", INT_MIN, false, ""},
        {"", INT_MIN, false, ""},
    };
    for (const Case& c : cases) {
        manager->OnChartChanged();
        manager->addTextFISData(c.text);
        if (c.id == INT_MIN) {
            EXPECT_EQ(manager->getCache().size(), 0) << c.text;
            continue;
        }
        CachedFISData* entry = manager->getCachedFISData(c.id);
        ASSERT_NE(entry, nullptr) << c.text;
        auto* report = dynamic_cast<AMetarTafBase*>(
            entry->getReport(c.metar ? IChartElementReport::METAR : IChartElementReport::TAF));
        ASSERT_NE(report, nullptr) << c.text;
        EXPECT_EQ(report->tokenToString(), c.tokens) << c.text;
        EXPECT_EQ(entry->time, host->now) << c.text;
    }
}

TEST_F(ManagerTest, UplinksOfTheDefaultSensorReachTheCache) {
    Journal journal; // outlives the manager, whose factory writes to it at the end
    FakeHost sensorHost;
    SensorManager sensors(&sensorHost);
    auto factories = createSensorDataFactories();
    for (size_t t = 0; t < factories.size(); ++t)
        sensors.addSensorDataFactory(static_cast<ISensorData::Type>(t), factories[t].release());
    auto* factory = new FakeSensorFactory("uplink", {ISensorData::UAT_UPLINK}, &journal);
    sensors.addSensorFactory(factory);
    IniFile config;
    config.setFromString(("SensorCount = 2\nD18 = 1\n[S1]\nFactoryIndex = " +
                          std::to_string(sensors.getSensorFactories().size() - 1) + "\n")
                             .c_str());
    sensors.loadSensorSettingsFromIni(&config, false);
    ASSERT_EQ(factory->created.size(), 1u);
    auto& record = factory->created[0]->record<UATUplink_Data>(ISensorData::UAT_UPLINK);

    using namespace uplink_fixture;
    const ApduTime time{0, 0, 0, 9, 20, 0};
    record.packages.emplace_back(UplinkBuilder()
                                     .dlacText(413, time, "METAR LOWI 120920Z 27005KT CAVOK 08/M02 Q1021")
                                     .frame(1, {1, 2, 3})
                                     .dlacText(8, time, "METAR EDDM 121850Z 24015KT") // no DLAC text product
                                     .dlacText(413, time, "TAF EDDF 121100Z 1212/1318 27010KT")
                                     .build());
    record.packages.emplace_back(std::vector<unsigned char>{1, 2, 3}); // too short: skipped
    manager->OnSensorUpdate(&sensors);
    EXPECT_EQ(metarOf(kLOWIId), "METAR LOWI 120920Z 27005KT CAVOK 08/M02 Q1021");
    EXPECT_EQ(manager->getCachedFISData(kEDDMId), nullptr);
    ASSERT_NE(manager->getCachedFISData(kEDDFId), nullptr);
    EXPECT_NE(manager->getCachedFISData(kEDDFId)->getReport(IChartElementReport::TAF), nullptr);
    // An uplinked airport is fresh: a request right after asks nothing of the web.
    manager->requestFISData("LOWI");
    EXPECT_TRUE(source->requests.empty());
    manager->OnSensorUpdate(nullptr);
    sensors.unload();
}

TEST_F(ManagerTest, ThePageTexts) {
    EXPECT_EQ(manager->getPage(), FISDataManager::kIntroPage);
    EXPECT_EQ(std::string(FISDataManager::kIntroPage).size(), 112u);
    EXPECT_EQ(std::string(FISDataManager::kWaitingPage).size(), 45u);
    const std::string disclaimer =
        "\\ \\T\"\nThe displayed data depends on external sources. Mirdan Zedozudi does not gurantee completeness or "
        "reliability.\"\\n\\n";

    manager->requestFISData("LOWI EDDM");
    reply({kLOWI}, {kTafLOWI});
    const std::string page = manager->getPage();
    EXPECT_EQ(page.compare(0, 2, "\\R"), 0);
    EXPECT_NE(page.find("\\S2\\255\\255\\255\\1\\\\T\"LOWI - LOWI airport - Airport\n\"\\n\\n\\"), std::string::npos);
    EXPECT_NE(page.find(calcHTITranslation(manager->getCachedFISData(kLOWIId), true, true, false)), std::string::npos);
    EXPECT_EQ(page.find("EDDM - "), std::string::npos); // no report, no heading
    EXPECT_EQ(page.find("No data found."), std::string::npos);
    EXPECT_EQ(page.substr(page.size() - disclaimer.size()), disclaimer);

    // Raw text only, and the METAR alone.
    manager->decode = false;
    manager->showTaf = false;
    manager->calcHTI();
    const std::string raw = manager->getPage();
    EXPECT_NE(raw.find(calcHTITranslation(manager->getCachedFISData(kLOWIId), true, false, true)), std::string::npos);
    EXPECT_EQ(calcHTITranslation(nullptr, true, true, false), "");

    manager->requestFISData("EDDF");
    reply({});
    EXPECT_EQ(manager->getPage(), "\\R\\T\"No data found.\"\\n" + disclaimer);
}

TEST_F(ManagerTest, AChartChangeForgetsAllWeather) {
    manager->requestFISData("LOWI");
    reply({kLOWI});
    ASSERT_EQ(manager->getCache().size(), 1);
    const int clears = source->clears;
    manager->OnChartChanged();
    EXPECT_EQ(manager->getCache().size(), 0);
    EXPECT_EQ(manager->getCache().getCapacity(), FISDataManager::kInitialCapacity);
    EXPECT_TRUE(manager->getRequestedElements().empty());
    EXPECT_TRUE(manager->getPendingIds().empty());
    EXPECT_EQ(source->clears, clears + 1);
    EXPECT_EQ(manager->getPage(), FISDataManager::kIntroPage);
}

} // namespace

}  // namespace test_FISDataManager
