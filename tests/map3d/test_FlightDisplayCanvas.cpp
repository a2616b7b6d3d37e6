// The flight display canvas leaves out of its draws what changes no pixel:
// the texels it measures (visible part, flat middle) on small images, and,
// under Xvfb, each kind of draw through the canvas against the same draw by
// the drawer or the pane itself, which must give the same picture.
#include "FlightDisplayFixture.h"

#include "gui/draw/Drawer2D.h"
#include "gui/draw/FlexibleFont.h"
#include "gui/draw/TextPictures.h"
#include "map3d/FlightDisplayTexels.h"
#include "panels/ButtonTexture.h"
#include "support/EngineFixtures.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using irr::core::rect;
using irr::video::SColor;

namespace {

// The texels of an image of w x h, all `fill`, then `paint` run on it.
FlightDisplayTexels measure(irr::video::IVideoDriver* driver, irr::u32 w, irr::u32 h, SColor fill,
                            const std::function<void(irr::video::IImage&)>& paint) {
    irr::video::IImage* image = driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2d<irr::u32>(w, h));
    image->fill(fill);
    if (paint) paint(*image);
    const FlightDisplayTexels texels(*image);
    image->drop();
    return texels;
}

const SColor kClear(0, 0, 0, 0), kGrey(140, 20, 20, 20), kWhiteRing(255, 255, 255, 255);

// A 10 x 10 pane: a ring of `ring` texels of white round a translucent grey middle.
void paneRing(irr::video::IImage& image, int ring) {
    for (irr::u32 y = 0; y < 10; ++y)
        for (irr::u32 x = 0; x < 10; ++x)
            if (int(std::min({x, y, 9 - x, 9 - y})) < ring) image.setPixel(x, y, kWhiteRing);
}

} // namespace

class FlightDisplayTexelsTest : public NullDeviceTest {};

