// An obstacle mast standing on the terrain in whole frames of the 3D view on a
// real OpenGL device (run under Xvfb): the terrain manager's meshes of a flat
// valley floor written as real tiles, in the program's terrain material, seen
// from the cockpit 200 m up; the mast from a chart store of one leaf. Its
// pixels are the ones a frame with the mast changes against the same frame
// without it; their lowest row must be the row of the ground at the mast's
// foot (not floating over a strip of terrain) and their highest the row of its
// top (not sunk into the ground). Set QUARVEN_TEST_FRAMES to a folder to keep
// the frames.
#include "Map3DTerrainFixture.h"

#include "chart/elements/ObstructionElement.h"
#include "chart/render/ObstructionRenderer.h"
#include "chart/store/IArea.h"
#include "core/Context.h"
#include "core/ContextMap3DHost.h"
#include "util/mathUtils.h"
#include "util/units.h"

#include <ICameraSceneNode.h>
#include <IMeshSceneNode.h>
#include <ISceneCollisionManager.h>
#include <ISceneManager.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using irr::video::SColor;

// One leaf over the whole world holding the one obstacle (no static data: never pre-tested away).
class OneObstacle : public IChartElementSource {
public:
    OneObstacle() { leaf.west = 0, leaf.east = 360, leaf.south = -90, leaf.north = 90, leaf.elements = {1}; }
    IChartElement* getChartElement(int id) override { return id == 1 ? &mast : nullptr; }
    IArea* getArea(int index) override { return index == 0 ? &leaf : nullptr; }
    std::vector<int> getOverlappingLeafes(const ChartPosition&, const ChartPosition&) override { return {0}; }
    ObstructionElement mast;
    AreaLeaf leaf;
};

bool differs(SColor a, SColor b) {
    return std::max({std::abs(int(a.getRed()) - int(b.getRed())), std::abs(int(a.getGreen()) - int(b.getGreen())),
                     std::abs(int(a.getBlue()) - int(b.getBlue()))}) > 24;
}

} // namespace

class Map3DMastPixelTest : public Map3DOverTerrain<Map3DPixelTest> {
protected:
    void SetUp() override {
        Map3DOverTerrain<Map3DPixelTest>::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The program's terrain material and shader values where this device
        // has them (the fake host's numbers mean nothing to a driver), else the plain one.
        real = map3DHostOf(context);
        panel->terrainMaterial = irr::video::EMT_SOLID;
        if (context->materialManager() && real && real->terrainShader()) {
            panel->terrainMaterial = real->materialType("Terrain");
            terrainHost->shader = real->terrainShader();
        }
        panel->viewMode = 1; // the cockpit: the fake sensor has an attitude
        fly(kValleyFloor + kEye);
    }
    void TearDown() override {
        if (terrainHost) terrainHost->shader = nullptr, terrainHost->store = nullptr;
        Map3DOverTerrain<Map3DPixelTest>::TearDown();
        real.reset();
    }

    std::vector<SColor> frame(const std::string& name) {
        renderFrame([&] { panel->render(irr::core::rect<irr::s32>(0, 0, kWidth, kHeight)); });
        if (const char* folder = std::getenv("QUARVEN_TEST_FRAMES")) saveFrame(std::string(folder) + "/" + name);
        return pixels;
    }
    irr::core::position2di onScreen(const irr::core::vector3df& at) {
        panel->camera->updateAbsolutePosition();
        return device->getSceneManager()->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(
            at, panel->camera, true);
    }

    static constexpr double kEye = 200.0;
    std::unique_ptr<Map3DHost> real;
};

