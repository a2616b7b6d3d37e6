// The move-data screen on the null device, driven through the screen loop by
// queued GUI events, between temporary folders standing for two storage
// locations: a rename within one file system, a copy across file systems
// (space check, old files listed for the next start), too little space, a
// copy that fails midway or comes out short (old path kept, copy taken away,
// files that were in the target before kept), a target inside the source or
// the source inside the target, a location gone before the move, and no
// location chosen.
#include "online/packages/UpdateManager.h"

#include "gui/widgets/GUI.h"
#include "support/EngineFixtures.h"
#include "support/MessageBoxes.h"
#include "ScreenSteps.h"
#include "UpdateManagerFakes.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

namespace fs = std::filesystem;
using namespace irr;
using namespace updatefakes;
using screensteps::guiEvent;

namespace {

// The storage side of the move: the rename may fail as across file systems,
// the copy may stop after some files or leave one out.
class MoveHost : public FakeHost {
public:
    using FakeHost::FakeHost;
    std::vector<StorageLocation> getStorageLocations() override { return locations; }
    bool renameFolder(const std::string& from, const std::string& to) override {
        if (otherFileSystem) return false;
        return FakeHost::renameFolder(from, to);
    }
    uint64_t countFileSize(const std::string& folder, uint64_t& bytes) override {
        uint64_t files = 0;
        bytes = 0;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file()) {
                ++files;
                bytes += entry.file_size();
            }
        return files;
    }
    uint64_t getFileSystemBlockSize(const std::string&) override { return 4096; }
    std::list<std::pair<std::string, std::string>> copyFiles(const std::string& source, const std::string& target) override {
        std::list<std::pair<std::string, std::string>> copied;
        size_t n = 0;
        for (const auto& entry : fs::recursive_directory_iterator(source)) {
            if (!entry.is_regular_file()) continue;
            const fs::path to = fs::path(target) / fs::relative(entry.path(), source);
            if (static_cast<int>(n++) == failAfter) return {};  // as the real copy: nothing on a failure
            if (static_cast<int>(n) == leaveOut) continue;
            fs::create_directories(to.parent_path());
            fs::copy_file(entry.path(), to, fs::copy_options::overwrite_existing);
            copied.push_back({entry.path().string(), to.string()});
        }
        return copied;
    }
    void setStoragePath(DataKind kind, const std::string& base) override { paths.push_back({kind, base}); }

    std::vector<StorageLocation> locations;
    bool otherFileSystem = false;
    int failAfter = -1;  // files copied before the copy fails
    int leaveOut = -1;   // the file (1-based) the copy leaves out without a word
    std::vector<std::pair<DataKind, std::string>> paths;
};

class DataMove : public NullDeviceTest {
protected:
    void SetUp() override {
        NullDeviceTest::SetUp();
        screensteps::copyScreenMedia(home);
        home.write("data/data.ini", "SubId = pilot@example.org\n");
        // Terrain of three files, 100 bytes each.
        for (const char* file : {"Terrain/a.terr", "Terrain/b.terr", "Terrain/deep/c.terr"})
            home.write(file, std::string(100, 't'));
    }
    void start() {
        host = new MoveHost(home, rpc, device, gui::EGET_MESSAGEBOX_NO);
        host->locations = {{"Internal", home.path(), 8e9, 16e9}, {"SD card", card.path(), cardFree, 4e9}};
        runner.install(host, [this] { return manager.get(); });
        manager = std::make_unique<UpdateManager>(std::make_unique<FakeTileUI>(tileAsks),
                                                  std::unique_ptr<IUpdateManagerHost>(host));
    }
    gui::IGUIElement* moveElement(const std::string& id) { return manager->getMoveGUI()->getElement(id); }
    // Opens the move screen, chooses terrain and the location, presses "Move".
    void requestTerrainMove(s32 location) {
        steps.push_back([this] {
            host->queued.push_back(guiEvent(manager->getUpdatesGUI()->getElement("moveData"), gui::EGET_BUTTON_CLICKED));
        });
        steps.push_back([this, location] {
            moveWindowShown = manager->getMoveWindow()->isVisible();
            static_cast<gui::IGUICheckBox*>(moveElement("TerrainC"))->setChecked(true);
            static_cast<gui::IGUIComboBox*>(moveElement("cLocList"))->setSelected(location);
            host->queued.push_back(guiEvent(moveElement("Move"), gui::EGET_BUTTON_CLICKED));
        });
    }
    // Answers the open box (remembering its text), or notes that none is open.
    void answer(gui::EGUI_EVENT_TYPE type) {
        steps.push_back([this, type] {
            CMBox* box = FakeHost::findBox(device->getGUIEnvironment()->getRootGUIElement());
            if (!box) {
                texts.push_back(L"(none)");
                return;
            }
            texts.push_back(box->getTextElement()->getText());
            host->queued.push_back(guiEvent(box, type));
            box->grab();
            box->remove();
            host->answeredBoxes.push_back(box);
        });
    }
    void finally(const std::function<void()>& step) { steps.push_back(step); }

