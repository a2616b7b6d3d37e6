// The pilot's own chart elements: one INI file each under "customElements/",
// ids -1 ... -n in file name order, found beside the package elements.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ChartStoreTestSupport.h"
#include "chart/elements/MarkElement.h"
#include "chart/store/IArea.h"
#include "util/IniFile.h"

using namespace storetest;

namespace {

class CustomElementsTest : public TempHome {
protected:
    std::string customFolder() const { return home + "/customElements"; }
    std::vector<std::string> customFiles() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(customFolder(), ec)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::unique_ptr<ExtendedChart> openCounting() {
        ChartStoreSetup setup = storeSetup();
        setup.chartChanged = [this] { ++changes; };
        return std::make_unique<ExtendedChart>(setup);
    }
    std::string label(ExtendedChart& chart, int id) {
        IChartElement* e = chart.getChartElement(id);
        return e ? e->getIndicatedLabel(false, nullptr) : "(none)";
    }
    // The package part of the area tree: every area index below the custom tree with its kind and ids.
    std::vector<std::pair<bool, std::vector<int>>> packageAreas(ExtendedChart& chart) {
        std::vector<std::pair<bool, std::vector<int>>> result;
        auto* world = static_cast<AreaNode*>(chart.getArea(0));
        const int customRoot = world->getChildren().back();
        for (int a = 1; a < customRoot; ++a) {
            IArea* area = chart.getArea(a);
            result.emplace_back(area->isLeaf(), area->isLeaf() ? static_cast<AreaLeaf*>(area)->getElements()
                                                               : static_cast<AreaNode*>(area)->getChildren());
        }
        return result;
    }

