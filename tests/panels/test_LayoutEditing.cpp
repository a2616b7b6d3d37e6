// Reading and editing layouts held in IniFiles that are not the running
// layout, as tables of layouts before and after, on a null device.
#include "LayoutWords.h"
#include "PanelTestSupport.h"

#include "panels/PanelSetupWindow.h"
#include "util/IniFile.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

class LayoutEditingTest : public PanelShellTest {
protected:
    void writeConfig(const std::string& text) {
        IniFile file;
        file.setFromString(text.c_str());
        ASSERT_TRUE(file.save(context->getPath("data/config.ini")));
    }
};

}  // namespace

TEST_F(LayoutEditingTest, PageCountCoversBothOrientationsAndIgnoresNegativePages) {
    struct Case {
        const char* layout;
        int pages;
    } cases[] = {
        {"", 1}, {"A0", 1}, {"A0 B3", 4}, {"A-2", 1}, {"A0 B2p", 3}, {"A-1 B1", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        IniFile file = layoutOf(c.layout);
        EXPECT_EQ(pm->calcPageCountFromIni(&file), c.pages);
    }
    IniFile odd = layoutOf("A0 B4");
    odd.set("", "PanelCount", " +1xyz");
    EXPECT_EQ(pm->calcPageCountFromIni(&odd), 5) << "a count that is no number stands for the sections that exist";
    odd.set("", "PanelCount", "1");
    EXPECT_EQ(pm->calcPageCountFromIni(&odd), 1) << "a count below the sections keeps them out";
    odd.set("", "PanelCount", "3");
    EXPECT_EQ(pm->calcPageCountFromIni(&odd), 5) << "a missing section raises no page";
}

TEST_F(LayoutEditingTest, PagePanelsAreThoseOfTheCurrentOrientationWithTheirNames) {
    struct Case {
        const char* layout;
        int page;
        std::vector<int> sections;
    } cases[] = {
        {"", 0, {}},
        {"A0 B1 C0 D0p E1", 0, {0, 2}},
        {"A0 B1 C0 D0p E1", 1, {1, 4}},
        {"A0 B1p", 1, {}},
        {"A-1 B0", -1, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " page " + std::to_string(c.page));
        IniFile file = layoutOf(c.layout);
        EXPECT_EQ(pm->settings_readCurrentPagePanels(&file, c.page), c.sections);
        irr::gui::IGUIListBox* list = pm->getSetupWindow()->pagePanels;
        ASSERT_EQ(list->getItemCount(), c.sections.size());
        for (size_t i = 0; i < c.sections.size(); ++i) {
            const std::string name = file.get("P" + std::to_string(c.sections[i]), "FactoryName");
            EXPECT_EQ(std::wstring(list->getListItem(static_cast<irr::u32>(i))), std::wstring(name.begin(), name.end()));
        }
    }
    EXPECT_NE(logText().find("sec: P4 Page: 1 Portrait: 0\n"), std::string::npos) << "diagnostics go to the log";
}

TEST_F(LayoutEditingTest, PortraitScreenListsThePortraitPanels) {
    stop();
    start(600, 1000);
    IniFile file = layoutOf("A0 B0p C0p D1p");
    EXPECT_EQ(pm->settings_readCurrentPagePanels(&file, 0), (std::vector<int>{1, 2}));
}

TEST_F(LayoutEditingTest, RectanglesGoThroughThePanelBand) {
    for (const bool portrait : {false, true}) {
        SCOPED_TRACE(portrait ? "portrait" : "landscape");
        if (portrait) {
            stop();
            start(600, 1000);
        }
        IniFile file = layoutOf("A0 B0 C0");
        file.set("P0", "ViewPortSX", "0.25");
        file.set("P0", "ViewPortSY", "0.5");
        file.set("P0", "ViewPortTX", "0.75");
        file.set("P0", "ViewPortTY", "1");
        file.set("P2", "ViewPortSY", "junk");
        std::vector<int> sections{2, 0};
        const std::vector<irr::core::rect<double>> rects = pm->settings_readCurrentRectangles(&file, sections);
        const double H = device->getVideoDriver()->getScreenSize().Height;
        const double t = pm->getPanelBandTop(), b = pm->getPanelBandBottom();
        ASSERT_EQ(rects.size(), 2u);
        EXPECT_EQ(rects[0], irr::core::rect<double>(0, t / H, 0, t / H)) << "unreadable and missing values are 0";
        EXPECT_DOUBLE_EQ(rects[1].UpperLeftCorner.X, 0.25);
        EXPECT_DOUBLE_EQ(rects[1].LowerRightCorner.X, 0.75);
        EXPECT_DOUBLE_EQ(rects[1].UpperLeftCorner.Y, t / H + 0.5 * (b - t) / H);
        EXPECT_DOUBLE_EQ(rects[1].LowerRightCorner.Y, b / H);
        EXPECT_EQ(portrait, t > 0) << "the band starts below the menu in portrait";
    }
}

TEST_F(LayoutEditingTest, CleanPageClosesOnlyPagesWithoutAnyPanel) {
    struct Case {
        const char* before;
        int page;
        bool closed;
        const char* after;
    } cases[] = {
        {"", 0, true, ""},
        {"A0 B3", 1, true, "A0 B2"},
        {"A0 B3", 0, false, "A0 B3"},
        {"A0 B1p C2", 1, false, "A0 B1p C2"},
        {"A-1 B0 C2 D3p", 1, true, "A-1 B0 C1 D2p"},
        {"A0 B1", 5, true, "A0 B1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " page " + std::to_string(c.page));
        IniFile file = layoutOf(c.before);
        EXPECT_EQ(pm->cleanPage(&file, c.page), c.closed);
        EXPECT_EQ(wordsOf(file), c.after);
    }
}

namespace {

// A kind whose panels write their name into their own section when asked for their current settings.
class WritingFactory : public FakeFactory {
public:
    using FakeFactory::FakeFactory;
    IPanel* Create() override {
        auto* panel = new WritingPanel(context, name + "@" + lastSection, log);
        panel->factory = this;
        return panel;
    }
    struct WritingPanel : FakePanel {
        using FakePanel::FakePanel;
        void applyCurrentConfiguration(IniFile* config, std::string& section) override {
            config->set(section, "Current", name);
        }
    };
};

}  // namespace

TEST_F(LayoutEditingTest, ApplyToConfigurationPicksSectionsBySelectors) {
    pm->addPanelFactory(new WritingFactory(context, "W", &calls));
    const std::string text =
        "PanelCount = 3\nMode = \n[P0]\nFactoryName = 2D-Map\nPortrait = 1\n[P1]\nFactoryName = 2D-Map\nMode = x\n"
        "[P2]\nFactoryName = 2D-Map2\n[Other]\nFactoryName = 2d-map\n";
    const std::vector<std::pair<PanelManager::LayoutSelectors, std::vector<std::string>>> cases = {
        {{{"FactoryName", "2D-Map"}}, {"P0", "P1"}},
        {{{"Mode", ""}}, {"", "Other", "P0", "P2"}},
        {{{"FactoryName", "2D-Map"}, {"Mode", ""}}, {"P0"}},
        {{}, {"", "Other", "P0", "P1", "P2"}},
        {{{"FactoryName", ""}}, {""}},
    };
    for (const auto& c : cases) {
        writeConfig(text);
        std::vector<std::string> edited;
        pm->applyToConfiguration(c.first, [&](IniFile*, std::string section) { edited.push_back(section); }, false);
        EXPECT_EQ(edited, c.second);
    }
}

TEST_F(LayoutEditingTest, ApplyToConfigurationWritesEachPanelIntoItsOwnSectionAndReloads) {
    pm->addPanelFactory(new WritingFactory(context, "W", &calls));
    // The portrait section comes first, so list positions and section numbers differ.
    const std::string text =
        "PanelCount = 3\n[P0]\nPortrait = 1\nFactoryName = W\n[P1]\nFactoryName = W\nViewPortTX = 0.5\nViewPortTY = 1\n"
        "[P2]\nFactoryName = W\nViewPortSX = 0.5\nViewPortTX = 1\nViewPortTY = 1\n";
    writeConfig(text);
    load(text);
    ASSERT_EQ(pm->getPanels().size(), 2u);
    pm->applyToConfiguration({{"FactoryName", "W"}},
                             [](IniFile* file, std::string section) { file->set(section, "ViewPortTY", "0.5"); }, true);
    IniFile saved(context->getPath("data/config.ini"));
    EXPECT_FALSE(saved.isAvailable("P0", "Current")) << "not loaded: nothing written";
    EXPECT_EQ(saved.get("P1", "Current"), "W@P1");
    EXPECT_EQ(saved.get("P2", "Current"), "W@P2");
    EXPECT_EQ(saved.get("P2", "ViewPortTY"), "0.5");
    ASSERT_EQ(pm->getPanels().size(), 2u) << "reloaded";
    const int bandHeight = pm->getPanelBandBottom() - pm->getPanelBandTop();
    EXPECT_EQ(pm->getPanelRectangles()[1].LowerRightCorner.Y, pm->getPanelBandTop() + bandHeight / 2);

    // The short form stores the current settings and reloads nothing.
    saved.set("P1", "Current", "old");
    ASSERT_TRUE(saved.save(context->getPath("data/config.ini")));
    IPanel* before = pm->getPanels()[0];
    pm->applyToConfiguration();
    EXPECT_EQ(pm->getPanels()[0], before);
    EXPECT_EQ(IniFile(context->getPath("data/config.ini")).get("P1", "Current"), "W@P1");
}
