// The renderer contract of the 2D map with ten recording renderers over a
// hand-made chart source.
#include "ContractFixtures.h"

#include "map2d/Map2DContract.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace map2dtest;

namespace {

class ContractTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 10; ++i) {
            renderers.push_back(std::make_unique<RecordingRenderer>(i, &source, &log));
            table[i] = renderers.back().get();
        }
        contract.setSource(&source);
        contract.setClock([this] { return now; });
    }

    RecordingRenderer& r(int type) { return *renderers[size_t(type)]; }

    // The log without the hooks that every renderer gets.
    Log drawsOnly() const {
        Log out;
        for (const std::string& line : log)
            if (line.find(" draw ") != std::string::npos || line.find(" text ") != std::string::npos ||
                line.find(" highlight ") != std::string::npos)
                out.push_back(line);
        return out;
    }
    int count(const std::string& what) const {
        return int(std::count_if(log.begin(), log.end(),
                                 [&](const std::string& l) { return l.find(what) != std::string::npos; }));
    }
    void runPass(bool elements = true, bool text = true) {
        Map2DContract::Pass pass;
        pass.elements = elements;
        pass.text = text;
        contract.beginPass(pass);
        ASSERT_TRUE(contract.continuePass(mapPass, 300.0));
    }

    FakeSource source;
    Log log;
    std::vector<std::unique_ptr<RecordingRenderer>> renderers;
    IChartElementRenderer* table[10] = {};
    Map2DContract contract{table};
    // What the calls hand the renderers: the pass has nothing to look at.
    MapPass mapPass;
    double now = 0.0;
};

TEST_F(ContractTest, OnePassInOrder) {
    source.addElement(1, 11, 47);
    source.addElement(2, 11.1, 47);
    r(3).priorities = {{1, 800}, {2, 700}};
    source.addLeaf({{1, 3}, {2, 3}});
    runPass();
    Log expected;
    for (int i = 0; i < 10; ++i) expected.push_back("r" + std::to_string(i) + " pre");
    expected.push_back("r3 pretest 1");
    expected.push_back("r3 pretest 2");
    expected.push_back("r3 draw 2");
    for (int i = 0; i < 10; ++i) expected.push_back("r" + std::to_string(i) + " priority 700");
    expected.push_back("r3 draw 1");
    for (int i = 0; i < 10; ++i) expected.push_back("r" + std::to_string(i) + " priority 800");
    expected.push_back("r3 text 2");
    expected.push_back("r3 text 1");
    for (int i = 0; i < 10; ++i) expected.push_back("r" + std::to_string(i) + " post");
    EXPECT_EQ(log, expected);
}

TEST_F(ContractTest, PrioritiesAscendWalkOrderKeptInside) {
    for (int id = 1; id <= 6; ++id) source.addElement(id, 11, 47, id % 2 ? 3 : 6);
    r(3).priorities = {{1, 900}, {3, 100}, {5, 900}};
    r(6).priorities = {{2, 100}, {4, 900}, {6, 100}};
    source.addLeaf({{5, 3}, {2, 6}, {1, 3}});
    source.addLeaf({{6, 6}, {3, 3}, {4, 6}});
    runPass(true, false);
    EXPECT_EQ(drawsOnly(), (Log{"r6 draw 2", "r6 draw 6", "r3 draw 3", "r3 draw 5", "r3 draw 1", "r6 draw 4"}));
    EXPECT_EQ(count("priority 100"), 10);
    EXPECT_EQ(count("priority 900"), 10);
}

