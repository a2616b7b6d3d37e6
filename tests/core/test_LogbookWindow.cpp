// The logbook window in its own loop over the program's host on a null
// device, driven by FormRobot: an edit in every column with accepted and
// refused values, Add, Start/Stop, Delete and Merge with their confirmations
// and refusals, the settings form, export and import through the real file
// browser's callback, and a screen change that closes the window.
#include "panels/PanelTestSupport.h"

#include <IGUIButton.h>
#include <IGUIComboBox.h>
#include <IGUIEditBox.h>

#include <filesystem>

#include "aircraft/LogbookElement.h"
#include "aircraft/LogbookManager.h"
#include "core/ContextAircraftHost.h"
#include "gui/widgets/AggregateGUIElement.h"
#include "gui/widgets/BeautifulGUIText.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/GUI.h"
#include "gui/widgets/EditBoxDialog.h"
#include "support/FormRobot.h"
#include "gui/widgets/DialogTestSupport.h"
#include "util/IniFile.h"
#include "util/utf8.h"

namespace {

// The program's host with a stepped clock, no airport, the message boxes
// written down, a chosen file handed over at once, and a screen change on demand.
class WindowHost : public ContextAircraftHost {
public:
    using ContextAircraftHost::ContextAircraftHost;
    bool isWindowActive() override { return true; }
    UtcStamp utcNow() override { return clock; }
    std::optional<LogbookAirport> closestAirport() override { return LogbookAirport{"LOWI", "Innsbruck", 1906}; }
    void showMessageBox(const std::wstring& text, float, float) override { boxes.push_back(text); }
    bool chooseFileMatching(bool save, const std::string& start, const std::string& pattern,
                            const std::function<void(const std::string&)>& chosen) override {
        asked.push_back((save ? "save " : "open ") + start + " " + pattern);
        if (!picked.empty()) chosen(picked);
        return true;
    }
    int yieldAndUpdate() override { return screenChange ? 1 : ContextAircraftHost::yieldAndUpdate(); }

    UtcStamp clock{2021, 5, 3, 10, 0, 0};
    std::vector<std::wstring> boxes;
    std::vector<std::string> asked;
    std::string picked;
    bool screenChange = false;
};

LogbookElement* windowOf(irr::IrrlichtDevice* device) {
    for (irr::gui::IGUIElement* child : device->getGUIEnvironment()->getRootGUIElement()->getChildren())
        if (auto* w = dynamic_cast<LogbookElement*>(child)) return w;
    return nullptr;
}

class LogbookWindowTest : public PanelShellTest {
protected:
    void SetUp() override {
        PanelShellTest::SetUp();
        if (!std::filesystem::exists(context->getPath("media/GUI")))
            std::filesystem::create_directory_symlink(std::string(QUARVEN_SOURCE_DIR) + "/media", context->getPath("media"));
        std::filesystem::create_directories(context->getPath("data"));
        auto made = std::make_unique<WindowHost>(context);
        host = made.get();
        manager = std::make_unique<LogbookManager>(std::move(made));
    }
    void TearDown() override {
        manager.reset();
        PanelShellTest::TearDown();
    }
    // Runs the window with the steps, the last one closing it.
    void run(std::function<void(FormRobot&, LogbookElement&)> steps) {
        auto* robot = new FormRobot(device);
        robot->then([&](FormRobot& r) { steps(r, *windowOf(device)); });
        robot->then([&](FormRobot& r) {
            if (LogbookElement* w = windowOf(device)) r.click(w->getButton("bclose"));
        });
        manager->showLogbook();
        EXPECT_EQ(windowOf(device), nullptr) << "the window is gone after its loop";
        robot->remove();
    }
    void addEntries(LogbookElement& w, int count) {
        for (int i = 0; i < count; ++i) {
            w.OnEvent(click(w.getButton("badd")));
            host->clock.hour += 1;
        }
    }
    static irr::SEvent click(irr::gui::IGUIElement* caller) { return buttonClickEvent(caller); }
    // Opens the edit of a field, types the value into its dialog and presses OK.
    void edit(LogbookElement& w, int row, int column, const std::wstring& value) {
        w.editField(row, column);
        EditBoxDialog* dialog = w.getEditDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->getEditBox()->setText(value.c_str());
        irr::SEvent e = click(dialog->getOkButton());
        dialog->OnEvent(e);
    }
    std::string csv() { return TempDir::read(context->getPath("data/logbook.csv")); }