    TempDir home, card;
    FakeRPC rpc;
    MoveHost* host = nullptr;
    std::vector<bool> tileAsks;
    std::unique_ptr<UpdateManager> manager;
    screensteps::StepRunner runner;
    std::deque<std::function<void()>>& steps = runner.steps;
    bool& closeQueued = runner.closeQueued;
    std::vector<std::wstring> texts;
    bool moveWindowShown = false;
    double cardFree = 3e9;
};

const gui::EGUI_EVENT_TYPE kYes = gui::EGET_MESSAGEBOX_YES;
const gui::EGUI_EVENT_TYPE kNo = gui::EGET_MESSAGEBOX_NO;
// (The box drops the question's last line end.)
const std::wstring kMoveQuestion = L"Do you really want to move terrain data to:\nSD card";
const std::wstring kCopyQuestion =
    L"Moving accross filesystems may take a long time.\nDo you whish to continue?\nSpace required: 12.59KB\nSpace "
    L"available: 3.00GB of 4.00GB";

TEST_F(DataMove, WithinOneFileSystemTheFolderIsRenamedAndUsedAtOnce) {
    start();
    requestTerrainMove(1);
    answer(kYes);
    answer(kYes);
    manager->startGUI();
    EXPECT_TRUE(moveWindowShown);
    EXPECT_EQ(texts, (std::vector<std::wstring>{kMoveQuestion, L"Files successfully moved."}));
    EXPECT_TRUE(fs::exists(card.path(".Quarven/Terrain/deep/c.terr")));
    EXPECT_FALSE(fs::exists(home.path("Terrain")));
    ASSERT_EQ(host->paths.size(), 1u);
    EXPECT_EQ(host->paths[0].first, IUpdateManagerHost::TERRAIN_DATA);
    EXPECT_EQ(host->paths[0].second, card.path() + "/.Quarven/");
    EXPECT_FALSE(fs::exists(home.path("data/remList.txt")));
}

TEST_F(DataMove, AcrossFileSystemsEveryFileIsCopiedAndTheOldOnesListedForTheNextStart) {
    start();
    host->otherFileSystem = true;
    requestTerrainMove(1);
    answer(kYes);
    answer(kYes);
    answer(kYes);
    manager->startGUI();
    EXPECT_EQ(texts, (std::vector<std::wstring>{kMoveQuestion, kCopyQuestion,
                                                L"Files successfully copied.\nOld files will be deleted on next start."}));
    for (const char* file : {"a.terr", "b.terr", "deep/c.terr"}) {
        EXPECT_EQ(TempDir::read(card.path(std::string(".Quarven/Terrain/") + file)), std::string(100, 't'));
        // The old files stay until the next start deletes them.
        EXPECT_TRUE(fs::exists(home.path(std::string("Terrain/") + file)));
        EXPECT_NE(TempDir::read(home.path("data/remList.txt")).find(home.path(std::string("Terrain/") + file) + "\n"),
                  std::string::npos);
    }
    ASSERT_EQ(host->paths.size(), 1u);
    EXPECT_EQ(host->paths[0].second, card.path() + "/.Quarven/");
}

