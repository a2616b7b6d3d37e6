// Pictures packed into one texture: each keeps its own pixels at its cell,
// cells start aligned and lie a transparent gutter apart (so mipmaps and
// filtering at the edges read only the picture), the atlas is a power of two,
// a file that does not load leaves its cell absent, and the opaque bounds are
// those of the picture's non-transparent pixels.
#include "gui/draw/TextureAtlas.h"

#include "support/EngineFixtures.h"
#include "support/TempDir.h"

#include <IImage.h>
#include <ITexture.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>

using namespace irr;

namespace {

class TextureAtlasTest : public NullDeviceTest {
protected:
    // A PNG of w x h pixels coloured by texel(x, y); its full path.
    std::string picture(const std::string& name, u32 w, u32 h, const std::function<video::SColor(u32, u32)>& texel) {
        video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(w, h));
        for (u32 y = 0; y < h; ++y)
            for (u32 x = 0; x < w; ++x) image->setPixel(x, y, texel(x, y));
        const std::string path = dir.path(name);
        EXPECT_TRUE(driver->writeImageToFile(image, path.c_str())) << path;
        image->drop();
        return path;
    }
    // Opaque where x, y lie in the box, in a colour of the picture's own.
    static std::function<video::SColor(u32, u32)> boxed(u32 x0, u32 y0, u32 x1, u32 y1, u32 seed) {
        return [=](u32 x, u32 y) {
            if (x < x0 || x >= x1 || y < y0 || y >= y1) return video::SColor(0, 0, 0, 0);
            return video::SColor(255, (x * 7 + seed) & 255, (y * 13 + seed) & 255, seed & 255);
        };
    }
    TempDir dir;
};

} // namespace

TEST_F(TextureAtlasTest, EachPictureKeepsItsPixelsInAnAlignedCellApartFromTheOthers) {
    struct Picture {
        u32 w, h;
        u32 x0, y0, x1, y1; // the opaque box
    };
    const Picture pictures[] = {
        {96, 96, 8, 10, 50, 52},  {32, 128, 0, 0, 32, 128}, {96, 96, 40, 20, 90, 60}, {17, 5, 3, 1, 4, 2}, // odd sizes
        {1100, 8, 0, 0, 1100, 8}, // wider than a row
        {96, 96, 8, 10, 50, 52},
    };
    std::vector<std::string> files;
    for (std::size_t i = 0; i < std::size(pictures); ++i) {
        const Picture& p = pictures[i];
        files.push_back(
            picture("p" + std::to_string(i) + ".png", p.w, p.h, boxed(p.x0, p.y0, p.x1, p.y1, u32(i * 40 + 1))));
    }
    files.insert(files.begin() + 2, dir.path("missing.png"));
    { std::ofstream(dir.path("empty.png")); }
    files.push_back(dir.path("empty.png"));

    std::vector<TextureAtlas::Cell> cells;
    video::IImage* packed = TextureAtlas::pack(driver, files, cells);
    ASSERT_NE(packed, nullptr);
    ASSERT_EQ(cells.size(), files.size());
    const core::dimension2d<u32> size = packed->getDimension();
    EXPECT_EQ(size.Width & (size.Width - 1), 0u) << size.Width;
    EXPECT_EQ(size.Height & (size.Height - 1), 0u) << size.Height;
    EXPECT_FALSE(cells[2].present);
    EXPECT_FALSE(cells.back().present);

    // Cells as pixel rectangles, each grown by the gutter: they never meet.
    std::vector<core::rect<s32>> grown;
    std::size_t source = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i == 2 || i + 1 == cells.size()) continue;
        const Picture& p = pictures[source];
        const auto fill = boxed(p.x0, p.y0, p.x1, p.y1, u32(source * 40 + 1));
        ++source;
        const TextureAtlas::Cell& c = cells[i];
        ASSERT_TRUE(c.present) << files[i];
        EXPECT_EQ(c.size, core::dimension2d<u32>(p.w, p.h));
        const s32 x = s32(c.uv.UpperLeftCorner.X * f32(size.Width) + 0.5f);
        const s32 y = s32(c.uv.UpperLeftCorner.Y * f32(size.Height) + 0.5f);
        EXPECT_EQ(x % s32(TextureAtlas::kAlign), 0) << files[i];
        EXPECT_EQ(y % s32(TextureAtlas::kAlign), 0) << files[i];
        EXPECT_NEAR(c.uv.getWidth() * f32(size.Width), f32(p.w), 1e-3f);
        EXPECT_NEAR(c.uv.getHeight() * f32(size.Height), f32(p.h), 1e-3f);
        EXPECT_FLOAT_EQ(c.opaque.UpperLeftCorner.X, f32(p.x0) / f32(p.w));
        EXPECT_FLOAT_EQ(c.opaque.UpperLeftCorner.Y, f32(p.y0) / f32(p.h));
        EXPECT_FLOAT_EQ(c.opaque.LowerRightCorner.X, f32(p.x1) / f32(p.w));
        EXPECT_FLOAT_EQ(c.opaque.LowerRightCorner.Y, f32(p.y1) / f32(p.h));
        int wrong = 0;
        for (u32 py = 0; py < p.h; ++py)
            for (u32 px = 0; px < p.w; ++px)
                if (packed->getPixel(u32(x) + px, u32(y) + py) != fill(px, py)) ++wrong;
        EXPECT_EQ(wrong, 0) << files[i];
        const core::rect<s32> cell(x, y, x + s32(p.w), y + s32(p.h));
        for (const core::rect<s32>& other : grown) EXPECT_FALSE(cell.isRectCollided(other)) << files[i];
        grown.push_back(core::rect<s32>(x - s32(TextureAtlas::kGutter), y - s32(TextureAtlas::kGutter),
                                        x + s32(p.w + TextureAtlas::kGutter), y + s32(p.h + TextureAtlas::kGutter)));
        // The gutter right of and below the cell, inside the atlas, is transparent.
        for (s32 g = 0; g < s32(TextureAtlas::kGutter); ++g) {
            if (cell.LowerRightCorner.X + g < s32(size.Width))
                EXPECT_EQ(packed->getPixel(u32(cell.LowerRightCorner.X + g), u32(y)).getAlpha(), 0u);
            if (cell.LowerRightCorner.Y + g < s32(size.Height))
                EXPECT_EQ(packed->getPixel(u32(x), u32(cell.LowerRightCorner.Y + g)).getAlpha(), 0u);
        }
    }
    packed->drop();
}

