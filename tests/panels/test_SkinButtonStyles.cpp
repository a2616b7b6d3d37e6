// The catalogue of button styles: every index, its looks in both modes, the
// icons, and the lookup by name.
#include "SkinTestSupport.h"

#include "gui/draw/FontTestSupport.h"
#include "gui/draw/Contrast.h"

using namespace irr;

namespace {

constexpr u32 kNone = 0;  // no text colour

struct Look {
    ButtonStyle::Style style;
    u32 colors[4];
    u32 text;  // kNone: no text colour
};

Look solid(u32 c, u32 text = 0xff000000) { return {ButtonStyle::Textured, {c, c, c, c}, text}; }
Look row(u32 c, u32 text = 0xff000000) { return {ButtonStyle::Gradient, {0xffffffff, c, c, 0xffffffff}, text}; }
Look flatRow(u32 c, u32 text = 0xff000000) { return {ButtonStyle::Gradient, {c, c, c, c}, text}; }

struct Entry {
    u32 index;
    const char* name;
    Look dark;
    Look light;
    const char* icon;  // media file or null
};

Entry same(u32 index, const char* name, Look look, const char* icon = nullptr) {
    return {index, name, look, look, icon};
}

std::vector<Entry> catalogue() {
    const auto iconLook = [](u32 index, const char* name, const char* icon) {
        return Entry{index, name, solid(0xff606060, kNone), solid(0xffffffff, kNone), icon};
    };
    return {
        {0, "blueVis", solid(0xff48a4ff), solid(0xffdae6fb, kNone), nullptr},
        same(1, "blueRow", row(0xff6464ff)),
        same(2, "blueNormal", solid(0xff388fff, kNone)),
        // Ok and Cancel: deeper than the Normal styles in dark mode, for their white text.
        {3, "confirmation", solid(0xff2c72cc, kNone), solid(0xff7ab4ff, kNone), nullptr},
        {4, "greenNormal", solid(0xff5cb700, kNone), solid(0xff83ff05, kNone), nullptr},
        same(5, "greenRow", row(0xff00ff00)),
        {6, "redNormal", solid(0xffff2d1c, kNone), solid(0xffff7166, kNone), nullptr},
        {7, "cancellation", solid(0xffd82617, kNone), solid(0xffff7166, kNone), nullptr},
        same(8, "redRow", row(0xffff2d1c)),
        same(9, nullptr, solid(0xffe3e336)),  // the first "yellowVis"
        same(10, nullptr, row(0xffe3e336)),   // the first "yellowRow"
        same(11, "magentaVis", solid(0xffff00ff)),
        same(12, "magentaRow", row(0xffff00ff)),
        same(13, "brownVis", solid(0xffaf9240)),
        same(14, "brownRow", row(0xffaf9240)),
        same(15, "yellowVis", solid(0xffffff00)),
        same(16, "yellowRow", row(0xffffff00)),
        same(17, "orangeVis", solid(0xffff8000)),
        same(18, "orangeRow", row(0xffff8000)),
        same(19, "cyanVis", solid(0xff00ffff)),
        same(20, "cyanRow", flatRow(0xff00ffff)),
        same(21, "greyRow", flatRow(0xffffffff)),
        {22, "greyVis", solid(0xff808080, 0xffffffff), solid(0xffc8c8c8, kNone), nullptr},
        {23, "stdVis", solid(0xff40607d, 0xffffffff), solid(0xffffffff, kNone), nullptr},
        same(24, "stdRow", flatRow(0xff2a4053, 0xffffffff)),
        same(25, "lightNormal", solid(0xffffffff)),  // black text: legible in dark mode
        {26, "stdNormal", solid(0xff606060, kNone), solid(0xffffffff, kNone), nullptr},
        iconLook(27, "sensorsNormal", "media/sensorsIcon.png"),
        iconLook(28, "gearNormal", "media/gearIcon.png"),
        iconLook(29, "altimeterNormal", "media/altimeterIcon.png"),
        iconLook(30, "weatherNormal", "media/weatherIcon.png"),
        iconLook(31, "downloadChartNormal", "media/downloadChartIcon.png"),
        iconLook(32, "syncNormal", "media/syncIcon.png"),
        iconLook(33, "logbookNormal", "media/logbook.png"),
        iconLook(34, "helpNormal", "media/helpIcon.png"),
        iconLook(35, "eyeNormal", "media/eyeIcon.png"),
        iconLook(36, "eyeCrossedNormal", "media/eyeIconCrossed.png"),
        iconLook(37, "upNormal", "media/procArrowUp.png"),
        iconLook(38, "downNormal", "media/procArrowDown.png"),
        iconLook(39, "roll_leftNormal", "media/roll_left.png"),
        iconLook(40, "roll_rightNormal", "media/roll_right.png"),
        iconLook(41, "yaw_leftNormal", "media/yaw_left.png"),
        iconLook(42, "yaw_rightNormal", "media/yaw_right.png"),
        iconLook(43, "pitch_upNormal", "media/pitch_up.png"),
        iconLook(44, "pitch_downNormal", "media/pitch_down.png"),
        same(45, "directNormal", solid(0xffff00ff, kNone), "media/direct.png"),
        same(46, "procNormal", solid(0xffff00ff, kNone), "media/proc.png"),
        same(47, "direct2Normal", solid(0xffff00ff, kNone), "media/direct2.png"),
        same(48, "proc2Normal", solid(0xffff00ff, kNone), "media/proc2.png"),
        same(49, "intermediateNormal", solid(0xffff00ff)),
        // Rows take black text like the other rows.
        same(50, "directRow", row(0xffff00ff), "media/direct.png"),
        same(51, "procRow", row(0xffff00ff), "media/proc.png"),
        same(52, "procStdRow", flatRow(0xffa9a9a9), "media/proc.png"),
        same(53, "menuRow", {ButtonStyle::Gradient, {0xffa9a9a9, 0xffaf9240, 0xffaf9240, 0xffa9a9a9}, 0xff000000},
             "media/menu.png"),
        same(54, "menuStdRow", flatRow(0xffa9a9a9), "media/menu.png"),
        same(55, "binTransparent", solid(0x80808080, 0xffffffff), "media/bin.png"),
        same(56, "renameTransparent", solid(0x80808080, 0xffffffff), "media/rename.png"),
    };
}

void expectLook(const ButtonStyle& got, const Look& want, video::ITexture* icon, const std::string& where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(got.style, want.style);
    EXPECT_TRUE(got.hasColors);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got.colors[i].color, want.colors[i]) << "colour " << i;
    EXPECT_EQ(got.hasTextColor, want.text != kNone);
    if (want.text != kNone) {
        EXPECT_EQ(got.textColor.color, want.text);
    }
    EXPECT_EQ(got.texture, icon);
}

}  // namespace