    int changes = 0;
};

MarkElement mark(const std::string& name, double lon, double lat) {
    MarkElement m;
    m.name = name;
    m.position = {lon, lat};
    return m;
}

TEST_F(CustomElementsTest, CreateEditDeleteRenumberAndAnnounceEachChange) {
    addPackage("A", waypoint("PKGA", 11.0, 47.0), waypoint("CUSTX", 11.2, 47.0));
    auto chart = openCounting();
    EXPECT_EQ(chart->getCustomElementCount(), 0);
    const auto packageTree = packageAreas(*chart);

    EXPECT_EQ(chart->saveCustomChartElement(mark("FIRST", 11.01, 47.0), 0), -1);
    EXPECT_EQ(chart->saveCustomChartElement(waypoint("CUSTOM", 11.02, 47.0), 0), -2);
    EXPECT_EQ(chart->saveCustomChartElement(mark("THIRD", 11.03, 47.0), 5), -3) << "a positive id makes a new one";
    EXPECT_EQ(changes, 3);
    ASSERT_EQ(chart->getCustomElementCount(), 3);
    const std::vector<std::string> files = customFiles();
    ASSERT_EQ(files.size(), 3u);
    for (const std::string& f : files) EXPECT_EQ(f.compare(0, 2, "ce"), 0) << f;
    EXPECT_EQ(IniFile(customFolder() + "/" + files[0]).get("", "Type"), "MARK");

    const struct {
        int id;
        const char* label;
    } lookups[] = {{-1, "FIRST"}, {-2, "CUSTOM"}, {-3, "THIRD"}, {-4, "(none)"},
                   {-9999999, "(none)"}, {0, "PKGA"}, {2, "(none)"}};
    for (const auto& l : lookups) EXPECT_EQ(label(*chart, l.id), l.label) << l.id;

    // Found beside the package elements by name, vicinity and area.
    EXPECT_EQ(chart->getMatchingChartElements("cust", 10), (std::vector<int>{-2, 1}));
    std::vector<int> near = chart->findChartElementsInVicinity({11.0, 47.0}, 2, false, true);
    EXPECT_EQ(near, (std::vector<int>{0, -1, -2, -3}));
    std::set<int> inBox;
    for (int a : chart->getOverlappingLeafes({11.015, 47.01}, {11.025, 46.99}))
        for (int id : static_cast<AreaLeaf*>(chart->getArea(a))->getElements()) inBox.insert(id);
    EXPECT_EQ(inBox.count(-2), 1u);

    // Edit: the file is replaced, the id stays.
    EXPECT_EQ(chart->saveCustomChartElement(waypoint("RENAMED", 11.02, 47.0), -2), -2);
    EXPECT_EQ(customFiles(), files);
    EXPECT_EQ(label(*chart, -2), "RENAMED");
    EXPECT_TRUE(chart->getMatchingChartElements("CUSTOM", 10).empty());
    EXPECT_EQ(changes, 4);

    // Delete: the later ones move up by one.
    EXPECT_TRUE(chart->deleteCustomChartElement(-1));
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(chart->getCustomElementCount(), 2);
    EXPECT_EQ(label(*chart, -1), "RENAMED");
    EXPECT_EQ(label(*chart, -2), "THIRD");
    EXPECT_EQ(customFiles(), (std::vector<std::string>{files[1], files[2]}));
    for (int bad : {0, 3, -3, -9999999}) EXPECT_FALSE(chart->deleteCustomChartElement(bad)) << bad;
    EXPECT_EQ(chart->saveCustomChartElement(mark("GONE", 1, 1), -3), 0) << "an id that names none any more";
    EXPECT_EQ(customFiles().size(), 2u);
    EXPECT_EQ(changes, 5) << "a refused delete or save changes nothing";

    EXPECT_EQ(packageAreas(*chart), packageTree) << "package area indices never move";

    // A new store reads them back in the same order.
    auto reopened = openStore();
    EXPECT_EQ(label(*reopened, -1), "RENAMED");
    EXPECT_EQ(label(*reopened, -2), "THIRD");
}

TEST_F(CustomElementsTest, TheEditorFormCreatesAndChangesOnConfirmOnly) {
    ChartStoreSetup setup = storeSetup();
    setup.chartChanged = [this] { ++changes; };
    std::vector<IniFile> shown;
    bool confirm = true;
    std::string newName = "HOME";
    setup.editForm = [&](IniFile& form) {
        shown.push_back(form);
        form.set("", "Name", newName);
        return confirm;
    };
    ExtendedChart chart(setup);
    IChartElementFactory* marks = chart.getChartElementFactory(IChartElement::MARK);
    const ChartPosition tap{11.5, 47.25};

    // A new one: the kind's defaults with the position preset.
    marks->edit(&chart, true, 0, &tap);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].get("", "Type"), "MARK");
    EXPECT_EQ(shown[0].get("", "Long"), "11.5");
    EXPECT_EQ(shown[0].get("", "Lat"), "47.25");
    ASSERT_EQ(chart.getCustomElementCount(), 1);
    EXPECT_EQ(label(chart, -1), "HOME");
    EXPECT_NEAR(chart.getChartElement(-1)->getPosition().longitude, 11.5, 1e-9);
    EXPECT_EQ(changes, 1);

    // Cancel changes nothing, new or old.
    confirm = false;
    marks->edit(&chart, true, 0, nullptr);
    marks->edit(&chart, false, -1, nullptr);
    EXPECT_EQ(chart.getCustomElementCount(), 1);
    EXPECT_EQ(label(chart, -1), "HOME");
    EXPECT_EQ(customFiles().size(), 1u);
    EXPECT_EQ(changes, 1);

    // An existing one shows its own values and keeps its id and file.
    confirm = true;
    newName = "CABIN";
    const std::vector<std::string> files = customFiles();
    marks->edit(&chart, false, -1, nullptr);
    EXPECT_EQ(shown.back().get("", "Name"), "HOME");
    EXPECT_EQ(label(chart, -1), "CABIN");
    EXPECT_EQ(customFiles(), files);
    EXPECT_EQ(changes, 2);

    // Nothing is shown for an element that is not a custom one of the factory's kind.
    const size_t forms = shown.size();
    chart.getChartElementFactory(IChartElement::WAYPOINT)->edit(&chart, false, -1, nullptr);
    marks->edit(&chart, false, -2, nullptr);
    marks->edit(&chart, false, 0, nullptr);
    marks->edit(nullptr, true, 0, nullptr);
    EXPECT_EQ(shown.size(), forms);
    EXPECT_EQ(changes, 2);
}

