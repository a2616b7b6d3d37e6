// The file browser on the null driver with posted events, over temporary
// folder trees: its geometry, the navigation bar, the table, the reports and
// how many come, save, open, cancel, new folder, the replaced parts, and the
// working directory put back after every final report.
#include "BrowserTestSupport.h"
#include "gui/forms/FileSystemItemOrganizer.h"
#include "gui/forms/IItemSelectIconSource.h"
#include "gui/widgets/AggregateGUIElement.h"
#include "gui/widgets/BeautifulGUIButton.h"
#include "gui/widgets/BeautifulGUIImage.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/DialogTestSupport.h"
#include "util/utf8.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cmath>
#include <filesystem>

using namespace irr;
using dialog_test::clickAt;
using dialog_test::guiEvent;

namespace {

const std::regex kAll(".*");

std::string rectOf(const core::rect<s32>& r) { return dialog_test::rectText(r); }

class BrowserTest : public BrowserTreeTest {
protected:
    void SetUp() override {
        BrowserTreeTest::SetUp();
        env = device->getGUIEnvironment();
        setWidgetClock(&clock);
    }
    void TearDown() override {
        // The browser restores the folder with its organizer when the GUI goes.
        BrowserTreeTest::TearDown();
        organizer.reset();
        setWidgetClock(nullptr);
    }
    // The widgets' clock, stepped by the taps: a list that just saw a tap
    // takes the next one as the end of a glide unless time goes on.
    static double now;
    static double clock() { return now; }

    // A browser over the tree's folder (the process's working directory when it opens).
    ItemSelectElement* open(bool saveMode, const std::string& startPath = "", const std::regex& filter = kAll,
                            const ILanguagePhrases* phrases = nullptr, bool modal = true) {
        EXPECT_EQ(chdir(tree.path().c_str()), 0);
        organizer = std::make_unique<FileSystemItemOrganizer>(device);
        browser = new ItemSelectElement(device, nullptr, startPath, organizer.get(), &callback, 8, 5, 4, -1, saveMode,
                                        &icons, {}, 0.98f, 0.98f, phrases, modal, filter);
        env->drawAll();  // lays the widgets out
        return browser;
    }

    // The rows' first texts (the names), in row order.
    std::vector<std::wstring> rowNames() const {
        std::vector<std::wstring> out;
        AggregateGUIElement* list = browser->getFilesAggregation();
        for (u32 i = 0; i < list->getSubElementCount(); ++i) {
            auto* row = static_cast<AggregateGUIElement*>(list->getSubElement(i));
            out.push_back(row->getSubElement(1)->getText());
        }
        return out;
    }
    IAggregatableGUIElement* row(const std::wstring& name) const {
        AggregateGUIElement* list = browser->getFilesAggregation();
        for (u32 i = 0; i < list->getSubElementCount(); ++i) {
            auto* r = static_cast<AggregateGUIElement*>(list->getSubElement(i));
            if (name == r->getSubElement(1)->getText()) return r;
        }
        ADD_FAILURE() << "no row " << convertWStringToUtf8String(name);
        return nullptr;
    }
    // A tap as the window system reports it, after a frame has laid everything out.
    void tap(gui::IGUIElement* element) {
        ASSERT_NE(element, nullptr);
        now += 1.0;
        env->drawAll();
        clickAt(device, element->getAbsoluteClippingRect().getCenter());
        env->drawAll();
        now += 1.0;
        env->drawAll();
    }
    void typeName(const wchar_t* text) {
        browser->getNameEditBox()->setText(text);
        browser->OnEvent(guiEvent(gui::EGET_EDITBOX_CHANGED, browser->getNameEditBox()));
    }
    // The message boxes open now, in the order they came.
    std::vector<CMBox*> boxes() const {
        std::vector<CMBox*> out;
        collect(env->getRootGUIElement(), out);
        return out;
    }
    static void collect(gui::IGUIElement* e, std::vector<CMBox*>& out) {
        for (gui::IGUIElement* child : e->getChildren()) {
            if (auto* box = dynamic_cast<CMBox*>(child); box && box->isVisible()) out.push_back(box);
            collect(child, out);
        }
    }
    std::wstring onlyBoxText() const {
        const auto open = boxes();
        EXPECT_EQ(open.size(), 1u);
        return open.empty() ? L"" : std::wstring(open[0]->getTextElement()->getText());
    }
    EditBoxDialog* folderDialog() const {
        for (gui::IGUIElement* child : env->getRootGUIElement()->getChildren()) {
            if (auto* d = dynamic_cast<EditBoxDialog*>(child)) return d;
        }
        return nullptr;
    }
    void answerFolderDialog(const wchar_t* text, bool ok) {
        EditBoxDialog* dialog = folderDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->getEditBox()->setText(text);
        gui::IGUIElement* button = ok ? static_cast<gui::IGUIElement*>(dialog->getOkButton()) : dialog->getCancelButton();
        dialog->OnEvent(guiEvent(gui::EGET_BUTTON_CLICKED, button));
    }
    bool browserIsOpen() const {
        for (gui::IGUIElement* child : env->getRootGUIElement()->getChildren()) {
            if (child == browser) return true;
        }
        return false;
    }
    void click(gui::IGUIElement* button) {
        ASSERT_NE(button, nullptr);
        button->getParent()->OnEvent(guiEvent(gui::EGET_BUTTON_CLICKED, button));
    }

