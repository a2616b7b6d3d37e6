// The manual's picture of the demo page's instruments is the program's own
// drawing: drawn again now, it must match the committed media/doc/demo-page.png
// tile by tile. A change to a gauge's look (a scale, a colour, a layout) fails
// here until tools/make-doc-pictures.sh has made the picture again.
#include "DriverTestSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Pixels whose colour moved by more than `tolerance` in a channel, per tile of
// a columns x rows grid; -1 in the first tile when the pictures cannot be read
// or differ in size.
std::vector<int> differingPixels(const std::string& a, const std::string& b, int columns, int rows, int tolerance,
                                 irr::core::dimension2d<irr::u32>* size) {
    std::vector<int> tiles(static_cast<size_t>(columns * rows), 0);
    irr::IrrlichtDevice* device = irr::createDevice(irr::video::EDT_NULL);
    irr::video::IImage* first = device->getVideoDriver()->createImageFromFile(a.c_str());
    irr::video::IImage* second = device->getVideoDriver()->createImageFromFile(b.c_str());
    if (!first || !second || first->getDimension() != second->getDimension()) {
        tiles[0] = -1;
    } else {
        *size = first->getDimension();
        for (irr::u32 y = 0; y < size->Height; ++y) {
            for (irr::u32 x = 0; x < size->Width; ++x) {
                const irr::video::SColor p = first->getPixel(x, y), q = second->getPixel(x, y);
                const int moved = std::max({std::abs(int(p.getRed()) - int(q.getRed())),
                                            std::abs(int(p.getGreen()) - int(q.getGreen())),
                                            std::abs(int(p.getBlue()) - int(q.getBlue()))});
                if (moved > tolerance) ++tiles[(y * rows / size->Height) * columns + x * columns / size->Width];
            }
        }
    }
    if (first) first->drop();
    if (second) second->drop();
    device->drop();
    return tiles;
}

}  // namespace

TEST(DocPictures, TheDemoPagePictureIsWhatTheProgramDrawsNow) {
    ASSERT_TRUE(haveDisplay()) << "no X display; run under xvfb-run -a -s \"-screen 0 1280x720x24\"";
    TempDir dir;
    const std::string drawn = dir.path("demo-page.png");
    std::string out, err;
    ASSERT_EQ(runToEnd(QUARVEN_TEST_DRIVER, {"--size", "1280", "720", "DocPictures", drawn},
                       {{"LP_NUM_THREADS", "0"}}, dir, &out, &err),
              0)
        << out << err;
    const std::string committed = std::string(QUARVEN_SOURCE_DIR) + "/media/doc/demo-page.png";
    // One tile per instrument (three rows of three); anti-aliased edges may
    // move a little between renderers, a changed scale moves whole figures.
    irr::core::dimension2d<irr::u32> size;
    const std::vector<int> tiles = differingPixels(committed, drawn, 3, 3, 64, &size);
    ASSERT_NE(tiles[0], -1) << committed << " is missing or not the size of the drawing: run tools/make-doc-pictures.sh";
    const int allowed = static_cast<int>(size.Width * size.Height / 9 / 200);  // half a percent of a tile
    for (size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_LE(tiles[i], allowed) << "tile " << i << " (row " << i / 3 << ", column " << i % 3 << ") of " << committed
                                     << " differs from the program's drawing: run tools/make-doc-pictures.sh";
    }
}
