// The radio window over a fake radio manager of one to four receivers: what
// each use sends, in order; the frequency steps; the refusals; the read-back
// of the receivers into the window; and closing by a tap applying like OK.
#include "panels/PanelTestSupport.h"
#include "panels/RecordingMenuHost.h"
#include "support/InputEvents.h"

#include "gui/widgets/GUI.h"
#include "panels/menu/Menu.h"
#include "sensors/manager/IRadioManager.h"
#include "sensors/manager/SensorManager.h"
#include "util/mathUtils.h"

#include <IGUIButton.h>
#include <IGUIEditBox.h>
#include <IGUIListBox.h>
#include <IGUIWindow.h>

#include <sstream>

using namespace irr;

namespace {

class FakeRadios : public IRadioManager {
public:
    explicit FakeRadios(unsigned count) : used(count, {OFF, 0}) {}
    unsigned int getRadioCount() override { return static_cast<unsigned>(used.size()); }
    uint64_t getReceiverCapabilities(unsigned int) override { return 0; }
    void setUsedReceiverCapability(unsigned int radio, ReceiverCapability capability, unsigned long hz) override {
        std::ostringstream line;
        line << radio << " " << capability << " " << hz;
        sent.push_back(line.str());
    }
    ReceiverCapability getUsedCapability(unsigned int radio) override { return used.at(radio).first; }
    uint64_t getUsedFrequency(unsigned int radio) override { return used.at(radio).second; }
    unsigned int getReceiverDataTypeCount(unsigned int) override { return 0; }
    ISensorData* getReceiverData(unsigned int, unsigned int) override { return nullptr; }
    void Update() override {}

    std::vector<std::pair<ReceiverCapability, uint64_t>> used;
    std::vector<std::string> sent;
};

const char* const kOff = "box Error: Probably not enough radios available. 0.750000x0.750000";
const char* const kInvalid = "box Error: Invalid localizer frequency. 0.750000x0.750000";

}  // namespace

class MenuRadiosTest : public PanelShellTest {
protected:
    void SetUp() override {
        PanelShellTest::SetUp();
        home.write("media/GUI/radios.gui", TempDir::read(std::string(QUARVEN_SOURCE_DIR) + "/media/GUI/radios.gui"));
        menu = std::make_unique<Menu>(context->panelEnvironment(), host, false);
    }
    void TearDown() override {
        context->sensorManager()->setActiveRadioManager(nullptr);
        menu.reset();
        PanelShellTest::TearDown();
    }
    gui::IGUIElement* element(const char* id) { return menu->radioLayout()->getElement(id); }
    gui::IGUIListBox* usage() { return static_cast<gui::IGUIListBox*>(element("listUsage")); }
    std::wstring frequency() { return element("editFreq")->getText(); }
    void click(const char* id) { menu->processEvent(buttonClickEvent(element(id))); }
    // Chooses the use and the frequency and presses OK.
    void apply(FakeRadios& radios, int use, const wchar_t* mhz) {
        context->sensorManager()->setActiveRadioManager(&radios);
        radios.sent.clear();
        host.log.clear();
        messages->clear();
        usage()->setSelected(use);
        element("editFreq")->setText(mhz);
        click("bok");
    }
    // The overlay's text as the next frame shows it.
    std::wstring shownMessage() {
        messages->render();
        return messages->getMessageBoxText();
    }

    RecordingMenuHost host;
    std::unique_ptr<Menu> menu;
};