    gui::IGUIEnvironment* env = nullptr;
    IItemSelectIconSource icons{nullptr, nullptr, nullptr, nullptr, nullptr};
    std::unique_ptr<FileSystemItemOrganizer> organizer;
    RecordingItemSelectCallback callback;
    ItemSelectElement* browser = nullptr;
};

double BrowserTest::now = 0.0;

// ---------------------------------------------------------------------------
// Geometry

struct GeometryCase {
    const char* name;
    u32 W, H;
    bool saveMode;
    const char* window;
    const char* places;      // the whole column: header and list
    const char* navigation;  // the navigation rectangle (bar and new-folder button)
    const char* table;
    const char* bottom;
    const char* editRight;  // right edge and rows of the name field, or empty
};

TEST_F(BrowserTest, WindowAndPanelsSitWhereTheLayoutPutsThem) {
    // u = 47 and P = 14 on both screens (the square root of the area is 960).
    const GeometryCase cases[] = {
        {"landscape save", 1280, 720, true, "(76, 8, 1204, 712)", "(14, 68, 268, 637)", "(282, 68, 1114, 122)",
         "(282, 129, 1114, 637)", "(14, 644, 1114, 691)", "1114 14 61"},
        {"landscape open", 1280, 720, false, "(76, 8, 1204, 712)", "(14, 7, 268, 637)", "(282, 7, 1114, 61)",
         "(282, 68, 1114, 637)", "(14, 644, 1114, 691)", ""},
        {"portrait save", 720, 1280, true, "(8, 420, 712, 860)", "(14, 68, 162, 372)", "(176, 68, 691, 122)",
         "(176, 129, 691, 372)", "(14, 379, 691, 426)", "691 14 61"},
        {"portrait open", 720, 1280, false, "(8, 420, 712, 860)", "(14, 7, 162, 372)", "(176, 7, 691, 61)",
         "(176, 68, 691, 372)", "(14, 379, 691, 426)", ""},
    };
    gui::IGUIFont* font = device->getGUIEnvironment()->getSkin()->getFont();
    const s32 t = static_cast<s32>(font->getDimension(L"Places:").Height);
    const s32 tw = static_cast<s32>(font->getDimension(L"Name:").Width);
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.name);
        driver->OnResize(core::dimension2d<u32>(c.W, c.H));
        open(c.saveMode);
        EXPECT_EQ(browser->getRowHeight(), 47);
        EXPECT_EQ(rectOf(browser->getAbsolutePosition()), rectOf(core::rect<s32>(0, 0, c.W, c.H))) << "modal: whole screen";
        EXPECT_EQ(rectOf(browser->getWindow()->getAbsolutePosition()), c.window);

        AggregateGUIElement* places = browser->getPlacesList();
        const core::rect<s32> p = places->getRelativePosition();
        core::rect<s32> column;
        sscanf(c.places, "(%d, %d, %d, %d)", &column.UpperLeftCorner.X, &column.UpperLeftCorner.Y,
               &column.LowerRightCorner.X, &column.LowerRightCorner.Y);
        EXPECT_EQ(rectOf(p), rectOf(core::rect<s32>(column.UpperLeftCorner.X, column.UpperLeftCorner.Y + t + 3 * 7,
                                                    column.LowerRightCorner.X, column.LowerRightCorner.Y)));
        EXPECT_EQ(rectOf(browser->getNavigationRect()), c.navigation);
        EXPECT_EQ(rectOf(browser->getListRect()), c.table);
        EXPECT_EQ(rectOf(browser->getListPanel()->getRelativePosition()), c.table);
        EXPECT_EQ(rectOf(browser->getOkButton()->getParent()->getRelativePosition()), c.bottom);
        const core::rect<s32> nav = browser->getNavigationRect();
        const core::rect<s32> bar = browser->getNavigationBar()->getRelativePosition();
        if (c.saveMode) {
            // The bar gives one and a half times its height to the square new-folder button.
            EXPECT_EQ(rectOf(bar), rectOf(core::rect<s32>(nav.UpperLeftCorner.X, nav.UpperLeftCorner.Y,
                                                          nav.LowerRightCorner.X - 81, nav.LowerRightCorner.Y)));
            EXPECT_EQ(rectOf(browser->getMkdirButton()->getRelativePosition()),
                      rectOf(core::rect<s32>(nav.LowerRightCorner.X - 54, nav.UpperLeftCorner.Y,
                                             nav.LowerRightCorner.X, nav.LowerRightCorner.Y)));
            gui::IGUIEditBox* edit = browser->getNameEditBox();
            ASSERT_NE(edit, nullptr);
            const core::rect<s32> e = edit->getRelativePosition();
            EXPECT_EQ(std::to_string(e.LowerRightCorner.X) + " " + std::to_string(e.UpperLeftCorner.Y) + " " +
                          std::to_string(e.LowerRightCorner.Y),
                      c.editRight);
            EXPECT_EQ(e.UpperLeftCorner.X, tw + 28);
            EXPECT_EQ(edit->getID(), -3) << "the one-line text keyboard";
        } else {
            EXPECT_EQ(rectOf(bar), c.navigation);
            EXPECT_EQ(browser->getMkdirButton(), nullptr);
            EXPECT_EQ(browser->getNameEditBox(), nullptr);
        }
        browser->remove();
    }
}