TEST_F(ContractTest, GatesOfThePass) {
    source.addElement(1, 11, 47);
    source.addLeaf({{1, 3}});
    struct Case {
        const char* what;
        bool elements, text;
        int draws, texts;
    } cases[] = {
        {"everything", true, true, 1, 1},
        {"no text pass (descriptions off or zoomed out)", true, false, 1, 0},
        {"chart elements off or past the element limit", false, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        source.queries = 0;
        runPass(c.elements, c.text);
        EXPECT_EQ(count(" draw "), c.draws);
        EXPECT_EQ(count(" text "), c.texts);
        EXPECT_EQ(count(" pre"), 10 + (c.elements ? 1 : 0)); // "pretest" matches too
        EXPECT_EQ(count(" post"), 10);
        EXPECT_EQ(source.queries, c.elements ? 1 : 0);
    }
}

TEST_F(ContractTest, PreTestRules) {
    source.addElement(1, 11, 47);    // static type 3, rejected
    source.addElement(2, 11, 47);    // static type 12: no pre-test, drawn by its real type
    source.addElement(3, 11, 47, 6); // static type 9 (no-one rejects), drawn by the VOR renderer
    source.addElement(4, 11, 47);    // not in the store any more
    source.forget(4);
    r(3).rejected = {1};
    r(3).hits = {1, 2};
    r(6).hits = {3};
    source.addLeaf({{1, 3}, {2, 12}, {3, 9}, {4, 3}});
    int loadsBefore = source.loads;
    runPass(true, false);
    EXPECT_EQ(drawsOnly(), (Log{"r3 draw 2", "r6 draw 3"}));
    EXPECT_EQ(count("pretest 2"), 0);
    // The rejected element is never loaded: one load to queue and one to draw for 2 and 3, one try for 4.
    EXPECT_EQ(source.loads - loadsBefore, 5);
    // Neither is it selectable.
    EXPECT_EQ(contract.select({11, 47}, {0, 0}, mapPass), (std::vector<int>{2, 3}));
}

TEST_F(ContractTest, NullRendererEntryCountsAsNone) {
    source.addElement(1, 11, 47);
    source.addLeaf({{1, 3}});
    table[3] = nullptr;
    runPass();
    EXPECT_EQ(count(" draw "), 0);
    EXPECT_EQ(contract.rendererOf(3), nullptr);
    EXPECT_EQ(contract.rendererOf(10), nullptr);
    EXPECT_EQ(contract.rendererOf(-1), nullptr);
}

TEST_F(ContractTest, SlicesResumeWhereTheyStopped) {
    for (int id = 1; id <= 8; ++id) source.addElement(id, 11, 47);
    for (int id = 1; id <= 8; ++id) r(3).priorities[id] = id <= 4 ? 10 : 20;
    source.addLeaf({{1, 3}, {2, 3}, {3, 3}});
    source.addLeaf({{4, 3}, {5, 3}});
    source.addLeaf({{6, 3}, {7, 3}, {8, 3}});
    // Unsliced reference.
    runPass();
    Log reference = log;
    log.clear();

    // Every draw takes 0.6 ms: a slice holds two draws.
    r(3).onDraw = [this](int) { now += 0.0006; };
    Map2DContract::Pass pass;
    contract.beginPass(pass);
    int calls = 1;
    while (!contract.continuePass(mapPass, 0.0)) ++calls;
    EXPECT_EQ(log, reference);
    EXPECT_GT(calls, 4);
    // The group hook follows its last id in the same slice.
    auto last = std::find(log.begin(), log.end(), "r3 draw 4");
    ASSERT_NE(last, log.end());
    EXPECT_EQ(*(last + 1), "r0 priority 10");
}

TEST_F(ContractTest, ExtraAllowanceWidensTheSlice) {
    for (int id = 1; id <= 8; ++id) source.addElement(id, 11, 47);
    std::vector<std::pair<int, int>> entries;
    for (int id = 1; id <= 8; ++id) entries.push_back({id, 3});
    source.addLeaf(entries);
    r(3).onDraw = [this](int) { now += 0.0006; };
    Map2DContract::Pass pass;
    contract.beginPass(pass);
    // 8 draws and 8 texts at 0.6 ms fit into 1 ms + 0.01 s.
    EXPECT_TRUE(contract.continuePass(mapPass, 0.01));
}

TEST_F(ContractTest, IdThatNoLongerLoadsBetweenSlicesIsSkipped) {
    for (int id = 1; id <= 4; ++id) source.addElement(id, 11, 47);
    source.addLeaf({{1, 3}, {2, 3}, {3, 3}, {4, 3}});
    r(3).onDraw = [this](int) { now += 0.0006; };
    Map2DContract::Pass pass;
    pass.text = false;
    contract.beginPass(pass);
    EXPECT_FALSE(contract.continuePass(mapPass, 0.0));
    source.forget(3); // the cache was emptied between the slices
    while (!contract.continuePass(mapPass, 0.0)) {
    }
    EXPECT_EQ(drawsOnly(), (Log{"r3 draw 1", "r3 draw 2", "r3 draw 4"}));
}

TEST_F(ContractTest, SelectionOrderAndDuplicates) {
    for (int id = 1; id <= 4; ++id) source.addElement(id, 11, 47, id == 4 ? 6 : 3);
    r(3).hits = {1, 2, 3};
    r(6).hits = {4};
    r(3).selectPriorities = {{1, 5}, {2, 9}, {3, 5}};
    r(6).selectPriorities = {{4, 9}};
    source.addLeaf({{3, 3}, {1, 3}});
    source.addLeaf({{2, 3}, {1, 3}, {4, 6}}); // 1 again: listed once
    EXPECT_EQ(contract.select({11, 47}, {5, 5}, mapPass), (std::vector<int>{2, 4, 3, 1}));
    r(3).hits.clear();
    r(6).hits.clear();
    EXPECT_TRUE(contract.select({11, 47}, {5, 5}, mapPass).empty());
}

TEST_F(ContractTest, HighlightedDraw) {
    source.addElement(7, 11, 47, 6);
    EXPECT_TRUE(contract.drawHighlighted(7, mapPass));
    EXPECT_FALSE(contract.drawHighlighted(8, mapPass));
    EXPECT_EQ(drawsOnly(), (Log{"r6 highlight 7"}));
}

TEST_F(ContractTest, RedrawStartReachesAllTen) {
    contract.startRedraw();
    EXPECT_EQ(count("preRTT"), 10);
}

TEST_F(ContractTest, AltitudeCheckGates) {
    source.addElement(1, 11, 47);
    source.addElement(2, 11, 47);
    source.addElement(3, 11, 47, 6);
    source.addElement(4, 50, 47); // outside the bounds
    source.addLeaf({{4, 3}, {1, 3}, {2, 3}, {3, 11}});
    ChartPosition nw{10, 48}, se{12, 46};
    struct Case {
        const char* what;
        double zoom, rendered, current;
        bool mayChange;
        std::set<int> changes;
        bool result;
        int mays, wills;
    } cases[] = {
        {"a step of exactly 250 ft", 10, 0, 76.2, true, {1}, false, 0, 0},
        {"zoomed out past 15", 16, 1000, 2000, true, {1}, false, 0, 0},
        {"the renderer says never", 10, 1000, 2000, false, {1}, false, 3, 1}, // 3: static type 11 has no renderer
        {"the first change ends the walk", 10, 1000, 2000, true, {1}, true, 2, 1},
        {"nothing changes", 10, 1000, 2000, true, {}, false, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        r(3).mayChange = c.mayChange;
        r(3).changes = c.changes;
        EXPECT_EQ(contract.altitudeChanges(nw, se, c.zoom, c.rendered, c.current, mapPass), c.result);
        EXPECT_EQ(count(" may"), c.mays);
        EXPECT_EQ(count(" will "), c.wills);
    }
}

// Each call hands every renderer call the pass it was given: the slice's
// (a tile pass differs from the panel's), the selection's, the tap's.
TEST_F(ContractTest, EveryCallHandsOnItsOwnPass) {
    source.addElement(1, 11, 47);
    source.addLeaf({{1, 3}});
    r(3).hits = {1};
    r(3).mayChange = true;
    MapPass tile, panel, tap, altitude;
    auto handedOnly = [&](const MapPass& expected, const char* what) {
        ASSERT_FALSE(r(3).passes.empty()) << what;
        for (const MapPass* handed : r(3).passes) EXPECT_EQ(handed, &expected) << what;
        r(3).passes.clear();
    };
    contract.beginPass(Map2DContract::Pass{});
    ASSERT_TRUE(contract.continuePass(tile, 300.0));
    handedOnly(tile, "a pass: pre-test, draw, priority hook, text");
    EXPECT_TRUE(contract.drawHighlighted(1, panel));
    handedOnly(panel, "the selection on top");
    EXPECT_EQ(contract.select({11, 47}, {5, 5}, tap), (std::vector<int>{1}));
    handedOnly(tap, "a tap: pre-test and hit test");
    contract.altitudeChanges({10, 48}, {12, 46}, 1.0, 0.0, 1000.0, altitude);
    handedOnly(altitude, "the altitude check");
}

} // namespace
