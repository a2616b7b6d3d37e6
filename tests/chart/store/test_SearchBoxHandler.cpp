// The location search on engine widgets of a null device: the renderings of
// init, refilling on text, the recent and nearest lists, the selected row,
// finish with its file, the flight plan buttons and focusTargetBox.
#include <gtest/gtest.h>
#include <irrlicht.h>

#include <fstream>
#include <iterator>

#include "ChartStoreTestSupport.h"
#include "chart/store/SearchBoxHandler.h"
#include "util/StringHelpers.h"

using namespace storetest;
using namespace irr;

namespace {

class SearchBoxTest : public TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        // ids: 0 LOWI/INNSBRUCK, 1 INN/INNSBRUCK VOR, 2 NOSE, 3 an airspace (no names), 4 EDDM/MUNICH, 5 LFPG
        auto named = [](std::unique_ptr<AirportElement> a, const char* name) {
            a->name = name;
            return a;
        };
        addPackage("A", named(airport("LOWI", 11.35, 47.26), "INNSBRUCK"), vor("INN", "INNSBRUCK VOR", 11.4, 47.3),
                   waypoint("NOSE", 11.0, 47.0), airspace({{11.2, 47.2}, {11.3, 47.2}, {11.3, 47.3}}),
                   named(airport("EDDM", 11.79, 48.35), "MUNICH"), airport("LFPG", 2.55, 49.0));
        chart = openStore();
        SIrrlichtCreationParameters p;
        p.DriverType = video::EDT_NULL;
        p.LoggingLevel = ELL_NONE;
        device = createDeviceEx(p);
        ASSERT_NE(device, nullptr);
        gui = device->getGUIEnvironment();
        edit = gui->addEditBox(L"", core::recti(0, 0, 200, 30));
        list = gui->addListBox(core::recti(0, 40, 200, 300));
        info = gui->addStaticText(L"", core::recti(0, 310, 200, 330));
        recent = gui->addButton(core::recti(210, 0, 260, 30));
        nearest = gui->addButton(core::recti(210, 40, 260, 70));
        direct = gui->addButton(core::recti(210, 80, 260, 110));
        intermediate = gui->addButton(core::recti(210, 120, 260, 150));
        offers = gui->addListBox(core::recti(300, 0, 500, 200));
        host.chart = [this] { return chart.get(); };
        host.ownPosition = [this](ChartPosition& p) {
            p = own;
            return hasPosition;
        };
        host.recentFile = home + "/recent";
        host.device = device;
    }
    void TearDown() override {
        if (device) device->drop();
        TempHome::TearDown();
    }

    void initAll(SearchBoxHandler& h, int id, bool keep = false) {
        h.init(chart->getChartElement(id), id, edit, list, info, nullptr, recent, nearest, direct, offers,
               intermediate, keep);
    }
    int send(SearchBoxHandler& h, gui::IGUIElement* caller, gui::EGUI_EVENT_TYPE type) {
        SEvent e{};
        e.EventType = EET_GUI_EVENT;
        e.GUIEvent.Caller = caller;
        e.GUIEvent.EventType = type;
        return h.processEvent(e);
    }
    void type(SearchBoxHandler& h, const wchar_t* text) {
        edit->setText(text);
        send(h, edit, gui::EGET_EDITBOX_CHANGED);
    }
    void click(SearchBoxHandler& h, gui::IGUIButton* b) { send(h, b, gui::EGET_BUTTON_CLICKED); }
    void select(SearchBoxHandler& h, int row) {
        list->setSelected(row);
        send(h, list, gui::EGET_LISTBOX_CHANGED);
    }
    std::vector<std::wstring> rows(gui::IGUIListBox* box) const {
        std::vector<std::wstring> r;
        for (u32 i = 0; i < box->getItemCount(); ++i) r.push_back(box->getListItem(i));
        return r;
    }
    std::string recentBytes() const {
        std::ifstream in(home + "/recent", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::unique_ptr<ExtendedChart> chart;
    IrrlichtDevice* device = nullptr;
    gui::IGUIEnvironment* gui = nullptr;
    gui::IGUIEditBox* edit = nullptr;
    gui::IGUIListBox* list = nullptr;
    gui::IGUIStaticText* info = nullptr;
    gui::IGUIButton *recent = nullptr, *nearest = nullptr, *direct = nullptr, *intermediate = nullptr;
    gui::IGUIListBox* offers = nullptr;
    SearchBoxHandler::Host host;
    ChartPosition own{11.30, 47.25};
    bool hasPosition = true;
};

TEST_F(SearchBoxTest, InitPresetsTheFieldFocusesItAndSelectsTheElement) {
    SearchBoxHandler h(host);
    // Without an element: the prompt, which finds nothing.
    h.init(nullptr, 0, edit, list, info, nullptr, recent, nearest, direct, offers, intermediate, false);
    EXPECT_STREQ(edit->getText(), L"Location identifier/name");
    EXPECT_EQ(edit->getID(), -6);
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_EQ(gui->getFocus(), edit);
    EXPECT_EQ(list->getItemCount(), 0u);
    EXPECT_EQ(h.getSelectedChartElement(), SearchBoxHandler::kNoElement);

    // With the VOR: its first name; its row is selected among the matches, ordered by name.
    initAll(h, 1);
    EXPECT_STREQ(edit->getText(), L"INN");
    EXPECT_EQ(rows(list), (std::vector<std::wstring>{L"INN - INNSBRUCK VOR - VOR", L"LOWI - INNSBRUCK - Airport"}));
    EXPECT_EQ(h.getSelectedChartElement(), 1);
    EXPECT_EQ(std::wstring(info->getText()).find(L" NM, "), 3u) << info->getText();

    // An element without names (the airspace) keeps the prompt; the current procedure's element stands in.
    initAll(h, 3);
    EXPECT_STREQ(edit->getText(), L"Location identifier/name");
    host.currentProcedureElement = [this](int& id) {
        id = 4;
        return chart->getChartElement(4);
    };
    SearchBoxHandler withPlan(host);
    withPlan.init(nullptr, 0, edit, list, nullptr, nullptr, recent, nearest, nullptr, nullptr, nullptr, false);
    EXPECT_STREQ(edit->getText(), L"EDDM");
    EXPECT_EQ(withPlan.getSelectedChartElement(), 4);
}

TEST_F(SearchBoxTest, TypingRefillsAndTheSelectedRowFollowsTheRules) {
    SearchBoxHandler h(host);
    initAll(h, 0);
    const struct {
        const wchar_t* text;
        std::vector<int> ids; // in row order; the first is selected
    } cases[] = {{L"lo", {0}}, {L"in", {1, 0}}, {L"mun", {4}}, {L"x", {}}, {L"innsbruck ", {1}}};
    for (const auto& c : cases) {
        type(h, c.text);
        EXPECT_EQ(list->getSelected(), c.ids.empty() ? -1 : 0);
        std::vector<int> shown;
        for (u32 r = 0; r < list->getItemCount(); ++r) {
            list->setSelected(static_cast<s32>(r));
            shown.push_back(h.getSelectedChartElement());
        }
        EXPECT_EQ(shown, c.ids) << std::string(c.text, c.text + wcslen(c.text));
    }
    // Keeping the selection: the chosen row stays chosen while the text narrows.
    initAll(h, 0, true);
    type(h, L"in");
    select(h, 1);
    EXPECT_EQ(h.getSelectedChartElement(), 0);
    type(h, L"inns");
    EXPECT_EQ(h.getSelectedChartElement(), 0) << "kept";
    type(h, L"lowi");
    EXPECT_EQ(h.getSelectedChartElement(), 0);
    type(h, L"innsbruck v");
    EXPECT_EQ(h.getSelectedChartElement(), 1) << "gone from the list: the first row";
    // Events of other widgets change nothing.
    EXPECT_EQ(send(h, info, gui::EGET_EDITBOX_CHANGED), 0);
    EXPECT_EQ(h.getSelectedChartElement(), 1);
}

TEST_F(SearchBoxTest, NearestAndRecentListsAndTheRecentFile) {
    SearchBoxHandler h(host);
    initAll(h, 0);
    click(h, nearest);
    EXPECT_STREQ(edit->getText(), L"---NRST---");
    std::vector<int> ids;
    for (u32 r = 0; r < list->getItemCount(); ++r) {
        list->setSelected(static_cast<s32>(r));
        ids.push_back(h.getSelectedChartElement());
    }
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 4})) << "named elements within 100 NM, closest first";

    click(h, recent);
    EXPECT_STREQ(edit->getText(), L"---RECENT---");
    EXPECT_EQ(list->getItemCount(), 0u);
    EXPECT_EQ(h.getSelectedChartElement(), SearchBoxHandler::kNoElement);
    h.finish();
    EXPECT_FALSE(fs::exists(home + "/recent")) << "nothing chosen, nothing written";

    for (const wchar_t* text : {L"EDDM", L"INN", L"EDDM"}) {
        type(h, text);
        h.finish();
    }
    EXPECT_EQ(recentBytes(), std::string("\x04\0\0\0\x01\0\0\0", 8)) << "moved to the front, once";
    click(h, recent);
    EXPECT_EQ(rows(list), (std::vector<std::wstring>{L"EDDM - MUNICH - Airport", L"INN - INNSBRUCK VOR - VOR"}));

    // Ids that name nothing any more are skipped; at most 15 are read and kept.
    {
        std::ofstream out(home + "/recent", std::ios::binary);
        for (int32_t id = 0; id < 20; ++id) out.write(reinterpret_cast<const char*>(&id), 4);
    }
    EXPECT_EQ(h.readRecent().size(), 15u);
    click(h, recent);
    EXPECT_EQ(list->getItemCount(), 6u);
    select(h, 5);
    h.finish();
    EXPECT_EQ(recentBytes().size(), 60u);
    EXPECT_EQ(recentBytes().substr(0, 8), std::string("\x05\0\0\0\x00\0\0\0", 8));

    hasPosition = false;
    click(h, nearest);
    EXPECT_EQ(list->getItemCount(), 0u) << "no own position, no nearest";
}