TEST_F(BrowserTest, BottomRowSharesAndButtonTexts) {
    open(true);
    auto* bottom = static_cast<AggregateGUIElement*>(browser->getOkButton()->getParent());
    ASSERT_EQ(bottom->getSubElementCount(), 6u);
    const f32 spaces[] = {0.05f, 0.6f, 0.05f, 0.13f, 0.04f, 0.13f};
    for (u32 i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(bottom->getSubElement(i)->getRecommendedSpace(), spaces[i]) << i;
    EXPECT_EQ(bottom->getSubElement(3), browser->getCancelButton());
    EXPECT_EQ(bottom->getSubElement(5), browser->getOkButton());
    EXPECT_EQ(bottom->getID(), 4);
    EXPECT_STREQ(browser->getCancelButton()->getSubElement(0)->getText(), L"Cancel");
    EXPECT_STREQ(browser->getOkButton()->getSubElement(0)->getText(), L"Save");
    browser->remove();
    open(false);
    EXPECT_STREQ(browser->getOkButton()->getSubElement(0)->getText(), L"Open");
}

// ---------------------------------------------------------------------------
// Navigation bar

TEST_F(BrowserTest, PathButtonsOpenEachComponentAndTheBarShowsTheDeepest) {
    const std::string deep(120, 'x');
    makeFolder("sub/" + deep);
    open(false, tree.path("sub/" + deep) + "/");
    EXPECT_EQ(organizer->pwd(), tree.path("sub/" + deep));

    std::vector<std::string> expectedPaths;
    std::vector<std::wstring> expectedLabels;
    std::string path;
    for (const auto& part : std::filesystem::path(tree.path("sub/" + deep))) {
        const std::string name = part.string();
        path = path.empty() ? name : path + "/" + name;
        expectedPaths.push_back(path);
        expectedLabels.push_back(convertUtf8ToWString(name));
    }
    ASSERT_EQ(expectedPaths[0], "/");
    EXPECT_EQ(expectedPaths[1].substr(0, 2), "//") << "the separator doubles after the root";

    AggregateGUIElement* bar = browser->getNavigationBar();
    ASSERT_EQ(bar->getSubElementCount(), expectedPaths.size());
    ASSERT_EQ(browser->getPathButtons().size(), expectedPaths.size());
    for (u32 i = 0; i < bar->getSubElementCount(); ++i) {
        auto* button = static_cast<AggregateGUIElement*>(bar->getSubElement(i));
        EXPECT_EQ(browser->getPathButtons().at(button), expectedPaths[i]);
        EXPECT_EQ(std::wstring(button->getSubElement(0)->getText()), expectedLabels[i]);
    }
    // Scrolled to its end: the last button ends at the bar's right edge.
    env->drawAll();
    EXPECT_FLOAT_EQ(bar->getScrollPosition(), 1.0f);
    const s32 lastRight = bar->getSubElement(bar->getSubElementCount() - 1)->getAbsolutePosition().LowerRightCorner.X;
    EXPECT_NEAR(lastRight, bar->getAbsolutePosition().LowerRightCorner.X, 1);
    EXPECT_LT(bar->getSubElement(0)->getAbsolutePosition().UpperLeftCorner.X, bar->getAbsolutePosition().UpperLeftCorner.X)
        << "the first components scrolled out of view";

    // A path button goes there; in the root folder the bar holds "/" alone.
    tap(bar->getSubElement(2));
    EXPECT_EQ(organizer->pwd(), expectedPaths[2].substr(1));
    click(browser->getNavigationBar()->getSubElement(0));
    EXPECT_EQ(organizer->pwd(), "/");
    ASSERT_EQ(browser->getNavigationBar()->getSubElementCount(), 1u);
    EXPECT_EQ(browser->getPathButtons().begin()->second, "/");
}

// ---------------------------------------------------------------------------
// Table

// An organizer with texts of our choosing, to drive the column shares.
class TextOrganizer : public IItemOrganizer {
public:
    std::string getAbsolutePath(const std::string& name) const override { return "/fake/" + name; }
    bool doesExist(const std::string&) const override { return false; }
    const std::vector<Place>& getPlaces() const override { return places; }
    void setLanguage(const ILanguagePhrases*) override {}
    const std::vector<std::wstring>& getItemFieldLabels() const override { return labels; }
    bool cd(const std::string&) override { return true; }
    bool mkdir(const std::string&) override { return false; }
    const std::string& pwd() const override { return path; }
    std::vector<Item*> ls(uint32_t, bool) override {
        std::vector<Item*> out;
        for (Item& item : entries) out.push_back(&item);
        return out;
    }
    const std::vector<char>& getPathDelimeter() const override { return delimeter; }

    std::vector<Place> places;
    std::vector<std::wstring> labels{L"Name", L"Size", L"Modified"};
    std::vector<Item> entries;
    std::string path = "/fake";
    std::vector<char> delimeter{'/'};
};

TEST_F(BrowserTest, ColumnSharesCountHiddenFilesAndCapWideColumns) {
    TextOrganizer fake;
    auto item = [](bool folder, const char* name, const wchar_t* size, const wchar_t* time) {
        IItemOrganizer::Item i;
        i.isFolder = folder;
        i.name = name;
        i.fields = {convertUtf8ToWString(name), size, time};
        return i;
    };
    const std::wstring wideTime(60, L'W');  // wider than the cap
    fake.entries = {item(true, "folder", L"", L"t"), item(false, "shown.ini", L"1.00KB", L"t"),
                    item(false, "hidden.txt", L"123456789.00KB", wideTime.c_str())};
    browser = new ItemSelectElement(device, nullptr, "", &fake, &callback, 8, 5, 4, -1, false, &icons, {}, 0.98f,
                                    0.98f, nullptr, true, std::regex(".*\\.ini"));
    gui::IGUIFont* font = env->getSkin()->getFont();
    const f32 L = static_cast<f32>(browser->getListRect().getWidth());
    const f32 u = 47.0f;
    const f32 icon = u / L, rest = 1.0f - icon, cap = rest / 3.0f, pad = 0.1f / 3.0f;
    auto width = [&](const std::wstring& s) { return static_cast<f32>(font->getDimension(s.c_str()).Width); };
    // The size column is as wide as the hidden file's text, the time column hits the cap.
    const f32 size = std::min(std::max(width(L"Size"), width(L"123456789.00KB")) / L + pad, cap);
    ASSERT_LT(size, cap);
    const f32 name = rest - size - cap;
    const auto& header = browser->getHeaderButtons();
    ASSERT_EQ(header.size(), 3u);
    EXPECT_NEAR(header[0]->getRecommendedSpace(), icon + name, 1e-5) << "the first button spans the icon column";
    EXPECT_NEAR(header[1]->getRecommendedSpace(), size, 1e-5);
    EXPECT_NEAR(header[2]->getRecommendedSpace(), cap, 1e-5);
    // Rows: the folder and the matching file; the same shares below the header.
    EXPECT_EQ(browser->getRowItems(), (std::vector<u32>{0, 1}));
    auto* row = static_cast<AggregateGUIElement*>(browser->getFilesAggregation()->getSubElement(1));
    ASSERT_EQ(row->getSubElementCount(), 4u);
    EXPECT_NEAR(row->getSubElement(0)->getRecommendedSpace(), icon, 1e-5);
    EXPECT_NEAR(row->getSubElement(1)->getRecommendedSpace(), name, 1e-5);
    EXPECT_NEAR(row->getSubElement(2)->getRecommendedSpace(), size, 1e-5);
    EXPECT_NEAR(row->getSubElement(3)->getRecommendedSpace(), cap, 1e-5);
    EXPECT_TRUE(row->getActivableFlag());
    EXPECT_EQ(row->getID(), 5);
    browser->remove();
}

TEST_F(BrowserTest, TheSortArrowHasOneWidthInEveryColumn) {
    makeFile("a.txt", 10);
    open(false);
    for (s32 field : {0, 1, 2, 2}) {
        click(browser->getHeaderButtons()[static_cast<size_t>(field)]);
        auto* button = browser->getHeaderButtons()[static_cast<size_t>(field)];
        ASSERT_EQ(button->getSubElementCount(), 3u) << field;
        const f32 space = button->getRecommendedSpace();
        const f32 a = button->getSubElement(1)->getRecommendedSpace();
        EXPECT_NEAR(a * space, 0.0325f, 1e-6) << field;
        EXPECT_NEAR(button->getSubElement(0)->getRecommendedSpace(), 0.95f - a, 1e-6);
        EXPECT_NEAR(button->getSubElement(2)->getRecommendedSpace(), 0.05f, 1e-6);
        EXPECT_NE(dynamic_cast<BeautifulGUIImage*>(button->getSubElement(1)), nullptr);
        for (size_t other = 0; other < 3; ++other) {
            if (static_cast<s32>(other) != field) {
                EXPECT_EQ(browser->getHeaderButtons()[other]->getSubElementCount(), 1u);
            }
        }
    }
    EXPECT_EQ(browser->getSortField(), 2);
    EXPECT_FALSE(browser->getSortAscending()) << "a second tap on the same column turns the order";
}

TEST_F(BrowserTest, SortsByTheTappedHeaderFoldersFirstAndFiltersFilesOnly) {
    makeFile("b.ini", 300);
    makeFile("a.ini", 200);
    makeFile("c.txt", 100);
    makeFile("d.INI", 100);
    makeFolder("zz.folder");
    ScopedEnv lc("LC_ALL", "C");
    open(false, "", std::regex(".*\\.ini"));
    EXPECT_EQ(rowNames(), (std::vector<std::wstring>{L"zz.folder", L"a.ini", L"b.ini"}));
    EXPECT_EQ(browser->getItems().size(), 5u) << "the listing keeps the hidden files";
    tap(browser->getHeaderButtons()[0]);
    EXPECT_FALSE(browser->getSortAscending());
    EXPECT_EQ(rowNames(), (std::vector<std::wstring>{L"zz.folder", L"b.ini", L"a.ini"}));
    tap(browser->getHeaderButtons()[1]);
    EXPECT_EQ(browser->getSortField(), 1);
    EXPECT_TRUE(browser->getSortAscending());
    EXPECT_EQ(rowNames(), (std::vector<std::wstring>{L"zz.folder", L"a.ini", L"b.ini"}));
    tap(browser->getHeaderButtons()[1]);
    EXPECT_EQ(rowNames(), (std::vector<std::wstring>{L"zz.folder", L"b.ini", L"a.ini"}));
    for (size_t r = 0; r < browser->getRowItems().size(); ++r) {
        EXPECT_EQ(convertUtf8ToWString(browser->getItems()[browser->getRowItems()[r]]->name), rowNames()[r]);
    }
}

// ---------------------------------------------------------------------------
// Reports

TEST_F(BrowserTest, SelectionReportsAndHowManyCome) {
    makeFile("one.txt", 1);
    makeFile("two.txt", 2);
    makeFolder("sub");
    makeFile("sub/inner.txt", 3);
    open(true, "preset.txt");
    using A = IItemSelectCallback;

    // A file row: its name goes into the name field, then the selection is reported.
    tap(row(L"one.txt"));
    ASSERT_EQ(callback.reports.size(), 1u);
    EXPECT_EQ(callback.reports[0], (Report{A::ITEM_SELECTED, "one.txt", tree.path("one.txt"), ""}));
    EXPECT_STREQ(browser->getNameEditBox()->getText(), L"one.txt");
    EXPECT_EQ(browser->getSelectedIndex(), static_cast<s32>(browser->getRowItems()[1]));

    // Typing deselects the row: one report. Typing again with no row selected: none.
    typeName(L"one.tx");
    ASSERT_EQ(callback.reports.size(), 2u);
    EXPECT_EQ(callback.reports[1], (Report{A::SELECTION_CLEARED, "", "", ""}));
    EXPECT_EQ(browser->getSelectedIndex(), -1);
    typeName(L"one.t");
    EXPECT_EQ(callback.reports.size(), 2u);

    // Tapping the selected row again deselects it.
    tap(row(L"two.txt"));
    tap(row(L"two.txt"));
    ASSERT_EQ(callback.reports.size(), 4u);
    EXPECT_EQ(callback.reports[3].action, A::SELECTION_CLEARED);

    // A re-sort: one report, no row selected afterwards.
    tap(row(L"two.txt"));
    callback.reports.clear();
    tap(browser->getHeaderButtons()[1]);
    EXPECT_EQ(callback.count(A::SELECTION_CLEARED), 1u);
    EXPECT_EQ(callback.reports.size(), 1u);
    EXPECT_EQ(browser->getFilesAggregation()->getSingleSelected(nullptr), -1);

    // clearSelection with a selected row: reported twice; without one: not at all.
    tap(row(L"two.txt"));
    callback.reports.clear();
    browser->clearSelection();
    EXPECT_EQ(callback.count(A::SELECTION_CLEARED), 2u);
    callback.reports.clear();
    browser->clearSelection();
    EXPECT_TRUE(callback.reports.empty());

    // A folder: a single tap enters it, reported before and after.
    tap(row(L"sub"));
    EXPECT_EQ(callback.count(A::SELECTION_CLEARED), 2u);
    EXPECT_EQ(callback.reports.size(), 2u);
    EXPECT_EQ(organizer->pwd(), tree.path("sub"));
    EXPECT_EQ(rowNames(), (std::vector<std::wstring>{L"inner.txt"}));
}

TEST_F(BrowserTest, AFailedFolderChangeShowsTheErrorAndKeepsThePanels) {
    makeFolder("sub/gone");
    open(false, tree.path("sub") + "/");
    AggregateGUIElement* table = browser->getListPanel();
    AggregateGUIElement* bar = browser->getNavigationBar();
    // The folder vanishes behind the browser's back.
    std::filesystem::remove(tree.path("sub/gone"));
    tap(row(L"gone"));
    // Once for the change, once more for the row that was active.
    EXPECT_EQ(callback.count(IItemSelectCallback::SELECTION_CLEARED), 2u);
    EXPECT_EQ(onlyBoxText(), L"Error: Unable to change directory.\nPlease check your permissions.");
    EXPECT_EQ(browser->getListPanel(), table);
    EXPECT_EQ(browser->getNavigationBar(), bar);
    EXPECT_TRUE(table->isVisible());
    EXPECT_EQ(browser->getFilesAggregation()->getSingleSelected(nullptr), -1);
    EXPECT_EQ(organizer->pwd(), tree.path("sub"));
    boxes()[0]->OnPositive();

    // A path button to a folder that went: one report, no row was active.
    std::filesystem::rename(tree.path("sub"), tree.path("sub2"));
    callback.reports.clear();
    gui::IGUIElement* subButton = bar->getSubElement(bar->getSubElementCount() - 1);
    click(subButton);
    EXPECT_EQ(callback.reports.size(), 1u);
    EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(BrowserTest, ReplacedPartsAreHiddenAtOnceAndRemovedAfterRendering) {
    makeFolder("sub");
    open(true);
    std::vector<gui::IGUIElement*> old = {browser->getListPanel(), browser->getNavigationBar(),
                                          browser->getMkdirButton()};
    for (gui::IGUIElement* e : old) e->grab();
    tap(row(L"sub"));  // the tap's own frame has rendered once after the change
    for (gui::IGUIElement* e : old) {
        EXPECT_FALSE(e->isVisible());
        EXPECT_EQ(e->getParent(), nullptr) << "removed in OnPostRender";
        e->drop();
    }
    EXPECT_TRUE(browser->getListPanel()->isVisible());
    EXPECT_NE(browser->getMkdirButton(), nullptr) << "the new-folder button comes back";

    // Hidden at once, before any frame.
    gui::IGUIElement* table = browser->getListPanel();
    table->grab();
    click(browser->getHeaderButtons()[0]);
    EXPECT_FALSE(table->isVisible());
    EXPECT_NE(table->getParent(), nullptr);
    env->drawAll();
    EXPECT_EQ(table->getParent(), nullptr);
    table->drop();
}

// ---------------------------------------------------------------------------
// Save, open, cancel

TEST_F(BrowserTest, SaveReportsTheAbsolutePathOfTheTypedName) {
    makeFolder("Logs");
    makeFile("Logs/logbook.csv", 10);
    browser = open(true, tree.path("Logs/logbook.csv"));
    browser->grab();
    EXPECT_EQ(organizer->pwd(), tree.path("Logs"));
    EXPECT_EQ(currentDirectory(), tree.path("Logs"));
    EXPECT_STREQ(browser->getNameEditBox()->getText(), L"logbook.csv");
    // The cursor stands after the preset name.
    SEvent key = dialog_test::keyEvent(KEY_KEY_X, L'x', true);
    browser->getNameEditBox()->OnEvent(key);
    EXPECT_STREQ(browser->getNameEditBox()->getText(), L"logbook.csvx");

    // Empty: a message, nothing else.
    typeName(L"");
    click(browser->getOkButton());
    EXPECT_EQ(onlyBoxText(), L"Error: No filename specified.");
    boxes()[0]->OnPositive();
    EXPECT_TRUE(callback.reports.empty());

    typeName(L"new \u00e9t\u00e9.csv");
    click(browser->getOkButton());
    ASSERT_EQ(callback.reports.size(), 1u);
    EXPECT_EQ(callback.reports[0].action, IItemSelectCallback::SAVE_CHOSEN);
    EXPECT_EQ(callback.reports[0].path, tree.path("Logs/new \xc3\xa9t\xc3\xa9.csv"));
    EXPECT_EQ(callback.reports[0].name, "");
    EXPECT_EQ(callback.reports[0].workingDirectory, tree.path()) << "restored before the report";
    EXPECT_EQ(currentDirectory(), tree.path());
    EXPECT_FALSE(browserIsOpen());
    EXPECT_EQ(browser->getParent(), nullptr);
    browser->drop();
}

TEST_F(BrowserTest, SavingOntoAnExistingNameAsksFirst) {
    makeFile("taken.csv", 10);
    browser = open(true, "taken.csv");
    EXPECT_STREQ(browser->getNameEditBox()->getText(), L"taken.csv") << "no folder part: the whole path is the name";
    EXPECT_EQ(organizer->pwd(), tree.path());

    click(browser->getOkButton());
    ASSERT_NE(browser->getOverwriteBox(), nullptr);
    EXPECT_EQ(browser->getOverwriteBox()->getParent(), browser);
    EXPECT_EQ(onlyBoxText(), L"Do you want to overwrite the existing file?");
    EXPECT_STREQ(browser->getOverwriteBox()->getPositiveButton()->getText(), L"Yes");
    EXPECT_STREQ(browser->getOverwriteBox()->getNegativeButton()->getText(), L"No");
    browser->getOverwriteBox()->OnNegative();
    EXPECT_EQ(browser->getOverwriteBox(), nullptr);
    EXPECT_TRUE(callback.reports.empty());
    EXPECT_TRUE(browserIsOpen());

    click(browser->getOkButton());
    ASSERT_NE(browser->getOverwriteBox(), nullptr);
    browser->getOverwriteBox()->OnPositive();
    ASSERT_EQ(callback.reports.size(), 1u);
    EXPECT_EQ(callback.reports[0], (Report{IItemSelectCallback::SAVE_CHOSEN, "", tree.path("taken.csv"), ""}));
    EXPECT_FALSE(browserIsOpen());
}

TEST_F(BrowserTest, OpenNeedsASelectedFileAndReportsItsItem) {
    makeFolder("sub");
    makeFile("sub/chart.ini", 10);
    makeFile("sub/other.ini", 10);
    const std::string start = tree.path();
    open(false, tree.path("sub/whatever"));
    EXPECT_EQ(browser->getStartDirectory(), start);
    click(browser->getOkButton());
    EXPECT_EQ(onlyBoxText(), L"Error: No file selected.");
    boxes()[0]->OnPositive();

    // A selection undone by a re-sort leaves nothing to open.
    tap(row(L"chart.ini"));
    click(browser->getHeaderButtons()[0]);
    click(browser->getOkButton());
    EXPECT_EQ(onlyBoxText(), L"Error: No file selected.");
    boxes()[0]->OnPositive();

    tap(row(L"other.ini"));
    callback.reports.clear();
    click(browser->getOkButton());
    ASSERT_EQ(callback.reports.size(), 1u);
    EXPECT_EQ(callback.reports[0], (Report{IItemSelectCallback::OPEN_CHOSEN, "other.ini", tree.path("sub/other.ini"), ""}));
    EXPECT_EQ(callback.reports[0].workingDirectory, start);
    EXPECT_EQ(currentDirectory(), start);
    EXPECT_FALSE(browserIsOpen());
}

TEST_F(BrowserTest, CancelReportsOnceAndRestoresTheFolder) {
    makeFolder("a/b");
    open(false);
    tap(row(L"a"));
    tap(row(L"b"));
    EXPECT_EQ(currentDirectory(), tree.path("a/b"));
    callback.reports.clear();
    tap(browser->getCancelButton());
    ASSERT_EQ(callback.reports.size(), 1u);
    EXPECT_EQ(callback.reports[0], (Report{IItemSelectCallback::CANCEL_CHOSEN, "", "", ""}));
    EXPECT_EQ(callback.reports[0].workingDirectory, tree.path());
    EXPECT_EQ(currentDirectory(), tree.path());
    EXPECT_FALSE(browserIsOpen());
}

TEST_F(BrowserTest, RemovedWithoutAFinalReportTheBrowserStillRestoresTheFolder) {
    makeFolder("a");
    open(false);
    tap(row(L"a"));
    EXPECT_EQ(currentDirectory(), tree.path("a"));
    callback.reports.clear();
    browser->remove();
    EXPECT_TRUE(callback.reports.empty());
    EXPECT_EQ(currentDirectory(), tree.path());
    EXPECT_EQ(organizer->pwd(), tree.path());
}

TEST_F(BrowserTest, AStartFolderThatCannotBeEnteredIsIgnored) {
    open(true, tree.path("missing/name.txt"));
    EXPECT_EQ(organizer->pwd(), tree.path());
    EXPECT_STREQ(browser->getNameEditBox()->getText(), L"name.txt");
    EXPECT_TRUE(boxes().empty()) << "no message";
}

// ---------------------------------------------------------------------------
// New folder

TEST_F(BrowserTest, NewFolderIsCreatedAndEntered) {
    makeFolder("exists");
    open(true);
    struct Case {
        const wchar_t* name;
        bool ok;
        const char* pwdAfter;  // relative to the tree
        const wchar_t* error;  // the message, or null
    };
    const Case cases[] = {
        {L"fresh", false, "", nullptr},          // Cancel: nothing
        {L"", true, "", nullptr},                // empty: nothing, not even a message
        {L"exists", true, "", L"Error while creating new directory."},
        {L"missing/nested", true, "", L"Error while creating new directory."},
        {L"fresh", true, "fresh", nullptr},
        {L"a b/", true, "fresh/a b", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(convertWStringToUtf8String(c.name));
        tap(browser->getMkdirButton());
        EditBoxDialog* dialog = folderDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_STREQ(dialog->getTitle()->getText(), L"Please enter the name of the new directory:");
        EXPECT_STREQ(dialog->getOkButton()->getText(), L"OK");
        EXPECT_STREQ(dialog->getCancelButton()->getText(), L"Cancel");
        EXPECT_STREQ(dialog->getEditBox()->getText(), L"");
        answerFolderDialog(c.name, c.ok);
        env->drawAll();
        EXPECT_EQ(folderDialog(), nullptr);
        EXPECT_EQ(organizer->pwd(), *c.pwdAfter ? tree.path(c.pwdAfter) : tree.path());
        if (c.error) {
            EXPECT_EQ(onlyBoxText(), c.error);
            for (CMBox* box : boxes()) box->OnPositive();
        } else {
            EXPECT_TRUE(boxes().empty());
        }
    }
    EXPECT_FALSE(std::filesystem::exists(tree.path("missing")));
    // A nested path below an existing folder is created as typed.
    tap(browser->getMkdirButton());
    answerFolderDialog(L"x", true);
    tap(browser->getMkdirButton());
    answerFolderDialog(L"../x/y", true);
    EXPECT_EQ(organizer->pwd(), tree.path("fresh/a b/x/y"));
    EXPECT_TRUE(browser->getNameEditBox() != nullptr);
}

// ---------------------------------------------------------------------------
// Languages and the embedded form

TEST_F(BrowserTest, TextsComeFromThePhraseSetWithTheBuiltInFallback) {
    const ConstantLanguagePhrases german = {{L"ItemSelectElement::SAVE", L"Speichern"},
                                            {L"ItemSelectElement::PLACES", L"Orte:"},
                                            {L"File::SIZE", L"Gr\u00f6\u00dfe"},
                                            {L"Place::HOME", L"Benutzerordner"}};
    open(true, "", kAll, &german);
    EXPECT_STREQ(browser->getOkButton()->getSubElement(0)->getText(), L"Speichern");
    EXPECT_STREQ(browser->getCancelButton()->getSubElement(0)->getText(), L"Cancel");
    EXPECT_STREQ(browser->getHeaderButtons()[1]->getSubElement(0)->getText(), L"Gr\u00f6\u00dfe");
    auto* home = static_cast<AggregateGUIElement*>(browser->getPlacesList()->getSubElement(0));
    EXPECT_STREQ(home->getSubElement(0)->getText(), L"Benutzerordner");
    EXPECT_EQ(ItemSelectElement::defaultPhrases.size(), 14u);
}

// The built-in tables of the browser and its organizer are the English phrase file's texts.
TEST_F(BrowserTest, BuiltInTextsAreTheEnglishPhraseFile) {
    const ConstantLanguagePhrases english(
        device->getFileSystem(), (std::string(QUARVEN_SOURCE_DIR) + "/media/GUI/lang/English/phrases.bla").c_str());
    const std::vector<std::wstring> keys = {
        L"ItemSelectElement::NAME", L"ItemSelectElement::PLACES", L"ItemSelectElement::CANCEL",
        L"ItemSelectElement::OPEN", L"ItemSelectElement::SAVE", L"ItemSelectElement::MKDIR_ERROR",
        L"ItemSelectElement::MKDIR_DESC", L"ItemSelectElement::OK", L"ItemSelectElement::EMPTY_FILENAME",
        L"ItemSelectElement::ASK_OVERWRITE", L"ItemSelectElement::YES", L"ItemSelectElement::NO",
        L"ItemSelectElement::NO_SELECTION", L"ItemSelectElement::UNSUCCESSFUL_CD"};
    ASSERT_EQ(keys.size(), ItemSelectElement::defaultPhrases.size());
    for (const std::wstring& key : keys) {
        EXPECT_EQ(english.getPhrase(key, nullptr), ItemSelectElement::defaultPhrases.getPhrase(key, nullptr))
            << convertWStringToUtf8String(key);
    }
    const std::vector<std::wstring> organizerKeys = {L"File::NAME",  L"File::SIZE",       L"File::MODIFICATION",
                                                     L"Place::HOME", L"Place::ROOT",      L"Place::DOCUMENTS",
                                                     L"Place::DOWNLOADS"};
    ASSERT_EQ(organizerKeys.size(), FileSystemItemOrganizer::defaultPhrases.size());
    for (const std::wstring& key : organizerKeys) {
        EXPECT_EQ(english.getPhrase(key, nullptr), FileSystemItemOrganizer::defaultPhrases.getPhrase(key, nullptr))
            << convertWStringToUtf8String(key);
    }
}

TEST_F(BrowserTest, APlaceTapGoesThereAndStaysHighlighted) {
    makeFolder("home");
    makeFile("home/mine.txt", 1);
    ScopedEnv homeVariable("HOME", tree.path("home").c_str());
    open(false);
    auto* home = browser->getPlacesList()->getSubElement(0);
    tap(home);
    EXPECT_EQ(organizer->pwd(), tree.path("home"));
    EXPECT_TRUE(home->isActive());
    EXPECT_EQ(rowNames(), (std::vector<std::wstring>{L"mine.txt"}));
    // Going on through a path button lets go of the place.
    click(browser->getNavigationBar()->getSubElement(0));
    EXPECT_FALSE(home->isActive());
    EXPECT_EQ(organizer->pwd(), "/");
}

TEST_F(BrowserTest, TheEmbeddedFormLaysThePanelsIntoItsRectangle) {
    makeFile("a.txt", 1);
    EXPECT_EQ(chdir(tree.path().c_str()), 0);
    organizer = std::make_unique<FileSystemItemOrganizer>(device);
    auto* host = new dialog_test::RecordingElement(env, core::rect<s32>(100, 50, 700, 650));
    auto* embedded = new ItemSelectElement(device, nullptr, organizer.get(), &callback, 2, 5, 4, &icons,
                                           core::rect<s32>(10, 20, 410, 520), 0.2f, 0.1f, nullptr, host, kAll);
    embedded->drop();  // the host holds it
    EXPECT_EQ(embedded->getParent(), host);
    EXPECT_EQ(embedded->getWindow(), embedded);
    EXPECT_EQ(embedded->getNameEditBox(), nullptr);
    EXPECT_EQ(embedded->getOkButton(), nullptr);
    EXPECT_EQ(embedded->getMkdirButton(), nullptr);
    EXPECT_EQ(rectOf(embedded->getNavigationRect()), "(0, 100, 400, 150)");
    EXPECT_EQ(rectOf(embedded->getListRect()), "(0, 150, 400, 500)");
    EXPECT_EQ(rectOf(embedded->getNavigationBar()->getRelativePosition()), "(0, 100, 400, 150)");
    EXPECT_EQ(embedded->getPlacesList()->getParent(), embedded);
    EXPECT_EQ(embedded->getPlacesList()->getRelativePosition().LowerRightCorner.Y, 100);
    EXPECT_EQ(embedded->getRowHeight(), 47);
    EXPECT_EQ(embedded->getStartDirectory(), tree.path());
    EXPECT_EQ(embedded->getFilesAggregation()->getSubElementCount(), 1u);
}

}  // namespace