TEST_F(MenuRadiosTest, EachUseSendsItsReceiversInOrderOrIsRefused) {
    struct Case {
        unsigned receivers;
        int use;
        const wchar_t* mhz;
        std::vector<std::string> sent;
        const char* box;         // the refusal, or none
        const wchar_t* message;  // the start of the overlay message, or none
    };
    const Case cases[] = {
        {3, 0, L"110.3", {"0 0 110300000", "1 0 110300000", "2 0 110300000"}, nullptr, L"Turning off Radios"},
        {1, 0, L"0", {"0 0 0"}, nullptr, L"Turning off Radios"},
        {4, 1, L"110.3", {"0 1 1090000000", "1 4 978000000", "2 0 110300000", "3 0 110300000"}, nullptr,
         L"Switching to ADS-B 1090 + 978"},
        {1, 1, L"110.3", {}, kOff, nullptr},
        {1, 2, L"110.3", {"0 1 1090000000"}, nullptr, L"Switching to ADS-B 1090 Mhz"},
        {2, 2, L"110.3", {"0 1 1090000000", "1 0 110300000"}, nullptr, L"Switching to ADS-B 1090 Mhz"},
        {3, 3, L"110.3", {"0 2 110300000", "1 3 335000000", "2 0 110300000"}, nullptr, L"Switching to ILS"},
        {2, 3, L"108.10", {"0 2 108100000", "1 3 334700000"}, nullptr, L"Switching to ILS"},
        // No glide slope pairs with these: refused before anything is announced or sent.
        {2, 3, L"108.0", {}, kInvalid, nullptr},
        {2, 3, L"112.0", {}, kInvalid, nullptr},
        {1, 3, L"110.3", {}, kOff, nullptr},
        {2, 4, L"109.5", {"0 1 1090000000", "1 2 109500000"}, nullptr, L"Switching to ADS-B 1090 Mhz + LOC"},
        {3, 5, L"117.95", {"0 2 117950000", "1 0 117950000", "2 0 117950000"}, nullptr, L"Switching to LOC"},
        // Out of the localizer band (a negative one would reach the box as a huge number), or no number.
        {1, 5, L"-1.000", {}, kInvalid, nullptr},
        {1, 5, L"118.0", {}, kInvalid, nullptr},
        {2, 4, L"abc", {}, kInvalid, nullptr},
        {1, -1, L"110.3", {}, kOff, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.receivers) + " " + std::to_string(c.use) + " " +
                     std::string(c.mhz, c.mhz + std::wcslen(c.mhz)));
        FakeRadios radios(c.receivers);
        apply(radios, c.use, c.mhz);
        EXPECT_EQ(radios.sent, c.sent);
        EXPECT_EQ(host.log, c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
        const std::wstring shown = shownMessage();
        if (c.message) EXPECT_EQ(shown.rfind(c.message, 0), 0u) << std::string(shown.begin(), shown.end());
        else EXPECT_FALSE(messages->isMessageBoxShown()) << std::string(shown.begin(), shown.end());
        EXPECT_FALSE(menu->radioWindow()->isVisible());
    }
}

TEST_F(MenuRadiosTest, NoRadioManagerOrNoReceiversIsToldAndNothingIsSent) {
    usage()->setSelected(2);
    click("bok");
    EXPECT_EQ(host.log, (std::vector<std::string>{"box Error: No radio available. 0.750000x0.750000"}));
    FakeRadios none(0);
    apply(none, 2, L"110.3");
    EXPECT_TRUE(none.sent.empty());
    EXPECT_EQ(host.log, (std::vector<std::string>{"box Error: No radio available. 0.750000x0.750000"}));
}

TEST_F(MenuRadiosTest, FrequencyStepsRoundToTheHertzAndHaveNoBound) {
    const std::tuple<const wchar_t*, const char*, const wchar_t*> steps[] = {
        {L"109.95", "bp", L"110.000"}, {L"110.3", "bpp", L"110.400"},  {L"110.3", "bppp", L"111.300"},
        {L"110.3", "bm", L"110.250"},  {L"110.3", "bmm", L"110.200"},  {L"0", "bmmm", L"-1.000"},
        {L"abc", "bp", L"0.050"},      {L"117.95", "bp", L"118.000"},
    };
    for (const auto& [before, button, after] : steps) {
        element("editFreq")->setText(before);
        click(button);
        EXPECT_EQ(frequency(), after) << button;
    }
}