TEST_F(SearchBoxTest, FlightPlanButtonsAndOffers) {
    std::vector<int> added;
    host.offers = [](IChartElement* e, int id) {
        return e ? std::vector<std::wstring>{L"Direct", L"Hold " + std::to_wstring(id)} : std::vector<std::wstring>{};
    };
    host.addDirect = [&added](IChartElement*, int id) {
        added.push_back(id);
        return true;
    };
    SearchBoxHandler h(host);
    initAll(h, 4);
    EXPECT_EQ(rows(offers), (std::vector<std::wstring>{L"Direct", L"Hold 4"}));
    EXPECT_EQ(offers->getSelected(), 0);
    EXPECT_EQ(send(h, direct, gui::EGET_BUTTON_CLICKED), 1);
    EXPECT_EQ(added, std::vector<int>{4});
    EXPECT_EQ(send(h, intermediate, gui::EGET_BUTTON_CLICKED), 0) << "no intermediate operation";
    type(h, L"zzz");
    EXPECT_EQ(offers->getItemCount(), 0u);
    EXPECT_EQ(send(h, direct, gui::EGET_BUTTON_CLICKED), 0) << "nothing selected";
    EXPECT_EQ(added.size(), 1u);
}

TEST_F(SearchBoxTest, NullWidgetsAreNotUsed) {
    SearchBoxHandler h(host);
    h.init(chart->getChartElement(0), 0, nullptr, nullptr, nullptr, nullptr, recent, nearest, nullptr, nullptr, nullptr,
           false);
    EXPECT_EQ(h.getSelectedChartElement(), SearchBoxHandler::kNoElement);
    EXPECT_EQ(send(h, recent, gui::EGET_BUTTON_CLICKED), 0);
    EXPECT_EQ(send(h, nearest, gui::EGET_BUTTON_CLICKED), 0);
    h.finish();
    EXPECT_FALSE(fs::exists(home + "/recent"));
}