TEST_F(Map3DMastPixelTest, TheMastsFootMeetsTheGroundAndItsTopStandsAtItsHeight) {
    ASSERT_TRUE(groundKnown());
    ASSERT_FLOAT_EQ(terrain->getCurrentElevation(), kValleyFloor);
    const std::vector<SColor> bare = frame("map3d-mast-bare.png");
    auto* masts = static_cast<ObstructionRenderer*>(panel->chartRenderers[IChartElement::OBSTRUCTION]);
    ASSERT_TRUE(masts && masts->getNode3D()) << "no obstacle renderer with its mast model";
    irr::scene::IMesh* model = masts->getNode3D()->getMesh();
    // Opaque, so that the model's whole shape shows: the probe asks where the
    // mast stands, not where its symbol's transparent margins begin.
    for (irr::u32 i = 0; i < masts->getNode3D()->getMaterialCount(); ++i)
        masts->getNode3D()->getMaterial(i).MaterialType = irr::video::EMT_SOLID;

    // 900 m ahead of the eye and 320 m to the right, clear of the cockpit markings and their labels.
    const irr::core::vector3df eye = panel->camera->getPosition();
    irr::core::vector3df ahead = panel->camera->getTarget() - eye;
    ahead.Y = 0.0f;
    ahead.normalize();
    const irr::core::vector3df right(ahead.Z, 0.0f, -ahead.X);
    const irr::core::vector3df at = ahead * 900.0f + right * 320.0f;
    OneObstacle store;
    store.mast.position = Vector3df642ChartPosition(panel->view.getPosition(), irr::core::vector3d<double>(at.X, 0, at.Z));
    store.mast.agl = 400;
    terrainHost->store = &store;
    const double height = store.mast.agl * kMetresPerFoot, width = std::min(height, ObstructionRenderer::kModelWidthLimit);

    struct Case {
        const char* what;
        double footOverGround;  // metres the data puts the foot over the tiles' ground
        const char* picture;
    } const cases[] = {{"standing on the ground", 0.0, "map3d-mast-on.png"},
                       {"40 m over the ground", 40.0, "map3d-mast-over.png"},
                       {"40 m under it", -40.0, "map3d-mast-under.png"}};
    struct Rows {
        int top = int(kHeight), bottom = -1;
    } seen[3];
    for (int k = 0; k < 3; ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.what);
        store.mast.msl = int(std::lround((kValleyFloor + c.footOverGround + height) / kMetresPerFoot));
        const double foot = store.mast.msl * kMetresPerFoot - height;
        const std::vector<SColor> shown = frame(c.picture);

        // Where the model's own shape falls, cut at the ground: its corners
        // over the ground and the points where its edges pass through the
        // ground (the part under the ground is hidden by it).
        const float ground = kValleyFloor;
        Rows expected;
        int left = int(kWidth), right = -1;
        auto note = [&](const irr::core::vector3df& p) {
            const irr::core::position2di s = onScreen(p);
            expected.bottom = std::max(expected.bottom, s.Y), expected.top = std::min(expected.top, s.Y);
            left = std::min(left, s.X), right = std::max(right, s.X);
        };
        for (irr::u32 b = 0; b < model->getMeshBufferCount(); ++b) {
            const irr::scene::IMeshBuffer* buffer = model->getMeshBuffer(b);
            auto placed = [&](irr::u32 i) {
                const irr::core::vector3df v = buffer->getPosition(i);
                return irr::core::vector3df(at.X + v.X * float(width), float(foot + v.Y * height),
                                            at.Z + v.Z * float(width));
            };
            const irr::u16* indices = buffer->getIndices();
            for (irr::u32 t = 0; t + 2 < buffer->getIndexCount(); t += 3)
                for (int e = 0; e < 3; ++e) {
                    const irr::core::vector3df p = placed(indices[t + e]), q = placed(indices[t + (e + 1) % 3]);
                    if (p.Y >= ground) note(p);
                    if ((p.Y - ground) * (q.Y - ground) < 0.0f) note(p + (q - p) * ((ground - p.Y) / (q.Y - p.Y)));
                }
        }
        ASSERT_TRUE(left > int(kWidth) / 2 + 40 && right < int(kWidth) && expected.top > 0 &&
                    expected.bottom < int(kHeight))
            << "the mast in the frame, right of the markings: columns " << left << ".." << right << ", rows "
            << expected.top << ".." << expected.bottom;

        // The mast's rows: where the frame changed, in its columns.
        Rows& rows = seen[k];
        int changed = 0;
        for (int y = 0; y < int(kHeight); ++y)
            for (int x = std::max(0, left - 2); x <= std::min(int(kWidth) - 1, right + 2); ++x)
                if (differs(shown[size_t(y) * kWidth + x], bare[size_t(y) * kWidth + x]))
                    rows.top = std::min(rows.top, y), rows.bottom = std::max(rows.bottom, y), ++changed;
        ASSERT_GT(changed, 20) << "the mast shows";
        // The model's crossed faces meet the ground in sharp corners, whose last
        // row or two the rasterizer may leave out; 40 m at this distance are 8 rows.
        EXPECT_NEAR(rows.bottom, expected.bottom, 2.5) << "the lowest row of the mast";
        EXPECT_NEAR(rows.top, expected.top, 1.5) << "the highest row of the mast";
    }
    // The probe tells the faults apart: a floating mast ends above the ground's
    // row, a sunk one is cut at it with its top too low.
    EXPECT_LT(seen[1].bottom, seen[0].bottom - 3) << "floating";
    EXPECT_NEAR(seen[2].bottom, seen[0].bottom, 1.5) << "sunk: cut at the ground";
    EXPECT_GT(seen[2].top, seen[0].top + 3) << "sunk: the top too low";
}