class SkinButtonStylesTest : public SkinNullTest {};

TEST_F(SkinButtonStylesTest, EveryStyleHasItsIndexAndLooksInBothModes) {
    makeSkin();
    const std::vector<Entry> entries = catalogue();
    ASSERT_EQ(entries.size(), 57u);
    ASSERT_EQ(skin->getButtonStyleCount(), 57u);
    for (const Entry& e : entries) {
        const std::string where = "index " + std::to_string(e.index) + (e.name ? std::string(" ") + e.name : "");
        if (e.name) {
            EXPECT_EQ(skin->getButtonStyle(std::string(e.name)), static_cast<s32>(e.index)) << where;
        }
        video::ITexture* icon = e.icon ? media(e.icon) : nullptr;
        if (e.icon) {
            ASSERT_NE(icon, nullptr) << e.icon << " is missing from the repository";
        }
        skin->setMode(Skin::Dark);
        expectLook(*skin->getButtonStyle(e.index), e.dark, icon, where + " dark");
        skin->setMode(Skin::Light);
        expectLook(*skin->getButtonStyle(e.index), e.light, icon, where + " light");
    }
}

// Every form's Ok and Cancel: the mode's button text on the style's pane (the
// tint over a pane image a few per cent short of white) reads at 4.5 : 1.
TEST_F(SkinButtonStylesTest, OkAndCancelTextStandsOutOnItsPaneInBothModes) {
    makeSkin();
    for (const char* name : {"confirmation", "cancellation"}) {
        for (Skin::Mode mode : {Skin::Dark, Skin::Light}) {
            skin->setMode(mode);
            const ButtonStyle& look = *skin->getButtonStyle(static_cast<unsigned>(skin->getButtonStyle(std::string(name))));
            const video::SColor text = look.hasTextColor ? look.textColor : skin->getColor(gui::EGDC_BUTTON_TEXT);
            for (double pane : {0.95, 1.0}) {
                const video::SColor c = look.colors[0];
                const video::SColor drawn(255, static_cast<u32>(c.getRed() * pane), static_cast<u32>(c.getGreen() * pane),
                                          static_cast<u32>(c.getBlue() * pane));
                EXPECT_GE(contrastRatio(text, drawn), 4.5)
                    << name << (mode == Skin::Dark ? " dark" : " light") << " pane " << pane;
            }
        }
    }
}