TEST_F(DataMove, ACopyThatCannotCompleteSwitchesNothingAndTakesItsFilesAway) {
    struct Case {
        std::string name;
        double freeBytes;
        int failAfter, leaveOut;
        std::vector<gui::EGUI_EVENT_TYPE> answers;
        std::vector<std::wstring> texts;
    };
    for (const Case& c : {
             Case{"not enough space", 12588, -1, -1, {kYes, kYes}, {kMoveQuestion, L"Error: Not enough space available."}},
             Case{"fails midway", 3e9, 2, -1, {kYes, kYes, kYes}, {kMoveQuestion, L"(copy)", L"Error while copying files."}},
             Case{"leaves a file out", 3e9, -1, 2, {kYes, kYes, kYes}, {kMoveQuestion, L"(copy)", L"Error while copying files."}},
             Case{"no to the copy", 3e9, -1, -1, {kYes, kNo, kYes}, {kMoveQuestion, L"(copy)", L"(none)"}},
         }) {
        SCOPED_TRACE(c.name);
        texts.clear();
        closeQueued = false;
        fs::remove_all(card.path(".Quarven"));
        // A file of the target from before: it stays whatever the copy does.
        card.write(".Quarven/Terrain/kept.terr", "older");
        cardFree = c.freeBytes;
        start();
        host->otherFileSystem = true;
        host->failAfter = c.failAfter;
        host->leaveOut = c.leaveOut;
        requestTerrainMove(1);
        for (gui::EGUI_EVENT_TYPE a : c.answers) answer(a);
        manager->startGUI();
        std::vector<std::wstring> seen = texts;
        if (seen.size() > 1 && seen[1] == kCopyQuestion) seen[1] = L"(copy)";
        EXPECT_EQ(seen, c.texts);
        EXPECT_TRUE(host->paths.empty());
        EXPECT_FALSE(fs::exists(home.path("data/remList.txt")));
        for (const char* file : {"a.terr", "b.terr", "deep/c.terr"}) {
            EXPECT_TRUE(fs::exists(home.path(std::string("Terrain/") + file)));
            EXPECT_FALSE(fs::exists(card.path(std::string(".Quarven/Terrain/") + file))) << file;
        }
        EXPECT_EQ(TempDir::read(card.path(".Quarven/Terrain/kept.terr")), "older");
        manager.reset();
        device->getGUIEnvironment()->clear();
    }
}

TEST_F(DataMove, ALocationThatHoldsTheDataOrLiesInsideItOrIsGoneIsRefused) {
    struct Case {
        std::string name;
        std::string location;  // relative to the home; "" the home itself
        bool removeBeforeYes;
        std::vector<gui::EGUI_EVENT_TYPE> answers;
        std::vector<std::wstring> texts;
    };
    for (const Case& c : {
             Case{"source inside the target", "", false, {kYes}, {L"Error: Files are already located at the given position."}},
             Case{"target inside the source", "Terrain/sub", false, {kYes},
                  {L"Error: The chosen location lies inside the data folder."}},
             Case{"gone before the move", "card2", true, {kYes, kYes},
                  {L"Do you really want to move terrain data to:\nOther",
                   L"Error: The chosen storage location is not available any more.\nNothing was moved."}},
         }) {
        SCOPED_TRACE(c.name);
        texts.clear();
        closeQueued = false;
        fs::create_directories(home.path(c.location));
        start();
        host->otherFileSystem = true;
        host->locations[1] = {"Other", c.location.empty() ? home.path() : home.path(c.location), 3e9, 4e9};
        manager->OnScreenChanged();  // the locations are listed when the screens are built
        requestTerrainMove(1);
        if (c.removeBeforeYes) finally([&] { fs::remove_all(home.path(c.location)); });
        for (gui::EGUI_EVENT_TYPE a : c.answers) answer(a);
        manager->startGUI();
        EXPECT_EQ(texts, c.texts);
        EXPECT_TRUE(host->paths.empty());
        EXPECT_TRUE(fs::exists(home.path("Terrain/deep/c.terr")));
        EXPECT_FALSE(fs::exists(home.path(c.location + "/.Quarven")));
        manager.reset();
        device->getGUIEnvironment()->clear();
    }
}

TEST_F(DataMove, TheChosenLocationsSpaceIsShownAndMoveWithoutAChoiceDoesNothing) {
    start();
    std::wstring space;
    steps.push_back([this] {
        auto* list = static_cast<gui::IGUIComboBox*>(moveElement("cLocList"));
        list->setSelected(1);
        host->queued.push_back(guiEvent(list, gui::EGET_COMBO_BOX_CHANGED));
    });
    steps.push_back([this, &space] {
        space = moveElement("newFreeText")->getText();
        static_cast<gui::IGUIComboBox*>(moveElement("cLocList"))->setSelected(-1);
        host->queued.push_back(guiEvent(moveElement("Move"), gui::EGET_BUTTON_CLICKED));
    });
    answer(kYes);
    manager->startGUI();
    EXPECT_EQ(space, L"3.00GB free of 4.00GB");
    EXPECT_EQ(texts, std::vector<std::wstring>{L"(none)"});
}

}  // namespace
