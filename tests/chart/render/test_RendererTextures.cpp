// The chart renderers read their symbol files when a symbol is first drawn:
// made at start-up they read none (most symbols a start shows late or never),
// and the first draw of one finds its file's texture already there.
#include "RendererTestSupport.h"

#include "chart/elements/VORElement.h"
#include "chart/render/AirportRenderer.h"
#include "chart/render/AirspaceRenderer.h"
#include "chart/render/AirwayRenderer.h"
#include "chart/render/GroundGeometryRenderer.h"
#include "chart/render/MarkRenderer.h"
#include "chart/render/NDBRenderer.h"
#include "chart/render/ObstructionRenderer.h"
#include "chart/render/POIRenderer.h"
#include "chart/render/VORRenderer.h"
#include "chart/render/WaypointRenderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace rendertest;

// Builds ten renderers against one driver and compares its texture count before and after, then
// has the VOR renderer alone draw a single element. That draw is checked twice: through the symbol
// calls the painter recorded and through the quads the canvas recorded.
TEST_F(RendererTest, MadeRenderersReadNoSymbolAndTheFirstDrawFindsIt) {
    // A baseline rather than zero, so textures the driver already holds don't count against the
    // renderers.
    const irr::u32 before = driver->getTextureCount();
    std::vector<std::unique_ptr<IChartElementRenderer>> renderers;
    renderers.push_back(std::make_unique<AirspaceRenderer>(look()));
    renderers.push_back(std::make_unique<VORRenderer>(look()));
    renderers.push_back(std::make_unique<AirportRenderer>(look()));
    renderers.push_back(std::make_unique<ObstructionRenderer>(look()));
    renderers.push_back(std::make_unique<AirwayRenderer>(look()));
    renderers.push_back(std::make_unique<WaypointRenderer>(look()));
    renderers.push_back(std::make_unique<MarkRenderer>(look()));
    renderers.push_back(std::make_unique<NDBRenderer>(look()));
    renderers.push_back(std::make_unique<GroundGeometryRenderer>(look()));
    renderers.push_back(std::make_unique<POIRenderer>(look()));
    // With 5 textures before, up to 7 pass; ten renderers reading one new file each would reach 15
    // and fail.
    EXPECT_LE(driver->getTextureCount(), before + 2) << "made: at most a model's own textures read";

    // Index 1 relies on the order of the push_backs above, and the static_cast checks nothing: a
    // renderer inserted before the VOR one must shift this index. The vector keeps ownership.
    auto* vorRenderer = static_cast<VORRenderer*>(renderers[1].get());
    vorRenderer->setCanvas(&canvas);
    VORElement vor;
    vor.ident = "ABC";
    vor.vorType = VORElement::KIND_VORDME;
    vor.position = {11.1, 47.1};
    pass.currentDegAreaOverScreenArea = 1.0;
    vorRenderer->render2D(&vor, pass, 5, false);
    const std::vector<PainterCall> symbols = painter.of("symbol");
    // Fatal, because symbols[0] below must not be read from an empty vector.
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0].texture, "vordme.png") << "the symbol is drawn from its file at its first draw";
    for (const Draw& draw : canvas.draws)
        if (draw.kind == "quad") EXPECT_NE(draw.drawnFrom, nullptr) << "no quad drawn without its texture";
}

}  // namespace