TEST_F(SearchBoxTest, FocusTargetBoxFocusesAndSelectsTheWholeText) {
    edit->setText(L"ABCDEF");
    focusTargetBox(device, edit);
    EXPECT_EQ(gui->getFocus(), edit);
    SEvent key{};
    key.EventType = EET_KEY_INPUT_EVENT;
    key.KeyInput.Key = KEY_KEY_X;
    key.KeyInput.Char = L'X';
    key.KeyInput.PressedDown = true;
    edit->OnEvent(key);
    EXPECT_STREQ(edit->getText(), L"X") << "typing replaces the selected text";
    focusTargetBox(nullptr, edit); // no device: nothing
    focusTargetBox(device, nullptr);
}

} // namespace

// A result longer than the list was cut at the list's edge without a mark
// ("LOJO - Innsbruck Air Rescue Center ÖA"): it ends in an ellipsis within the
// list, and a result that fits stays whole.
TEST_F(SearchBoxTest, ARowTooLongForTheListEndsInAnEllipsis) {
    SearchBoxHandler h(host);
    initAll(h, 0);
    list->setRelativePosition(core::recti(0, 40, 120, 300));
    type(h, L"INN");
    const std::vector<std::wstring> shown = rows(list);
    ASSERT_FALSE(shown.empty());
    gui::IGUIFont* font = gui->getSkin()->getFont();
    const int room = 120 - gui->getSkin()->getSize(gui::EGDS_SCROLLBAR_SIZE) - 8;
    bool cut = false;
    for (const std::wstring& row : shown) {
        EXPECT_LE(static_cast<int>(font->getDimension(row.c_str()).Width), room) << std::string(row.begin(), row.end());
        cut |= !row.empty() && row.back() == L'\u2026';
    }
    EXPECT_TRUE(cut) << "no row was long enough to be cut";
    EXPECT_EQ(shortenedToWidth(L"LOWI", 1000, [](const std::wstring& t) { return 7 * int(t.size()); }), L"LOWI");
    EXPECT_EQ(shortenedToWidth(L"Innsbruck Air Rescue", 70, [](const std::wstring& t) { return 7 * int(t.size()); }),
              L"Innsbruck\u2026");
}
