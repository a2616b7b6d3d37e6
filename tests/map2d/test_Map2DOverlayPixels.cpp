// What the map draws over its chart elements, on a real OpenGL device (run
// under Xvfb): label outlines and line layout, the button-like box behind a
// text, and the flight plan's course lines with their dashed auxiliary parts.
#include "ContractFixtures.h"

#include "MapPixelTest.h"

#include "gui/draw/Contrast.h"

#include "navigation/IProcedure.h"
#include "navigation/ProcedureManager.h"
#include "panels/PanelManager.h"
#include "util/IniFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using irr::video::SColor;

// A plan leg with a fixed path.
class FixedProcedure : public IProcedure {
public:
    explicit FixedProcedure(std::list<CourseElement> path) : IProcedure(nullptr) { courseList = std::move(path); }
    void calculateCourseList(ChartPosition, double, double) override {}
    std::string getName() override { return "fixed"; }
    Type getType() override { return DIRECT; }
};

CourseElement point(double lon, double lat, bool flag = false) {
    CourseElement e;
    e.position = {lon, lat};
    e.flag = flag;
    return e;
}

class Map2DOverlayPixelTest : public MapPixelTest {
protected:
    void SetUp() override {
        MapPixelTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        setValue(ISensorData::HEADING, 0.0);
        // One waypoint north-west of the own ship; its renderer queues the label a test asks for.
        source.addElement(1, 10.8, 47.1);
        source.addLeaf({{1, 3}});
        kept = context->getChartElementRenderer()[3];
        context->getChartElementRenderer()[3] = &labeller;
    }
    void TearDown() override {
        map.reset();
        if (context) context->getChartElementRenderer()[3] = kept;
        MapPixelTest::TearDown();
    }

    // The panel font: the outline-capable font the labels are drawn with.
    void loadPanelFont() {
        IniFile config;
        config.setFromString("font = Ubuntu\\ (Regular)\n");
        context->panelManager()->loadFontSettingsFromIni(&config);
        ASSERT_NE(context->panelManager()->getFlexibleFont(), nullptr);
    }

    // Draws one direct frame with the waypoint's label queued as given (white
    // unless told); the label's placed rectangle.
    irr::core::rect<int> drawLabel(const std::wstring& text, SColor* box, bool drawBox, bool centerLines,
                                   float borderFactor, const char* name, SColor textColor = SColor(0xffffffff)) {
        labeller.onDraw = [&](int) {
            // Three times the panel font's size, which is small on this little screen.
            map->getLabelSink().addRGDText(text, {10.8, 47.1}, 0.0, textColor, 4, 4, box, true, 3.0f, drawBox,
                                           centerLines, borderFactor);
        };
        createMap(&source, false, 0.5);
        drawUntilComplete(name);
        for (const auto& c : map->getLabels().getItems())
            if (c.placed && c.kind == 0) return c.rect;
        ADD_FAILURE() << "the label was not placed";
        return {};
    }

    int count(const irr::core::rect<int>& r, const std::function<bool(SColor)>& pred) const {
        return countPixels(std::max(0, r.UpperLeftCorner.X), std::max(0, r.UpperLeftCorner.Y),
                           std::min<int>(kWidth, r.LowerRightCorner.X), std::min<int>(kHeight, r.LowerRightCorner.Y),
                           pred);
    }
    SColor at(int x, int y) const { return pixels[size_t(y) * kWidth + size_t(x)]; }

    map2dtest::FakeSource source;
    map2dtest::Log log;
    map2dtest::RecordingRenderer labeller{3, &source, &log};
    IChartElementRenderer* kept = nullptr;
};

bool white(SColor c) { return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200; }
// Far darker than the page: the font's black border colour.
bool nearBlack(SColor c) { return c.getRed() + c.getGreen() + c.getBlue() < 120; }

TEST_F(Map2DOverlayPixelTest, LabelOutlineGrowsWithTheBorderFactor) {
    loadPanelFont();
    if (HasFatalFailure()) return;
    // White text straight on the page: only an outline is near black. It lies
    // around the glyphs, which stay white however wide it is.
    int whitePixels[2] = {}, darkPixels[2] = {};
    const float factors[2] = {0.0f, 4.0f};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(factors[i]);
        irr::core::rect<int> r = drawLabel(L"WMW", nullptr, false, false, factors[i], i ? "label-outline-4" : "label-outline-0");
        ASSERT_GT(r.getWidth(), 10);
        // The outline reaches a little beyond the text's box.
        r.UpperLeftCorner -= irr::core::vector2d<int>(3, 3);
        r.LowerRightCorner += irr::core::vector2d<int>(3, 3);
        whitePixels[i] = count(r, white);
        darkPixels[i] = count(r, nearBlack);
    }
    EXPECT_GT(whitePixels[0], 30) << "border factor 0: white glyphs";
    EXPECT_LE(darkPixels[0], 3) << "border factor 0: no outline";
    EXPECT_GT(whitePixels[1], whitePixels[0] * 3 / 4) << "border factor 4: the glyphs stay white";
    EXPECT_GT(darkPixels[1], 30) << "border factor 4: a dark outline around them";
}