TEST_F(CustomElementsTest, EveryKindRoundTripsThroughItsFile) {
    auto chart = openCounting();
    std::vector<std::string> written;
    for (int kind = 0; kind < IChartElement::kKindCount; ++kind) {
        std::unique_ptr<IChartElement> e(chart->getChartElementFactory(kind)->createChartElement());
        e->setDefaults();
        // A position for the kinds that keep one; the others ignore the keys.
        IniFile form;
        e->writeToIni(&form);
        form.set("", "Long", "11.5");
        form.set("", "Lat", "47.25");
        e->setFromIni(&form);
        ASSERT_EQ(chart->saveCustomChartElement(*e, 0), -(kind + 1)) << kind;
        IniFile expected;
        e->writeToIni(&expected);
        written.push_back(expected.toString());
    }
    auto reopened = openStore();
    ASSERT_EQ(reopened->getCustomElementCount(), IChartElement::kKindCount);
    for (int kind = 0; kind < IChartElement::kKindCount; ++kind) {
        IChartElement* e = reopened->getChartElement(-(kind + 1));
        ASSERT_NE(e, nullptr) << kind;
        EXPECT_EQ(e->getType(), kind);
        IniFile back;
        e->writeToIni(&back);
        EXPECT_EQ(back.toString(), written[kind]) << elementTypeName(kind);
    }
    EXPECT_TRUE(linesWith("skipped").empty());
}

TEST_F(CustomElementsTest, AnAirportWhoseCountsMultiplyBeyondAnyAirportIsRefused) {
    // 101 runways of 100 approaches each: every count is in range, together
    // they ask for 10201 entries.
    fs::create_directories(customFolder());
    {
        std::ofstream out(customFolder() + "/ce1.ini");
        out << "Type=AIRPORT\nIdent=HUGE\nRunCnt=101\n";
        for (int i = 0; i < 101; ++i) out << "[Run" << i << "]\nApp0Cnt=100\n";
    }
    std::ofstream(customFolder() + "/ce2.ini") << "Type=AIRPORT\nIdent=EDXY\nRunCnt=1\n[Run0]\nApp0Cnt=2\n";
    auto chart = openStore();
    ASSERT_EQ(chart->getCustomElementCount(), 1);
    EXPECT_EQ(label(*chart, -1), "EDXY");
    EXPECT_EQ(linesWith("Custom chart element ce1.ini skipped: its counts ask for 10201 runways, approaches and "
                        "frequencies, more than 10000")
                  .size(),
              1u);
    EXPECT_TRUE(fs::exists(customFolder() + "/ce1.ini")) << "the file is kept";

    // The editor form refuses the same.
    ChartStoreSetup setup = storeSetup();
    setup.editForm = [](IniFile& form) {
        form.set("", "RunCnt", "101");
        for (int i = 0; i < 101; ++i) form.set("Run" + std::to_string(i), "App1Cnt", "100");
        return true;
    };
    ExtendedChart editing(setup);
    EXPECT_FALSE(editing.editCustomChartElement(*editing.getChartElementFactory(IChartElement::AIRPORT), true, 0,
                                                nullptr));
    EXPECT_EQ(editing.getCustomElementCount(), 1);
    EXPECT_EQ(linesWith("Custom chart element not stored: its counts ask for 10201").size(), 1u);
}

TEST_F(CustomElementsTest, UnreadableFilesAreSkippedWithALogLineAndKept) {
    fs::create_directories(customFolder() + "/ce3.ini"); // a folder, not a file
    std::ofstream(customFolder() + "/ce1.ini") << "Type=SPACESHIP\nName=x\n";
    std::ofstream(customFolder() + "/ce2.ini") << "Name=no type\n";
    std::ofstream(customFolder() + "/ce4.ini") << "Type=MARK\nName=GOOD\nLong=1\nLat=2\n";
    std::ofstream(customFolder() + "/ce5.ini") << "Type=mark\nName=lower case type\n";
    std::ofstream(customFolder() + "/notes.txt") << "Type=MARK\n";
    auto chart = openStore();
    ASSERT_EQ(chart->getCustomElementCount(), 1);
    EXPECT_EQ(label(*chart, -1), "GOOD");
    for (const char* f : {"ce1.ini", "ce2.ini", "ce3.ini", "ce5.ini"}) {
        EXPECT_EQ(linesWith(std::string("Custom chart element ") + f + " skipped").size(), 1u) << f;
        EXPECT_TRUE(fs::exists(customFolder() + "/" + f)) << f;
    }
    EXPECT_EQ(linesWith("SPACESHIP").size(), 1u);
}

} // namespace