TEST_F(TextureAtlasTest, TheAtlasTextureFindsItsCellsAndIsSharedByName) {
    const std::vector<std::string> files = {picture("a.png", 8, 8, boxed(0, 0, 8, 8, 1)), dir.path("gone.png"),
                                            picture("b.png", 4, 16, boxed(1, 1, 3, 15, 2))};
    auto atlas = std::make_unique<TextureAtlas>(driver, files, "test atlas");
    ASSERT_NE(atlas->texture(), nullptr);
    EXPECT_EQ(driver->findTexture("test atlas"), atlas->texture());
    EXPECT_EQ(atlas->cellAt(atlas->cell(0).uv), 0);
    EXPECT_EQ(atlas->cellAt(atlas->cell(2).uv), 2);
    EXPECT_EQ(atlas->cellAt(core::rect<f32>(0, 0, 1, 1)), -1);
    // A part of a cell (a quad trimmed to the opaque texels) names its cell;
    // a part reaching past the cell into the gutter names none.
    const core::rect<f32> b = atlas->cell(2).uv;
    const f32 du = b.getWidth() / 4.0f, dv = b.getHeight() / 16.0f;
    EXPECT_EQ(atlas->cellAt(core::rect<f32>(b.UpperLeftCorner.X + du, b.UpperLeftCorner.Y + dv,
                                            b.LowerRightCorner.X - du, b.LowerRightCorner.Y)),
              2);
    EXPECT_EQ(atlas->cellAt(core::rect<f32>(b.UpperLeftCorner.X, b.UpperLeftCorner.Y, b.LowerRightCorner.X + du,
                                            b.LowerRightCorner.Y)),
              -1);
    EXPECT_FALSE(atlas->cell(1).present);
    EXPECT_EQ(atlas->cellAt(atlas->cell(1).uv), -1) << "an absent cell is never found";
    // Made again (a renderer made anew): the same texture, not a second one.
    const u32 textures = driver->getTextureCount();
    TextureAtlas again(driver, files, "test atlas");
    EXPECT_EQ(again.texture(), atlas->texture());
    EXPECT_EQ(driver->getTextureCount(), textures);
    // The driver's cache keeps it: an atlas may go after its device.
    atlas.reset();
    EXPECT_NE(driver->findTexture("test atlas"), nullptr);

    // Nothing loads: no texture, every cell absent.
    TextureAtlas none(driver, {dir.path("gone.png")}, "empty atlas");
    EXPECT_EQ(none.texture(), nullptr);
    EXPECT_FALSE(none.cell(0).present);
    TextureAtlas noDriver(nullptr, files, "no driver");
    EXPECT_EQ(noDriver.texture(), nullptr);
    EXPECT_EQ(noDriver.size(), files.size());
}