TEST_F(Map2DOverlayPixelTest, LabelsAreSolidTextThatStandsOutOnTheirBox) {
    loadPanelFont();
    if (HasFatalFailure()) return;
    // The colour pairs the renderers ask for: text, box tint.
    const struct {
        const char* name;
        irr::u32 text, box;
    } cases[] = {
        {"airport", 0xffffd1ea, 0xffc8c8c8},    // dark style, pale pink on light grey
        {"towered", 0xffbddfff, 0xffc8c8c8},
        {"runway", 0xffffffff, 0xffffffff},     // dark style without a raster: white on white
        {"runway-raster", 0xffffffff, 0xff404040},
        {"runway-light", 0xff5d87ff, 0xffc8c8c8},
        {"mark", 0xffc900d0, 0xffc8c8c8},       // magenta: enough only on a near-white box
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SColor box(c.box);
        irr::core::rect<int> r = drawLabel(L"LOWI", &box, true, false, 1.0f, c.name, SColor(c.text));
        // Inside the box's padding, away from the box texture's own rim.
        const irr::core::vector2d<int> inset(Map2D::kLabelPadX + 2, Map2D::kLabelPadY + 2);
        r.UpperLeftCorner += inset;
        r.LowerRightCorner -= inset;
        ASSERT_GT(r.getWidth(), 10);
        // What the text stands on: the commonest colour in there besides the text's.
        std::map<irr::u32, int> seen;
        for (int y = r.UpperLeftCorner.Y; y < r.LowerRightCorner.Y; ++y)
            for (int x = r.UpperLeftCorner.X; x < r.LowerRightCorner.X; ++x)
                if (!colorNear(at(x, y), SColor(c.text), 40)) ++seen[at(x, y).color | 0xff000000];
        ASSERT_FALSE(seen.empty());
        const SColor ground(std::max_element(seen.begin(), seen.end(), [](auto& a, auto& b) {
                                return a.second < b.second;
                            })->first);
        EXPECT_GE(contrastRatio(SColor(c.text), ground), Map2D::kLabelContrast) << std::hex << ground.color;
        // Solid: the glyphs' inner pixels are the text colour itself, not an
        // outline of it with the box (or a border colour) showing inside.
        const int solid = count(r, [&](SColor p) { return colorNear(p, SColor(c.text), 12); });
        EXPECT_GT(solid, 25) << "pixels of the text colour";
    }
}

TEST_F(Map2DOverlayPixelTest, MultiLineLabelsAreCentredLineByLineOnlyWhenAsked) {
    loadPanelFont();
    if (HasFatalFailure()) return;
    // A short first line over a long second one, white on the black frame, no box.
    for (bool centred : {true, false}) {
        SCOPED_TRACE(centred);
        const irr::core::rect<int> r = drawLabel(L"I\nWWWWWW", nullptr, false, centred, 0.0f,
                                                 centred ? "label-lines-centred" : "label-lines-left");
        ASSERT_GT(r.getWidth(), 30);
        // The lit columns of the upper third (the first line only).
        int left = INT_MAX, right = INT_MIN;
        for (int y = r.UpperLeftCorner.Y; y < r.UpperLeftCorner.Y + r.getHeight() / 3; ++y)
            for (int x = r.UpperLeftCorner.X; x < r.LowerRightCorner.X; ++x)
                if (white(at(x, y))) left = std::min(left, x), right = std::max(right, x);
        ASSERT_LE(left, right) << "the first line is drawn";
        EXPECT_LT(right - left, r.getWidth() / 3) << "only the short line";
        const int middle = (r.UpperLeftCorner.X + r.LowerRightCorner.X) / 2;
        if (centred)
            EXPECT_NEAR((left + right) / 2, middle, 3);
        else
            EXPECT_LE(left - r.UpperLeftCorner.X, 4) << "the line starts at the block's left edge";
    }
}