TEST_F(MenuRadiosTest, OpeningReadsTheReceiversBackAndATapOutsideAppliesLikeOk) {
    using R = IRadioManager;
    struct Case {
        std::vector<std::pair<R::ReceiverCapability, uint64_t>> used;
        int selected;
        const wchar_t* frequency;  // the text after opening (starting from "100.000")
    };
    const Case cases[] = {
        {{{R::OFF, 0}}, 0, L"100.000"},
        {{{R::ADSB_1090, 1090000000}}, 2, L"100.000"},
        {{{R::LOCALIZER, 109500000}}, 5, L"109.500"},
        {{{R::ADSB_1090, 1090000000}, {R::UAT_978, 978000000}}, 1, L"100.000"},
        {{{R::LOCALIZER, 110300000}, {R::GLIDESLOPE, 335000000}}, 3, L"110.300"},
        {{{R::ADSB_1090, 1090000000}, {R::LOCALIZER, 110100000}}, 4, L"110.100"},
        {{{R::ADSB_1090, 1090000000}, {R::OFF, 0}}, 2, L"100.000"},
    };
    for (const Case& c : cases) {
        FakeRadios radios(0);
        radios.used = c.used;
        context->sensorManager()->setActiveRadioManager(&radios);
        element("editFreq")->setText(L"100.000");
        usage()->setSelected(-1);
        menu->showRadioWindow();
        EXPECT_TRUE(menu->radioWindow()->isVisible());
        EXPECT_EQ(usage()->getSelected(), c.selected) << c.selected;
        EXPECT_EQ(frequency(), c.frequency) << c.selected;
        menu->hideMenuWindows();
        EXPECT_FALSE(radios.sent.empty()) << "closing applies the selection";
        context->sensorManager()->setActiveRadioManager(nullptr);
    }

    // A tap in the panel band outside the window closes it and applies the use.
    FakeRadios radios(2);
    context->sensorManager()->setActiveRadioManager(&radios);
    menu->showRadioWindow();
    usage()->setSelected(2);
    const core::rect<s32> r = menu->radioWindow()->getAbsolutePosition();
    SEvent tap{};
    tap.EventType = EET_MOUSE_INPUT_EVENT;
    tap.MouseInput.Event = EMIE_LMOUSE_LEFT_UP;
    tap.MouseInput.X = r.UpperLeftCorner.X > 5 ? 2 : r.LowerRightCorner.X + 2;
    tap.MouseInput.Y = menu->bandTop + 2;
    if (r.UpperLeftCorner.X <= 5 && r.LowerRightCorner.X >= 1278) tap.MouseInput.Y = r.LowerRightCorner.Y + 2;
    ASSERT_TRUE(tap.MouseInput.Y > menu->bandTop && tap.MouseInput.Y < menu->menuTop) << "no band outside the window";
    EXPECT_FALSE(menu->processEvent(tap));
    EXPECT_FALSE(menu->radioWindow()->isVisible());
    // 100 MHz is no localizer: the receiver switched off is sent 0 Hz, not the field's text.
    EXPECT_EQ(radios.sent, (std::vector<std::string>{"0 1 1090000000", "1 0 0"}));
}

// A message box that closes itself on its button (the log replay's notice)
// leaves that button's click queued for the panels: the menu must compare the
// gone caller with its own buttons and never ask it anything.
TEST_F(MenuRadiosTest, TheQueuedClickOfAButtonThatIsGoneChangesNothing) {
    FakeRadios radios(2);
    context->sensorManager()->setActiveRadioManager(&radios);
    menu->showRadioWindow();
    radios.sent.clear();
    gui::IGUIButton* gone = device->getGUIEnvironment()->addButton({0, 0, 10, 10});
    const SEvent click = buttonClickEvent(gone);
    gone->remove();
    EXPECT_TRUE(menu->processEvent(click)) << "not the menu's";
    EXPECT_TRUE(radios.sent.empty());
    EXPECT_TRUE(menu->radioWindow()->isVisible());
}

TEST(GlideSlopePairing, RealLocalizersOfTheDemoRegionAndTheirGlideSlopes) {
    // Pairs of the standard channel plan, as the demo navaid source lists them.
    const std::pair<uint64_t, uint64_t> pairs[] = {
        {108100000, 334700000}, {110300000, 335000000}, {109500000, 332600000}, {111950000, 330950000}};
    for (const auto& [loc, gs] : pairs) EXPECT_EQ(getGlideSlopeFrequency(loc), gs) << loc;
}
