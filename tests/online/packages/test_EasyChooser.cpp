// The first-run chooser of world areas on the null device: it opens when the
// account's package list arrives in the updates window of a home without an
// installed package, shows only the areas whose chart data is offered whole,
// and each answer sequence checks exactly the area's packages (chart data
// always, terrain and tiles on request) and asks for their information files;
// "Advanced" and "No" leave the checks alone.
#include "online/packages/UpdateManager.h"

#include "gui/widgets/GUI.h"
#include "support/EngineFixtures.h"
#include "support/MessageBoxes.h"
#include "ScreenSteps.h"
#include "UpdateManagerFakes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>

namespace fs = std::filesystem;
using namespace irr;
using namespace updatefakes;
using screensteps::guiEvent;
using screensteps::packageList;

namespace {

TEST(EasyDefinitions, TwentyAreasEachWithItsTilesTerrainAndFiveChartPackages) {
    const std::vector<EasyDefinition>& areas = easyDefinitions();
    ASSERT_EQ(areas.size(), 20u);
    EXPECT_EQ(areas[0].areaName, L"Europe");
    EXPECT_EQ(areas[3].tilePackageNames, std::vector<std::string>{"Tiles-NewZealand"});
    EXPECT_EQ(areas[3].terrainPackageNames, std::vector<std::string>{"Terrain-NewZealand"});
    EXPECT_EQ(areas[3].dataPackageNames,
              (std::vector<std::string>{"POI-All", "Data-NewZealand", "OSM-NewZealand", "Data-Rest", "OSM-Rest"}));
    EXPECT_EQ(areas[9].countryList.substr(areas[9].countryList.size() - 21), L"S\u00E3o Tom\u00E9 and Pr\u00EDncipe");
    EXPECT_EQ(areas[19].dataPackageNames[1], "Data-West-Asia");
}

std::wstring oneLine(std::wstring text) {
    std::replace(text.begin(), text.end(), L'\n', L' ');
    return text;
}

// The first button below the element whose text (on one line) begins with the prefix.
gui::IGUIElement* findButton(gui::IGUIElement* element, const std::wstring& prefix) {
    if (element->getType() == gui::EGUIET_BUTTON && element->isVisible() &&
        oneLine(element->getText()).compare(0, prefix.size(), prefix) == 0)
        return element;
    for (gui::IGUIElement* child : element->getChildren())
        if (gui::IGUIElement* found = findButton(child, prefix)) return found;
    return nullptr;
}

const std::vector<std::string> kEuropeData = {"Data-Europe", "Data-Rest", "OSM-Europe", "OSM-Rest", "POI-All"};

// Europe whole (with terrain and tiles), the USA's chart data without terrain or tiles, Canada short of one package.
std::vector<std::pair<std::string, long>> worldOffer() {
    std::vector<std::pair<std::string, long>> offer;
    for (const std::string& name : kEuropeData) offer.push_back({name, 2000000});
    offer.push_back({"Terrain-Europe", 2000000000});
    offer.push_back({"Tiles-Europe", 1000000000});
    for (const char* name : {"Data-USA", "OSM-USA"}) offer.push_back({name, 3000000});
    for (const char* name : {"Data-Canada"}) offer.push_back({name, 3000000});
    return offer;
}

class EasyChooser : public NullDeviceTest {
protected:
    void SetUp() override {
        NullDeviceTest::SetUp();
        screensteps::copyScreenMedia(home);
        home.write("data/data.ini", "SubId = pilot@example.org\n");
    }
    void start() {
        host = new FakeHost(home, rpc, device, gui::EGET_MESSAGEBOX_NO);
        runner.install(host, [this] { return manager.get(); });
        // A chooser the steps did not expect: left, and remembered.
        runner.whenDone = [this] {
            gui::IGUIElement* advanced = findButton(root(), L"Advanced");
            if (!advanced) return false;
            chooserLeftOpen = true;
            host->queued.push_back(guiEvent(advanced, gui::EGET_BUTTON_CLICKED));
            return true;
        };
        manager = std::make_unique<UpdateManager>(std::make_unique<FakeTileUI>(tileAsks),
                                                  std::unique_ptr<IUpdateManagerHost>(host));
    }
    gui::IGUIElement* root() { return device->getGUIEnvironment()->getRootGUIElement(); }
    // Answers the open question, remembering its text.
    void answer(gui::EGUI_EVENT_TYPE type) {
        CMBox* box = FakeHost::findBox(root());
        if (!box) {
            questions.push_back(L"(no question)");
            return;
        }
        questions.push_back(box->getTextElement()->getText());
        host->queued.push_back(guiEvent(box, type));
        box->grab();
        box->remove();
        host->answeredBoxes.push_back(box);
    }
    std::vector<std::string> requested() {
        for (auto it = rpc.calls.rbegin(); it != rpc.calls.rend(); ++it)
            if (it->method == "getInfoFiles") {
                std::vector<std::string> names = it->names;
                std::sort(names.begin(), names.end());
                return names;
            }
        return {};
    }