TEST_F(SkinButtonStylesTest, NamesDefinedTwiceGiveTheLaterStyle) {
    makeSkin();
    EXPECT_EQ(skin->getButtonStyle("yellowVis"), 15);
    EXPECT_EQ(skin->getButtonStyle("yellowRow"), 16);
    EXPECT_EQ(skin->getButtonStyle("stdNormal"), 26);
}

TEST_F(SkinButtonStylesTest, UnknownNamesGiveMinusOne) {
    makeSkin();
    for (const char* name : {"", "nope", "stdnormal", "StdNormal", "stdNormal ", "yellow"}) {
        const s32 index = skin->getButtonStyle(std::string(name));
        EXPECT_EQ(index, -1) << '"' << name << '"';
        EXPECT_EQ(static_cast<u32>(index), 0xffffffffu);
    }
    EXPECT_EQ(skin->getButtonStyle(57u), nullptr);
    EXPECT_EQ(skin->getButtonStyle(static_cast<unsigned>(-1)), nullptr);
}

TEST_F(SkinButtonStylesTest, AddingAStyleUnderATakenNameKeepsTheOldOneByIndex) {
    makeSkin();
    const video::SColor red(0xffff0000);
    const video::SColor green(0xff00ff00);
    const ButtonStyle dark(ButtonStyle::Textured, nullptr, nullptr, &red);
    const ButtonStyle light(ButtonStyle::Gradient, nullptr, nullptr, &green);

    const u32 first = skin->addButtonStyle("mine", dark);
    EXPECT_EQ(first, 57u);
    const u32 second = skin->addButtonStyle("mine", std::array<ButtonStyle, 2>{dark, light});
    EXPECT_EQ(second, 58u);
    EXPECT_EQ(skin->getButtonStyle("mine"), 58);
    EXPECT_EQ(skin->getButtonStyleCount(), 59u);

    skin->setMode(Skin::Light);
    EXPECT_EQ(skin->getButtonStyle(first)->style, ButtonStyle::Textured);  // one look for both modes
    EXPECT_EQ(skin->getButtonStyle(second)->style, ButtonStyle::Gradient);
    EXPECT_EQ(skin->getButtonStyle(second)->textColor, green);
    skin->setMode(Skin::Dark);
    EXPECT_EQ(skin->getButtonStyle(second)->textColor, red);
}

TEST_F(SkinButtonStylesTest, DefaultStyleHasNothingSet) {
    const ButtonStyle plain;
    EXPECT_EQ(plain.style, ButtonStyle::Textured);
    EXPECT_FALSE(plain.hasColors);
    EXPECT_FALSE(plain.hasTextColor);
    EXPECT_EQ(plain.texture, nullptr);

    const video::SColor four[4] = {video::SColor(1), video::SColor(2), video::SColor(3), video::SColor(4)};
    SizedTexture icon(8, 8);
    const ButtonStyle full(ButtonStyle::Gradient, four, &icon, nullptr);
    EXPECT_TRUE(full.hasColors);
    EXPECT_EQ(full.colors[3].color, 4u);
    EXPECT_FALSE(full.hasTextColor);
    EXPECT_EQ(full.texture, &icon);
}