TEST_F(Map2DOverlayPixelTest, TextBackgroundIsAButtonPaneLargerThanTheText) {
    createMap(&source, false, 0.5);
    SColor blue(0xff0f4888);
    renderFrame([&] { map->drawText("LOWI", 160, 60, SColor(0xffffffff), false, {0.5f, 0.5f}, &blue); });
    if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) saveFrame(std::string(folder) + "/text-box.png");
    auto tinted = [](SColor c) { return c.getBlue() > 60 && c.getBlue() > c.getRed() + 30; };
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
    for (int y = 0; y < int(kHeight); ++y)
        for (int x = 0; x < int(kWidth); ++x)
            if (tinted(at(x, y))) left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                                  bottom = std::max(bottom, y);
    ASSERT_LE(left, right) << "a box is drawn";
    irr::gui::IGUIFont* font = device->getGUIEnvironment()->getSkin()->getFont();
    const irr::core::dimension2d<irr::u32> text = font->getDimension(L"LOWI");
    const int grow = int(0.175 * std::min(text.Width, text.Height));
    EXPECT_NEAR(right - left + 1, int(text.Width) + 2 * grow, 2);
    EXPECT_NEAR(bottom - top + 1, int(text.Height) + 2 * grow, 2);
    EXPECT_NEAR((left + right) / 2, 160, 2);
    EXPECT_NEAR((top + bottom) / 2, 60, 2);
    // A pane with rounded corners, not a plain rectangle.
    for (auto [x, y] : {std::pair{left, top}, {right, top}, {left, bottom}, {right, bottom}})
        EXPECT_FALSE(tinted(at(x, y))) << "corner " << x << "," << y;
    EXPECT_TRUE(tinted(at((left + right) / 2, top + 1)));
}

TEST_F(Map2DOverlayPixelTest, CourseLinesSolidAndFlaggedPartsDashed) {
    // Two legs: west to east along 47.1 N, then south along 11.2 E as an auxiliary
    // (flagged) part; a second procedure later in the plan along 46.9 N.
    ProcedureManager* plan = context->procedureManager();
    ASSERT_NE(plan, nullptr);
    plan->getProcedures().push_back(new FixedProcedure({point(10.8, 47.1), point(11.2, 47.1), point(11.2, 46.9, true)}));
    plan->getProcedures().push_back(new FixedProcedure({point(10.8, 46.85), point(11.15, 46.85)}));
    auto magenta = [](SColor c) { return c.getRed() > 200 && c.getGreen() < 120 && c.getBlue() > 200; };
    auto lineAt = [&](auto pred, irr::core::vector2d<int> p) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (pred(at(std::clamp(p.X + dx, 0, int(kWidth) - 1), std::clamp(p.Y + dy, 0, int(kHeight) - 1))))
                    return true;
        return false;
    };
    for (bool succeeding : {true, false}) {
        SCOPED_TRACE(succeeding);
        createMap(nullptr, false, 0.5, {{"succeedingProcedures", succeeding ? "1" : "0"}, {"chartElements", "0"}});
        drawUntilComplete(succeeding ? "course-all" : "course-current");
        const auto a = map->calcScreenCoordinates(10.8, 47.1, false), b = map->calcScreenCoordinates(11.2, 47.1, false),
                   c = map->calcScreenCoordinates(11.2, 46.9, false);
        // The solid leg: course colour all along (ends left out).
        int gaps = 0;
        for (int x = a.X + 4; x <= b.X - 4; ++x) gaps += lineAt(magenta, {x, a.Y}) ? 0 : 1;
        EXPECT_EQ(gaps, 0) << "the current leg is one solid line";
        // The flagged leg: white dashes with gaps between them, no course colour.
        int lit = 0, dark = 0, course = 0;
        for (int y = b.Y + 4; y <= c.Y - 4; ++y) {
            if (lineAt(white, {b.X, y}))
                ++lit;
            else
                ++dark;
            course += magenta(at(b.X, y)) ? 1 : 0;
        }
        const int length = c.Y - b.Y - 7;
        ASSERT_GT(length, 40);
        EXPECT_GT(lit, length / 3) << "dashes";
        EXPECT_GT(dark, length / 6) << "gaps between the dashes";
        EXPECT_EQ(course, 0);
        // The later procedure only with "succeedingProcedures".
        const auto d = map->calcScreenCoordinates(10.95, 46.85, false);
        EXPECT_EQ(lineAt(magenta, d), succeeding);
    }
}

}  // namespace