    TempDir home;
    FakeRPC rpc;
    FakeHost* host = nullptr;
    std::vector<bool> tileAsks;
    std::unique_ptr<UpdateManager> manager;
    screensteps::StepRunner runner;
    std::deque<std::function<void()>>& steps = runner.steps;
    bool& closeQueued = runner.closeQueued;
    std::vector<std::wstring> questions;
    bool chooserLeftOpen = false;
};

TEST_F(EasyChooser, EachAnswerSequenceChecksExactlyTheAreasPackages) {
    using E = gui::EGUI_EVENT_TYPE;
    const E yes = gui::EGET_MESSAGEBOX_YES, no = gui::EGET_MESSAGEBOX_NO;
    const std::wstring terrainQuestion =
        L"Do you want to download terrain data?\n(Required for Synthetic Vision and Moving Map.)\nRequired storage: 2.00GB";
    const std::wstring tilesQuestion =
        L"Do you want to download OpenStreetMap tiles?\n(Not required, can be used as background chart layer.)\nRequired "
        L"storage: 1.00GB";
    const std::wstring europe = L"Selected Area: Europe\nDo you want to download chart data for the selected area now?";
    struct Case {
        std::string name;
        std::wstring area;
        std::vector<E> answers;
        std::vector<std::wstring> questions;
        std::vector<std::string> requested;
    };
    std::vector<std::string> all = kEuropeData;
    all.insert(all.end(), {"Terrain-Europe", "Tiles-Europe"});
    std::sort(all.begin(), all.end());
    std::vector<std::string> withTiles = kEuropeData;
    withTiles.push_back("Tiles-Europe");
    std::sort(withTiles.begin(), withTiles.end());
    for (const Case& c : {
             Case{"everything", L"Europe (", {yes, yes, yes}, {europe, terrainQuestion, tilesQuestion}, all},
             Case{"no terrain still asks for tiles", L"Europe (", {yes, no, yes}, {europe, terrainQuestion, tilesQuestion},
                  withTiles},
             Case{"chart data alone", L"Europe (", {yes, no, no}, {europe, terrainQuestion, tilesQuestion}, kEuropeData},
             Case{"nothing else offered: one question", L"USA (", {yes},
                  {L"Selected Area: USA\nDo you want to download chart data for the selected area now?"},
                  {"Data-Rest", "Data-USA", "OSM-Rest", "OSM-USA", "POI-All"}},
         }) {
        SCOPED_TRACE(c.name);
        questions.clear();
        rpc.calls.clear();
        closeQueued = false;
        start();
        std::wstring europeLabel, usaLabel;
        bool canadaShown = true;
        // The first pass sends the list request that the answer then meets.
        steps = {[] {}, [&] {
            manager->OnProcedureResult(packageList(worldOffer()), 2);
        }};
        // Inside the chooser: the labels, a stale check, the area, then the answers.
        std::deque<std::function<void()>> inside;
        inside.push_back([&] {
            gui::IGUIElement* europeButton = findButton(root(), L"Europe (");
            gui::IGUIElement* usaButton = findButton(root(), L"USA (");
            ASSERT_NE(europeButton, nullptr);
            ASSERT_NE(usaButton, nullptr);
            europeLabel = oneLine(europeButton->getText());
            usaLabel = oneLine(usaButton->getText());
            canadaShown = findButton(root(), L"Canada (") != nullptr;
            // A row checked before is unchecked by the choice of an area.
            manager->setRowIcon(manager->getOfferedRowIndices().back(), UpdateManager::checkedSpriteIndex);
            host->queued.push_back(guiEvent(findButton(root(), c.area), gui::EGET_BUTTON_CLICKED));
        });
        for (E a : c.answers) inside.push_back([this, a] { answer(a); });
        // The chooser pumps the steps through the host's housekeeping; they follow the offer.
        steps.insert(steps.end(), inside.begin(), inside.end());
        steps.push_back([] {});
        manager->startGUI();
        EXPECT_EQ(questions, c.questions);
        EXPECT_EQ(requested(), c.requested);
        EXPECT_EQ(europeLabel, L"Europe (10.00MB - 3.01GB)");
        EXPECT_EQ(usaLabel, L"USA (12.00MB - 12.00MB)");
        EXPECT_FALSE(canadaShown);
        // The chooser has gone; the request is on its way.
        EXPECT_EQ(findButton(root(), L"Advanced"), nullptr);
        EXPECT_EQ(manager->getUpdateState(), 2);
        manager.reset();
        device->getGUIEnvironment()->clear();
    }
}

TEST_F(EasyChooser, NoOnTheAreaReturnsToTheListAndAdvancedLeavesTheChecksAlone) {
    start();
    bool worldMapShown = false;
    steps = {
        [] {},
        [&] { manager->OnProcedureResult(packageList(worldOffer()), 2); },
        [&] { host->queued.push_back(guiEvent(findButton(root(), L"Europe ("), gui::EGET_BUTTON_CLICKED)); },
        [&] { answer(gui::EGET_MESSAGEBOX_NO); },
        [&] {
            worldMapShown = findButton(root(), L"World Map") != nullptr;
            host->queued.push_back(guiEvent(findButton(root(), L"Advanced"), gui::EGET_BUTTON_CLICKED));
        },
        [] {},
    };
    manager->startGUI();
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_TRUE(worldMapShown);
    EXPECT_EQ(findButton(root(), L"Advanced"), nullptr);
    for (size_t row : manager->getOfferedRowIndices())
        EXPECT_EQ(manager->getAvailableRows()[row].icon, UpdateManager::uncheckedSpriteIndex);
    EXPECT_TRUE(requested().empty());
    EXPECT_EQ(manager->getUpdateState(), 0);
}

TEST_F(EasyChooser, DoesNotOpenWithAPackageInstalledOrWithoutAWholeArea) {
    struct Case {
        std::string name;
        bool installed;
        bool wholeArea;
    };
    for (const Case& c : {Case{"one package installed", true, true}, Case{"no whole area", false, false}}) {
        SCOPED_TRACE(c.name);
        closeQueued = false;
        if (c.installed)
            home.write("data/Packages/DataDemo.ini", "Downloaded = 1\nVersion = 1\nName = DataDemo\nType = DATA\n");
        start();
        chooserLeftOpen = false;
        steps = {
            [] {},
            [&] {
                std::vector<std::pair<std::string, long>> offer = worldOffer();
                // Every area needs "POI-All"; the installed package stays on the account.
                if (!c.wholeArea)
                    offer.erase(std::find(offer.begin(), offer.end(), std::pair<std::string, long>("POI-All", 2000000)));
                if (c.installed) offer.push_back({"DataDemo", 1000});
                manager->OnProcedureResult(packageList(offer), 2);
            },
        };
        manager->startGUI();
        EXPECT_FALSE(chooserLeftOpen);
        EXPECT_FALSE(manager->getOfferedPackages().empty());
        EXPECT_TRUE(requested().empty());
        manager.reset();
        device->getGUIEnvironment()->clear();
        fs::remove(home.path("data/Packages/DataDemo.ini"));
    }
}

}  // namespace