// Pictures packed at a smaller size: each new pixel is the mean of the area
// it covers, the colours weighted by alpha so that transparent black around
// a shape darkens no edge; a size larger than the picture (or none) keeps the
// picture's own; the opaque bounds are those of the shrunk pixels.
TEST_F(TextureAtlasTest, PicturesShrunkToAGivenSizeAverageTheAreaEachPixelCovers) {
    const video::SColor red(255, 200, 0, 0), clear(0, 0, 0, 0);
    const std::vector<std::string> files = {
        // Left half red, right half transparent.
        picture("half.png", 4, 2, [&](u32 x, u32) { return x < 2 ? red : clear; }),
        // Red, transparent, red, green: thirds of a pixel fall to each side of the middle.
        picture("thirds.png", 3, 1,
                [&](u32 x, u32) { return x == 1 ? clear : x == 0 ? red : video::SColor(255, 0, 90, 0); }),
        picture("kept.png", 2, 2, [&](u32, u32) { return red; }),
        picture("own.png", 8, 8, boxed(2, 2, 6, 6, 7)),
    };
    const std::vector<core::dimension2d<u32>> sizes = {{1, 1}, {2, 1}, {4, 4}};
    std::vector<TextureAtlas::Cell> cells;
    video::IImage* packed = TextureAtlas::pack(driver, files, cells, sizes);
    ASSERT_NE(packed, nullptr);
    auto at = [&](std::size_t cell, u32 x, u32 y) {
        const TextureAtlas::Cell& c = cells[cell];
        const core::dimension2d<u32> atlas = packed->getDimension();
        return packed->getPixel(u32(c.uv.UpperLeftCorner.X * f32(atlas.Width) + 0.5f) + x,
                                u32(c.uv.UpperLeftCorner.Y * f32(atlas.Height) + 0.5f) + y);
    };
    struct Expected {
        std::size_t cell;
        u32 x, y;
        video::SColor colour;
    };
    const Expected expected[] = {
        {0, 0, 0, video::SColor(128, 200, 0, 0)}, // half covered: half alpha, the red undarkened
        {1, 0, 0, video::SColor(170, 200, 0, 0)}, // a red pixel and half a transparent one
        {1, 1, 0, video::SColor(170, 0, 90, 0)},
        {2, 1, 1, red},                           // larger than the picture: its own pixels
    };
    for (const Expected& e : expected) {
        const video::SColor got = at(e.cell, e.x, e.y);
        EXPECT_EQ(got.color, e.colour.color) << "cell " << e.cell << " at " << e.x << ", " << e.y << ": "
                                             << got.getAlpha() << " " << got.getRed() << " " << got.getGreen();
    }
    EXPECT_EQ(cells[0].size, core::dimension2d<u32>(1, 1));
    EXPECT_EQ(cells[1].size, core::dimension2d<u32>(2, 1));
    EXPECT_EQ(cells[2].size, core::dimension2d<u32>(2, 2));
    EXPECT_EQ(cells[3].size, core::dimension2d<u32>(8, 8));
    EXPECT_NEAR(cells[0].uv.getWidth() * f32(packed->getDimension().Width), 1.0f, 1e-3f);
    EXPECT_EQ(cells[3].opaque, core::rect<f32>(0.25f, 0.25f, 0.75f, 0.75f));
    packed->drop();
}