TEST_F(FlightDisplayTexelsTest, TheVisiblePartHoldsEveryTexelWithAlphaAndGrowsByTheMargin) {
    struct Case {
        const char* what;
        std::function<void(irr::video::IImage&)> paint;
        rect<irr::s32> visible;
        float margin;
        rect<float> coordinates;
    } cases[] = {
        {"all transparent", {}, rect<irr::s32>(0, 0, 0, 0), 0.0f, rect<float>(0.0f, 0.0f, 0.0f, 0.0f)},
        {"a block, with a texel of margin",
         [](irr::video::IImage& i) {
             for (irr::u32 y = 5; y < 7; ++y)
                 for (irr::u32 x = 2; x < 5; ++x) i.setPixel(x, y, SColor(255, 255, 255, 255));
         },
         rect<irr::s32>(2, 5, 5, 7), 1.0f, rect<float>(1 / 8.0f, 4 / 8.0f, 6 / 8.0f, 1.0f)},
        {"the faintest alpha counts", [](irr::video::IImage& i) { i.setPixel(7, 0, SColor(1, 0, 0, 0)); },
         rect<irr::s32>(7, 0, 8, 1), 0.0f, rect<float>(7 / 8.0f, 0.0f, 1.0f, 1 / 8.0f)},
        {"a margin past the edges stops at them", [](irr::video::IImage& i) { i.setPixel(3, 3, kWhiteRing); },
         rect<irr::s32>(3, 3, 4, 4), 20.0f, rect<float>(0.0f, 0.0f, 1.0f, 1.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FlightDisplayTexels texels = measure(driver, 8, 8, kClear, c.paint);
        EXPECT_EQ(texels.visible, c.visible);
        if (c.visible.getArea() == 0) continue;
        const rect<float> uv = texels.visibleCoordinates(c.margin);
        EXPECT_FLOAT_EQ(uv.UpperLeftCorner.X, c.coordinates.UpperLeftCorner.X);
        EXPECT_FLOAT_EQ(uv.UpperLeftCorner.Y, c.coordinates.UpperLeftCorner.Y);
        EXPECT_FLOAT_EQ(uv.LowerRightCorner.X, c.coordinates.LowerRightCorner.X);
        EXPECT_FLOAT_EQ(uv.LowerRightCorner.Y, c.coordinates.LowerRightCorner.Y);
    }
    // Without an image nothing is known: the whole texture is drawn, and no middle is flat.
    const FlightDisplayTexels unknown;
    EXPECT_EQ(unknown.visibleCoordinates(2.0f), rect<float>(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_GE(unknown.flatFrom(), 0.5f);
}

// A thin shape spread over its texture, as the bank scale's arc is: a bar
// across the top and a post at each side, with nothing between the posts.
TEST_F(FlightDisplayTexelsTest, ThePiecesHoldEveryTexelNearAVisibleOneOnceAndLeaveTheEmptyMiddleOut) {
    const irr::s32 w = 64, h = 32;
    auto shape = [](irr::video::IImage& i) {
        for (irr::u32 x = 20; x < 44; ++x) i.setPixel(x, 2, kWhiteRing), i.setPixel(x, 3, kWhiteRing);
        for (irr::u32 y = 10; y < 31; ++y) i.setPixel(4, y, kGrey), i.setPixel(59, y, SColor(1, 0, 0, 0));
    };
    const FlightDisplayTexels texels = measure(driver, irr::u32(w), irr::u32(h), kClear, shape);
    for (const irr::s32 margin : {0, 3, 40}) {
        SCOPED_TRACE("margin " + std::to_string(margin));
        const std::vector<rect<irr::s32>>& pieces = texels.visiblePieces(margin);
        std::vector<int> cover(size_t(w * h), 0);
        long area = 0;
        for (const rect<irr::s32>& p : pieces) {
            ASSERT_GT(p.getArea(), 0);
            ASSERT_TRUE(p.UpperLeftCorner.X >= 0 && p.UpperLeftCorner.Y >= 0 && p.LowerRightCorner.X <= w &&
                        p.LowerRightCorner.Y <= h);
            area += p.getArea();
            for (irr::s32 y = p.UpperLeftCorner.Y; y < p.LowerRightCorner.Y; ++y)
                for (irr::s32 x = p.UpperLeftCorner.X; x < p.LowerRightCorner.X; ++x) ++cover[size_t(y * w + x)];
        }
        // No texel twice (a translucent texel drawn twice would darken), and
        // every texel a filter reaching `margin` texels reads from a visible one.
        EXPECT_LE(*std::max_element(cover.begin(), cover.end()), 1);
        auto visibleAt = [](irr::s32 x, irr::s32 y) {
            return ((y == 2 || y == 3) && x >= 20 && x < 44) || ((x == 4 || x == 59) && y >= 10 && y < 31);
        };
        auto nearVisible = [&](irr::s32 x, irr::s32 y) {
            for (irr::s32 vy = std::max(0, y - margin); vy <= std::min(h - 1, y + margin); ++vy)
                for (irr::s32 vx = std::max(0, x - margin); vx <= std::min(w - 1, x + margin); ++vx)
                    if (visibleAt(vx, vy)) return true;
            return false;
        };
        int missed = 0;
        for (irr::s32 y = 0; y < h; ++y)
            for (irr::s32 x = 0; x < w; ++x)
                if (nearVisible(x, y) && cover[size_t(y * w + x)] == 0) ++missed;
        EXPECT_EQ(missed, 0);
        const rect<float> uv = texels.visibleCoordinates(float(margin));
        const float whole = uv.getArea() * float(w * h);
        if (margin == 0) {
            // The posts' bands hold two pieces each, and the pieces far less than the whole.
            EXPECT_LT(float(area), 0.4f * whole);
            EXPECT_EQ(std::count_if(pieces.begin(), pieces.end(),
                                    [](const rect<irr::s32>& p) { return p.UpperLeftCorner.Y == 16; }),
                      2);
        }
        if (margin == 40) EXPECT_EQ(area, long(w * h)) << "a margin past the whole image holds all of it";
    }
    EXPECT_TRUE(measure(driver, 16, 16, kClear, {}).visiblePieces(2).empty()) << "nothing visible, no piece";
    EXPECT_TRUE(FlightDisplayTexels().visiblePieces(2).empty()) << "an image not known has no pieces";
}

TEST_F(FlightDisplayTexelsTest, TheFlatMiddleAndTheStraightSidesStartPastTheLastTexelOfAnotherColour) {
    struct Case {
        const char* what;
        std::function<void(irr::video::IImage&)> paint;
        int inset;  // -1: no flat middle
        int edge, corner;  // the rim along the sides, and the corners they leave
        bool straight;     // sides of one colour all along their stretch
    } cases[] = {
        {"a two-texel ring", [](irr::video::IImage& i) { paneRing(i, 2); }, 2, 2, 2, true},
        {"a stray texel inside the ring pushes the middle in, and bends its side",
         [](irr::video::IImage& i) {
             paneRing(i, 2);
             i.setPixel(2, 6, SColor(141, 20, 20, 20));
         },
         3, 3, 3, false},
        {"rounded corners reach further in than the rim along the sides",
         [](irr::video::IImage& i) {
             paneRing(i, 1);
             for (irr::u32 y = 0; y < 10; ++y)
                 for (irr::u32 x = 0; x < 10; ++x)
                     if (std::min(x, 9 - x) < 3 && std::min(y, 9 - y) < 3) i.setPixel(x, y, kWhiteRing);
         },
         3, 1, 3, true},
        {"a mark across the middle of a side keeps that side as thick",
         [](irr::video::IImage& i) {
             paneRing(i, 1);
             for (irr::u32 y = 0; y < 3; ++y) i.setPixel(5, y, kWhiteRing);
         },
         3, 3, 3, false},
        {"one colour throughout", {}, 0, 0, 0, true},
        {"a colour of its own for every texel",
         [](irr::video::IImage& i) {
             for (irr::u32 y = 0; y < 10; ++y)
                 for (irr::u32 x = 0; x < 10; ++x) i.setPixel(x, y, SColor(255, x * 20, y * 20, 0));
         },
         -1, -1, -1, false},
        {"only the middle four texels alike is no flat middle",
         [](irr::video::IImage& i) { paneRing(i, 4); }, -1, -1, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FlightDisplayTexels texels = measure(driver, 10, 10, kGrey, c.paint);
        EXPECT_EQ(texels.flatInset, c.inset);
        EXPECT_EQ(texels.edgeInset, c.edge);
        EXPECT_EQ(texels.cornerInset, c.corner);
        EXPECT_EQ(texels.straightSides, c.straight);
        if (c.inset < 0) {
            EXPECT_GE(texels.flatFrom(), 0.5f);
            EXPECT_GE(texels.cornerFlatFrom(), 0.5f);
            continue;
        }
        EXPECT_EQ(texels.flat, kGrey);
        // Bilinear samples from here on read only texels of the flat middle.
        EXPECT_FLOAT_EQ(texels.flatFrom(), (c.inset + 1) / 10.0f);
        // The rim's colours from each side in: white wherever a side is straight.
        for (const std::vector<SColor>& rim : texels.rim)
            EXPECT_EQ(rim, c.straight ? std::vector<SColor>(size_t(c.edge), kWhiteRing) : std::vector<SColor>());
        EXPECT_FLOAT_EQ(texels.cornerFlatFrom(), (c.corner + 1) / 10.0f);
    }
}

TEST_F(FlightDisplayTexelsTest, TheTapePaneHasAThinRimAlongItsSidesAndRoundCorners) {
    irr::video::IImage* image = driver->createImageFromFile((std::string(QUARVEN_SOURCE_DIR) + "/media/pfdRect.png").c_str());
    ASSERT_NE(image, nullptr);
    const FlightDisplayTexels texels(*image);
    image->drop();
    // Two white rows along the sides, and the corners' curve within seven texels.
    EXPECT_EQ(texels.flatInset, 4);
    EXPECT_EQ(texels.edgeInset, 2);
    EXPECT_EQ(texels.cornerInset, 7);
    EXPECT_TRUE(texels.straightSides);
    for (const std::vector<SColor>& rim : texels.rim) EXPECT_EQ(rim, std::vector<SColor>(2, SColor(0xffffffff)));
}

// The canvas's draws against the drawer's and the panes' own, on the
// panel's textures, each over a sky-blue frame.
class FlightDisplayCanvasPixelTest : public FlightDisplayTestOn<GLDeviceTest> {
protected:
    FlightDisplayCanvasPixelTest() { frameWidth = 480, frameHeight = 320; }

    std::vector<SColor> frame(const std::function<void()>& draw) {
        renderFrame(draw, kSky);
        return pixels;
    }
    // Two frames of one scene compared: the pixels the scene changed, those
    // whose colours differ by more than `slack` levels, and the largest difference.
    struct Difference {
        int changed = 0, differ = 0, worst = 0;
    };
    Difference compare(const std::vector<SColor>& direct, const std::vector<SColor>& drawn, int slack) const {
        Difference r;
        for (size_t i = 0; i < direct.size() && i < drawn.size(); ++i) {
            if (direct[i] != kSky) ++r.changed;
            const int d = std::max({std::abs(int(direct[i].getRed()) - int(drawn[i].getRed())),
                                    std::abs(int(direct[i].getGreen()) - int(drawn[i].getGreen())),
                                    std::abs(int(direct[i].getBlue()) - int(drawn[i].getBlue()))});
            if (d > slack) ++r.differ;
            r.worst = std::max(r.worst, d);
        }
        return r;
    }
    const SColor kSky{255, 40, 90, 160};
};

TEST_F(FlightDisplayCanvasPixelTest, EachDrawShowsWhatTheDrawerOrThePaneShows) {
    std::unique_ptr<Map3D> panel = overlayPanel("", rect<int>(0, 0, int(frameWidth), int(frameHeight)));
    Drawer2D* drawer = context->panelEnvironment().getDrawer();
    ASSERT_NE(drawer, nullptr);
    ASSERT_NE(panel->pfdRectTexture, nullptr);
    ASSERT_NE(panel->bankBackgroundTexture, nullptr);
    FlightDisplayCanvas canvas(&context->panelEnvironment());
    // The same filtering either way: what is compared is where the texels go.
    drawer->setAnisotropy(0);
    const rect<int> clip(60, 0, 480, 300);
    // Two pixels of a pane's left border, none of its middle.
    const rect<int> borderOnly(40, 0, 42, 320);
    const SColor tint(0xff4a4a60), translucent(0x80ff8040);
    // A pane whose border texels all differ, over a flat translucent middle
    // that starts 9 texels in: any border piece stretched unlike the pane's
    // own draw shows. Its corners end before the middle and past it.
    TempDir dir;
    const std::string shadedPath = dir.path("shaded.png");
    {
        irr::video::IImage* image = driver->createImage(irr::video::ECF_A8R8G8B8, {40, 40});
        image->fill(SColor(200, 30, 30, 40));
        for (irr::u32 y = 0; y < 40; ++y)
            for (irr::u32 x = 0; x < 40; ++x)
                if (std::min({x, y, 39 - x, 39 - y}) < 8) image->setPixel(x, y, SColor(255, 6 * x, 250 - 6 * y, 120));
        ASSERT_TRUE(driver->writeImageToFile(image, shadedPath.c_str()));
        image->drop();
    }
    ButtonTexture longCorners(driver, drawer, shadedPath, 0.3f, 0.05f), shortCorners(driver, drawer, shadedPath, 0.1f, 0.05f);
    // A pane with straight sides: a rim of four colours, the same all along
    // each side, round a flat translucent middle, and corners cut off
    // (transparent) further in: drawn magnified, its sides go as ramps.
    const std::string rimmedPath = dir.path("rimmed.png");
    {
        irr::video::IImage* image = driver->createImage(irr::video::ECF_A8R8G8B8, {40, 40});
        image->fill(SColor(150, 20, 30, 40));
        const SColor rim[4] = {SColor(255, 250, 250, 250), SColor(230, 200, 60, 90), SColor(255, 40, 220, 60),
                               SColor(180, 90, 90, 250)};
        for (irr::u32 y = 0; y < 40; ++y)
            for (irr::u32 x = 0; x < 40; ++x) {
                const irr::u32 in = std::min({x, y, 39 - x, 39 - y});
                if (in < 4) image->setPixel(x, y, rim[in]);
                if (std::min(x, 39 - x) + std::min(y, 39 - y) < 6) image->setPixel(x, y, SColor(0, 0, 0, 0));
            }
        ASSERT_TRUE(driver->writeImageToFile(image, rimmedPath.c_str()));
        image->drop();
    }
    ButtonTexture rimmed(driver, drawer, rimmedPath, 0.3f, 0.05f);
    const rect<int> throughRamps(43, 0, 480, 300), throughRightRamps(0, 0, 460, 320);

    struct Case {
        const char* what;
        std::function<void()> direct, throughCanvas;
    } cases[] = {
        {"a large tape pane, cut at the left",
         [&] { panel->pfdRectTexture->drawButton(rect<int>(40, 20, 200, 300), &clip, &tint, false); },
         [&] { canvas.drawBox(panel->pfdRectTexture, rect<int>(40, 20, 200, 300), &clip, tint); }},
        {"a value box in a translucent tint",
         [&] { panel->pfdLabelTexture->drawButton(rect<int>(250, 100, 420, 160), nullptr, &translucent, false); },
         [&] { canvas.drawBox(panel->pfdLabelTexture, rect<int>(250, 100, 420, 160), nullptr, translucent); }},
        {"a pane of an odd size, its middle's edges within pixels, cut at the clip",
         [&] { panel->pfdRectTexture->drawButton(rect<int>(33, 17, 181, 263), &clip, &translucent, false); },
         [&] { canvas.drawBox(panel->pfdRectTexture, rect<int>(33, 17, 181, 263), &clip, translucent); }},
        {"a box shorter than its image, as the altimeter setting's, in a translucent tint",
         [&] { panel->pfdRectTexture->drawButton(rect<int>(250, 200, 400, 228), nullptr, &translucent, false); },
         [&] { canvas.drawBox(panel->pfdRectTexture, rect<int>(250, 200, 400, 228), nullptr, translucent); }},
        {"a pane too small for its texels",
         [&] { panel->pfdRectTexture->drawButton(rect<int>(300, 200, 318, 214), nullptr, &tint, false); },
         [&] { canvas.drawBox(panel->pfdRectTexture, rect<int>(300, 200, 318, 214), nullptr, tint); }},
        {"the bank scale turned about its bottom middle",
         [&] {
             drawer->draw(panel->bankBackgroundTexture, irr::core::vector2d<irr::s32>(240, 250),
                          irr::core::dimension2d<irr::s32>(400, 200), 25.0f, irr::core::vector2d<float>(0.5f, 1.0f));
         },
         [&] {
             canvas.draw(panel->bankBackgroundTexture, {240, 250}, {400, 200}, 25.0f, {0.5f, 1.0f});
         }},
        {"the bank mark, a thin stripe of its texture",
         [&] {
             drawer->draw(panel->bankArrowTexture, irr::core::vector2d<irr::s32>(240, 300),
                          irr::core::dimension2d<irr::s32>(30, 240), 0.0f, irr::core::vector2d<float>(0.5f, 1.0f));
         },
         [&] { canvas.draw(panel->bankArrowTexture, {240, 300}, {30, 240}, 0.0f, {0.5f, 1.0f}); }},
        {"a mirrored pointer",
         [&] {
             drawer->setMirroring(true, false);
             drawer->draw(panel->pointerTexture, irr::core::vector2d<irr::s32>(100, 100),
                          irr::core::dimension2d<irr::s32>(60, 60), 0.0f, irr::core::vector2d<float>(0.0f, 0.5f));
             drawer->setMirroring(true, false);
         },
         [&] {
             canvas.setMirroring(true, false);
             canvas.draw(panel->pointerTexture, {100, 100}, {60, 60}, 0.0f, {0.0f, 0.5f});
             canvas.setMirroring(true, false);
         }},
        {"a thick slanted line",
         [&] {
             drawer->drawLine(panel->roundLineTexture, irr::core::vector2d<irr::s32>(30, 280),
                              irr::core::vector2d<irr::s32>(420, 40), 40, 0.5f);
         },
         [&] { canvas.drawLine(panel->roundLineTexture, {30, 280}, {420, 40}, 40, 0.5f); }},
        {"the indexer stretched and cut at the clip",
         [&] { drawer->draw(panel->aoaTextures[3], rect<int>(20, 40, 140, 280), &clip); },
         [&] { canvas.drawStretched(panel->aoaTextures[3], rect<int>(20, 40, 140, 280), &clip); }},
        {"a value box shrunk in height at the tape's end, cut at the clip",
         [&] { panel->pfdLabelTexture->drawButton(rect<int>(20, 290, 220, 312), &clip, &tint, false); },
         [&] { canvas.drawBox(panel->pfdLabelTexture, rect<int>(20, 290, 220, 312), &clip, tint); }},
        {"a shaded pane, its corners reaching past where the middle starts",
         [&] { longCorners.drawButton(rect<int>(40, 20, 200, 300), &clip, &tint, false); },
         [&] { canvas.drawBox(&longCorners, rect<int>(40, 20, 200, 300), &clip, tint); }},
        {"a shaded pane, its corners ending before the middle starts",
         [&] { shortCorners.drawButton(rect<int>(40, 20, 200, 300), nullptr, &tint, false); },
         [&] { canvas.drawBox(&shortCorners, rect<int>(40, 20, 200, 300), nullptr, tint); }},
        {"a pane with straight sides, cut through its left side's ramps",
         [&] { rimmed.drawButton(rect<int>(40, 20, 240, 280), &throughRamps, &tint, false); },
         [&] { canvas.drawBox(&rimmed, rect<int>(40, 20, 240, 280), &throughRamps, tint); }},
        {"a pane with straight sides in a translucent tint, of an odd size",
         [&] { rimmed.drawButton(rect<int>(251, 37, 447, 290), nullptr, &translucent, false); },
         [&] { canvas.drawBox(&rimmed, rect<int>(251, 37, 447, 290), nullptr, translucent); }},
        {"a wide pane with straight sides, as the track bar, cut through its right side's ramps",
         [&] { rimmed.drawButton(rect<int>(21, 200, 463, 262), &throughRightRamps, &translucent, false); },
         [&] { canvas.drawBox(&rimmed, rect<int>(21, 200, 463, 262), &throughRightRamps, translucent); }},
        // Nothing of a translucent middle drawn past a clip that keeps the border alone.
        {"a translucent pane cut at the clip within its border",
         [&] { panel->pfdRectTexture->drawButton(rect<int>(40, 20, 200, 300), &borderOnly, &translucent, false); },
         [&] { canvas.drawBox(panel->pfdRectTexture, rect<int>(40, 20, 200, 300), &borderOnly, translucent); }},
    };
    // The panes' pictures, kept by the skin: the direct draws go without them.
    ButtonTexture* const keptPanes[] = {panel->pfdRectTexture, panel->pfdLabelTexture, panel->pfdLabel2Texture};
    for (ButtonTexture* box : keptPanes) ASSERT_NE(box, nullptr);
    const int builds = panel->pfdLabelTexture->getPictureBuilds(), rectBuilds = panel->pfdRectTexture->getPictureBuilds();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drawer->setColor(SColor(0xffffffff));
        for (ButtonTexture* box : keptPanes) box->setPicturesKept(false);
        const std::vector<SColor> direct = frame(c.direct);
        for (ButtonTexture* box : keptPanes) box->setPicturesKept(true);
        const std::vector<SColor> drawn = frame([&] {
            canvas.beginOverlay();
            canvas.setColor(SColor(0xffffffff));
            c.throughCanvas();
            canvas.endOverlay();
        });
        ASSERT_EQ(direct.size(), drawn.size());
        const auto [changed, differ, worst] = compare(direct, drawn, 1);
        EXPECT_GT(changed, 100) << "the draw shows on the frame";
        // Rounding alone: the last bit of a colour, and a little more here and there.
        EXPECT_LE(worst, 4);
        EXPECT_LE(differ, changed / 100 + 4);
        if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES"))
            if (differ > 0) saveFrame(std::string(folder) + "/canvas-" + std::to_string(&c - cases) + ".png");
    }
    // The value box shrunk in height and the panes smaller than their image came from pictures.
    EXPECT_GT(panel->pfdLabelTexture->getPictureBuilds(), builds);
    EXPECT_GT(panel->pfdRectTexture->getPictureBuilds(), rectBuilds);
}

// Panes, stretched quads, quads and lines within transparent texels, and
// text pictures go with one sample per pixel, which a frame without
// multisampling cannot tell; what must hold is that the draws after them
// (the engine's own, a texture without known texels) find the drawer's
// multisampling as it was.
TEST_F(FlightDisplayCanvasPixelTest, PanesAndStretchedQuadsLeaveTheDrawersMultisamplingAsTheyFoundIt) {
    std::unique_ptr<Map3D> panel = overlayPanel("", rect<int>(0, 0, int(frameWidth), int(frameHeight)));
    Drawer2D* drawer = context->panelEnvironment().getDrawer();
    ASSERT_NE(drawer, nullptr);
    FlightDisplayCanvas canvas(&context->panelEnvironment());
    const rect<int> clip(60, 0, 480, 300);
    const SColor grey(0xff808080);
    const rect<int> tape(40, 20, 200, 300), small(300, 200, 318, 214), indexer(20, 40, 140, 280),
        shrunk(20, 290, 220, 312);
    struct Case {
        const char* what;
        std::function<void()> draw;
    } cases[] = {
        {"a large pane with a flat middle", [&] { canvas.drawBox(panel->pfdRectTexture, tape, &clip, grey); }},
        {"a pane too small for its texels", [&] { canvas.drawBox(panel->pfdRectTexture, small, nullptr, grey); }},
        {"a stretched quad", [&] { canvas.drawStretched(panel->aoaTextures[3], indexer, nullptr); }},
        {"a stretched quad cut at the clip", [&] { canvas.drawStretched(panel->aoaTextures[3], indexer, &clip); }},
        {"a value box shrunk in height", [&] { canvas.drawBox(panel->pfdLabelTexture, shrunk, &clip, grey); }},
        {"a turned quad", [&] { canvas.draw(panel->bankBackgroundTexture, {240, 250}, {400, 200}, 25.0f, {0.5f, 1.0f}); }},
        {"a slanted line", [&] { canvas.drawLine(panel->roundLineTexture, {30, 280}, {420, 40}, 40, 0.5f); }},
        {"a text", [&] { canvas.drawFontText(L"1234", indexer, grey, true, true, &clip); }},
    };
    for (const Case& c : cases)
        for (bool before : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (before ? ", multisampled" : ", single-sampled"));
            drawer->setMultisampling(before);
            renderFrame([&] {
                canvas.beginOverlay();
                c.draw();
                EXPECT_EQ(drawer->isMultisampling(), before);
                canvas.endOverlay();
            }, kSky);
        }
    drawer->setMultisampling(true);
}

// Texts through the canvas against the font's own draw square to the screen,
// with quads drawn before and after each: the canvas draws them as pictures
// made on the CPU, which must show the font's pixels in the same order with
// the quads, even when a frame holds more texts than one picture texture.
// Every other pair of texts goes as skin texts: the skin's font is the
// panels' flexible font, and its texts too stand square to the screen.
TEST_F(FlightDisplayCanvasPixelTest, TextsShowAsTheFontDrawsThemAndKeepTheirOrderWithTheQuads) {
    std::unique_ptr<Map3D> panel = overlayPanel("", rect<int>(0, 0, int(frameWidth), int(frameHeight)));
    Drawer2D* drawer = context->panelEnvironment().getDrawer();
    FlexibleFont* font = context->panelEnvironment().panelFont();
    ASSERT_NE(drawer, nullptr);
    ASSERT_NE(font, nullptr);
    ASSERT_NE(panel->pointerTexture, nullptr);
    irr::gui::IGUISkin* skin = device->getGUIEnvironment()->getSkin();
    ASSERT_TRUE(skin && skin->getFont() == font) << "the cockpit's skin draws in the panels' font";
    FlightDisplayCanvas canvas(&context->panelEnvironment());
    drawer->setAnisotropy(0);
    const irr::core::vector2d<float> scale = font->getDefaultScale();
    const SColor black(0xff000000), white(0xffffffff), translucent(0x80ff8040);

    struct Text {
        std::wstring text;
        rect<int> box;
        float scale;
        bool clipped;
    };
    // Each text, then a pointer over its right half.
    auto draw = [&](const std::vector<Text>& texts, bool throughCanvas) {
        const rect<int> clip(0, 0, 470, 250);
        for (const Text& t : texts) {
            font->setDefaultScale(scale * t.scale);
            const SColor color = &t - texts.data() & 1 ? black : white;
            const irr::core::vector2d<int> at(t.box.getCenter().X, t.box.UpperLeftCorner.Y);
            const irr::core::dimension2d<int> size(t.box.getWidth() / 2, t.box.getHeight());
            const bool skinText = (&t - texts.data()) % 4 >= 2;
            if (throughCanvas) {
                if (skinText)
                    canvas.drawSkinText(t.text, t.box, color, true, true, t.clipped ? &clip : nullptr);
                else
                    canvas.drawFontText(t.text, t.box, color, true, true, t.clipped ? &clip : nullptr);
                canvas.setColor(translucent);
                canvas.draw(panel->pointerTexture, at, size, 0.0f, {0.0f, 0.0f});
                canvas.setColor(white);
            } else {
                font->drawFlat(t.text.c_str(), t.box, color, true, true, t.clipped ? &clip : nullptr);
                drawer->setColor(translucent);
                drawer->draw(panel->pointerTexture, at, size, 0.0f, irr::core::vector2d<float>(0.0f, 0.0f));
                drawer->setColor(white);
            }
        }
        font->setDefaultScale(scale);
    };
    std::vector<Text> many;
    for (int i = 0; i < 80; ++i)
        many.push_back({std::to_wstring(10000 + 137 * i), rect<int>(i % 6 * 80, i / 6 * 22, i % 6 * 80 + 80, i / 6 * 22 + 60),
                        3.0f, i % 4 == 0});
    {
        font->setDefaultScale(scale * 3.0f);
        long long area = 0;
        for (const Text& t : many) {
            const irr::core::dimension2d<irr::u32> size = font->getDimension(t.text.c_str());
            area += (long long)size.Width * size.Height;
        }
        font->setDefaultScale(scale);
        ASSERT_GT(area, (long long)TextPictures::kWidth * TextPictures::kHeight) << "the texts fill the pictures";
    }
    struct Case {
        const char* what;
        std::vector<Text> texts;
    } cases[] = {
        {"a title at a small scale", {{L"Alt. ft", rect<int>(30, 40, 200, 70), 0.4f, false}}},
        {"a value at a large scale cut at the clip", {{L"12345", rect<int>(300, 200, 480, 300), 1.6f, true}}},
        {"tape numbers, the last two in the skin's font",
         {{L"110", rect<int>(20, 100, 120, 130), 1.0f, false},
          {L"100", rect<int>(20, 140, 120, 170), 1.0f, false},
          {L"90", rect<int>(20, 180, 120, 210), 1.0f, false},
          {L"80", rect<int>(400, 230, 480, 260), 1.0f, true}}},
        {"more texts than one picture texture holds", many},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<SColor> direct = frame([&] { draw(c.texts, false); });
        const std::vector<SColor> drawn = frame([&] {
            canvas.beginOverlay();
            draw(c.texts, true);
            canvas.endOverlay();
        });
        ASSERT_EQ(direct.size(), drawn.size());
        const auto [changed, differ, worst] = compare(direct, drawn, 2);
        EXPECT_GT(changed, 100) << "the texts show on the frame";
        // The shader's formula on the CPU: a few levels on the glyphs' soft edges.
        EXPECT_LE(worst, 10);
        EXPECT_LE(differ, changed / 100 + 4);
        if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES"))
            if (differ > 0) saveFrame(std::string(folder) + "/canvas-text-" + std::to_string(&c - cases) + ".png");
    }
}