    WindowHost* host = nullptr;
    std::unique_ptr<LogbookManager> manager;
};

TEST_F(LogbookWindowTest, EditsInEveryColumnAreCheckedByTheirFormat) {
    struct Case {
        int column;
        const wchar_t* value;
        bool accepted;
        const wchar_t* description;
    };
    const std::vector<Case> cases = {
        {0, L"2021-13-45", true, nullptr},  {0, L"21-05-03", false, L"YYYY-MM-DD (Y=year, M=month, D=day)"},
        {1, L"PA-28", true, nullptr},       {2, L"D-EXYZ", true, nullptr},
        {3, L"EDNY\nFriedrichshafen", true, nullptr},
        {4, L"07:05:00", true, nullptr},    {4, L"7:05:00", false, L"HH:MM:SS (H=hour, M=minute, S=second)"},
        {5, L"LOWS", true, nullptr},        {6, L"12:30:00", true, nullptr},
        {7, L"99:99:99", true, nullptr},    {8, L"1.5", true, nullptr},
        {8, L"1,5", false, L"decimal number"}, {9, L"12", true, nullptr},
        {9, L"-3", true, nullptr},          {9, L"1.5", false, L"integer number"},
        {9, L"", false, L"integer number"}, {10, L"a, \"quoted\"\nremark", true, nullptr},
    };
    run([&](FormRobot&, LogbookElement& w) {
        addEntries(w, 1);
        for (const Case& c : cases) {
            host->boxes.clear();
            const std::string key = w.getRows()[0].key;
            const std::string before = manager->getEntries().at(key)[c.column];
            edit(w, 0, c.column, c.value);
            const std::string now = manager->getEntries().at(w.getRows()[0].key)[c.column];
            if (c.accepted) {
                EXPECT_TRUE(host->boxes.empty()) << c.column;
                EXPECT_EQ(now, convertWStringToUtf8String(c.value)) << c.column;
                EXPECT_EQ(csv(), manager->exportCSV()) << "saved after the edit of column " << c.column;
            } else {
                ASSERT_EQ(host->boxes.size(), 1u) << c.column;
                EXPECT_EQ(host->boxes[0], std::wstring(L"Error: Value does not match the required format:\n") +
                                              c.description);
                EXPECT_EQ(now, before) << c.column;
            }
        }
        // The departure time change moved the entry and recomputed its total time (07:05 to 12:30).
        const auto& e = manager->getEntries().at(w.getRows()[0].key);
        EXPECT_EQ(w.getRows()[0].key, "2021-13-4507:05:00");
        EXPECT_EQ(e[7], "05:25:00");
        // A cell of two lines shows each indented by one blank.
        EXPECT_EQ(std::wstring(w.getRows()[0].cells[3]->getText()), L" EDNY\n Friedrichshafen ");
    });
}

TEST_F(LogbookWindowTest, AddStartDeleteAndMergeWithTheirConfirmationsAndRefusals) {
    run([&](FormRobot&, LogbookElement& w) {
        // An empty logbook: every row action is refused, the sums are empty.
        for (const char* id : {"bdelete", "bmergeup", "bmergedown"}) w.OnEvent(click(w.getButton(id)));
        EXPECT_EQ(host->boxes, std::vector<std::wstring>(3, L"No entry selected."));
        EXPECT_EQ(std::wstring(w.getSums()[0]->getText()), L"");
        EXPECT_EQ(std::wstring(w.getSums()[1]->getText()), L"0.0");
        host->boxes.clear();
        // Manual mode shows Start; Start then Add completes the flight and adds a zero-length one.
        EXPECT_FALSE(w.getButton("bstart")->isVisible());
        auto* mode = static_cast<irr::gui::IGUIComboBox*>(w.getLayout().getElement("cmode"));
        mode->setSelected(1);
        w.OnEvent(guiEvent(irr::gui::EGET_COMBO_BOX_CHANGED, mode));
        EXPECT_TRUE(w.getButton("bstart")->isVisible());
        EXPECT_EQ(std::wstring(w.getButton("bstart")->getText()), L"Start");
        w.OnEvent(click(w.getButton("bstart")));
        EXPECT_EQ(std::wstring(w.getButton("bstart")->getText()), L"Stop");
        host->clock.minute = 30;
        w.OnEvent(click(w.getButton("badd")));
        ASSERT_EQ(w.getRows().size(), 2u);
        EXPECT_FALSE(manager->isLogging());
        EXPECT_EQ(manager->getEntries().begin()->second[7], "00:30:00");
        EXPECT_EQ(std::wstring(w.getSums()[2]->getText()), L"2");
        // Merge up on the first row and down on the last are refused.
        w.getEntryList()->getSubElement(0)->setActive(true, true);
        w.OnEvent(click(w.getButton("bmergeup")));
        w.getEntryList()->getSubElement(1)->setActive(true, true);
        w.OnEvent(click(w.getButton("bmergedown")));
        EXPECT_EQ(host->boxes,
                  (std::vector<std::wstring>{L"No entry above the selected.", L"No entry below the selected."}));
        // Merge up on row 2, confirmed: one entry of both flights.
        w.OnEvent(click(w.getButton("bmergeup")));
        ASSERT_NE(w.getPendingBox(), nullptr);
        EXPECT_EQ(std::wstring(w.getPendingBox()->getTextElement()->getText()),
                  L"Do you really want to merge entry #2 with entry #1?\nThis can not be undone.");
        w.getPendingBox()->OnEvent(click(w.getPendingBox()->getPositiveButton()));
        ASSERT_EQ(w.getRows().size(), 1u);
        EXPECT_EQ(manager->getEntries().begin()->second[9], "2");
        EXPECT_EQ(csv(), manager->exportCSV());
        // Delete, answered No, keeps it; Yes removes it.
        w.getEntryList()->getSubElement(0)->setActive(true, true);
        w.OnEvent(click(w.getButton("bdelete")));
        w.getPendingBox()->OnEvent(click(w.getPendingBox()->getNegativeButton()));
        EXPECT_EQ(w.getRows().size(), 1u);
        w.OnEvent(click(w.getButton("bdelete")));
        EXPECT_EQ(std::wstring(w.getPendingBox()->getTextElement()->getText()),
                  L"Do you really want to delete the selected entry #1?\nThis can not be undone.");
        w.getPendingBox()->OnEvent(click(w.getPendingBox()->getPositiveButton()));
        EXPECT_TRUE(w.getRows().empty());
        EXPECT_TRUE(manager->getEntries().empty());
    });
    EXPECT_EQ(IniFile(context->getPath("data/logbookConfig.ini")).get("", "logMode"), "1");
}

TEST_F(LogbookWindowTest, AMergeOfOtherAircraftIsRefusedAndExportImportGoThroughTheBrowser) {
    const std::string file = context->getPath("Logs/mine");
    run([&](FormRobot&, LogbookElement& w) {
        addEntries(w, 2);
        edit(w, 1, 2, L"D-EXYZ");
        w.merge(0, 1);
        ASSERT_EQ(host->boxes.size(), 1u);
        EXPECT_EQ(host->boxes[0], L"Error while merging #1 with #2.\nThe following fields must be equal for a "
                                  L"successful merge:\nDate, Aircraft Model and Registration");
        EXPECT_EQ(w.getRows().size(), 2u);
        host->picked = file;
        w.OnEvent(click(w.getButton("bexport")));
        EXPECT_EQ(host->asked.back(), "save Logs/logbook.csv .*\\.csv");
        EXPECT_EQ(host->boxes.back(), L"Successfully saved to:\n\n" + convertUtf8ToWString(file + ".csv"));
        EXPECT_EQ(TempDir::read(file + ".csv"), manager->exportCSV());
        // Import merges: a changed copy replaces its entry, the others stay.
        w.OnEvent(click(w.getButton("bdeleteall")));
        w.getPendingBox()->OnEvent(click(w.getPendingBox()->getPositiveButton()));
        EXPECT_TRUE(w.getRows().empty());
        host->picked = file + ".csv";
        w.OnEvent(click(w.getButton("bimport")));
        EXPECT_EQ(w.getRows().size(), 2u);
        EXPECT_EQ(csv(), TempDir::read(file + ".csv"));
        host->picked = file + ".missing.csv";
        w.OnEvent(click(w.getButton("bimport")));
        EXPECT_EQ(host->boxes.back(), L"Error opening:\n\n" + convertUtf8ToWString(file + ".missing.csv"));
        EXPECT_EQ(w.getRows().size(), 2u);
    });
}

TEST_F(LogbookWindowTest, TheSettingsFormOpensAndAScreenChangeClosesTheWindowGivingTheFlagBack) {
    bool formShown = false;
    run([&](FormRobot& r, LogbookElement& w) {
        w.OnEvent(click(w.getSettingsButton()));
        formShown = !r.visible(irr::gui::EGUIET_EDIT_BOX).empty();
        host->screenChange = true;
    });
    EXPECT_TRUE(formShown);
    EXPECT_FALSE(host->isModalDialog()) << "the dialog flag is given back";
}

TEST_F(LogbookWindowTest, ADamagedLogbookFileIsToldOnceWhenTheWindowOpens) {
    const std::string header = manager->exportCSV();  // an empty logbook: the header alone
    manager.reset();
    const std::string good = "\"2021-01-02\",\"a\",\"b\",\"p\",\"10:00:00\",\"p\",\"11:00:00\",\"\",\"\",\"1\",\"ok\"";
    home.write(context->getPath("data/logbook.csv").substr(home.path().size() + 1),
               header + good + "\r\n\r\n" + good + ",\"x\"\r\n");
    auto made = std::make_unique<WindowHost>(context);
    host = made.get();
    manager = std::make_unique<LogbookManager>(std::move(made));
    run([&](FormRobot&, LogbookElement& w) {
        EXPECT_EQ(w.getRows().size(), 1u);
        ASSERT_EQ(host->boxes.size(), 1u);
        EXPECT_EQ(host->boxes[0].rfind(L"2 records of the logbook file could not be read", 0), 0u) << host->boxes[0];
    });
    run([&](FormRobot&, LogbookElement&) { EXPECT_EQ(host->boxes.size(), 1u) << "told once"; });
}

}  // namespace
