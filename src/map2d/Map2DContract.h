// How the 2D map drives the ten chart element renderers: one pass (a screen
// frame or a render texture tile) brings OnPreRender2D to all renderers,
// builds a queue by draw priority from the areas covering the pass's bounds
// (pre-tested on the static bytes, so rejected elements are never loaded),
// draws it in ascending priority with OnPostPriority2D after every group, runs
// the text pass and ends with OnPostRender2D. Queue building and drawing are
// cut into slices: a call stops after about 1 ms plus the caller's allowance
// and the next call resumes where it stopped. Also the tap selection and the
// render textures' altitude check. The renderers are handed the map pass
// given with each call.
#pragma once

#include "chart/view/MapLabel.h"
#include "util/ChartPosition.h"

#include <vector2d.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class IChartElement;
class IChartElementRenderer;
class IChartElementSource;
struct MapPass;

class Map2DContract {
public:
    static constexpr int kRendererCount = 10;
    static constexpr double kSliceSeconds = 0.001;
    static constexpr double kTextZoomLimit = MapLabelSink::kTextZoomLimit;
    static constexpr double kAltitudeZoomLimit = 15.0;
    static constexpr double kAltitudeStepMetres = 76.2;
    static constexpr double kSelectionRadiusDegrees = 0.25;

    // The bounds of one pass and what it draws.
    struct Pass {
        ChartPosition northWest, southEast;
        bool intoRTT = false;
        // "chartElements" on and the zoom measure within the element limit.
        bool elements = true;
        // "descriptions" on and the zoom measure at most 6.
        bool text = true;
    };

    // The bounds and flags of a pass over the map pass's frame: a tile takes
    // the elements of its margin too (MapPass::bounds); elements are drawn
    // with "chartElements" on up to the element limit, texts with
    // "descriptions" on up to the text zoom.
    static Pass passOver(const MapPass& mapPass);

    // renderers: the table of ten (entries may be null).
    explicit Map2DContract(IChartElementRenderer** renderers);

    void setSource(IChartElementSource* source) { this->source = source; }
    // Seconds, monotonic.
    void setClock(std::function<double()> clock) { this->clock = std::move(clock); }

    // The renderer of an element type; null for types without one (10 and above).
    IChartElementRenderer* rendererOf(int type) const;

    // OnPreRTTRender2D on all ten: a complete redraw starts.
    void startRedraw();
    // Starts a pass; the previous one is dropped where it stood.
    void beginPass(const Pass& pass);
    // Runs the pass until it ends (true) or the slice is used up (false);
    // mapPass: what the renderers draw on in this slice.
    bool continuePass(const MapPass& mapPass, double extraAllowanceSeconds);
    bool isPassRunning() const { return step != Step::IDLE; }
    // Ids queued by the current pass, by priority, in walk order.
    const std::map<int, std::vector<int>>& getQueue() const { return queue; }

    // Draws the element once more on top (the selection); false when it does not load.
    bool drawHighlighted(int id, const MapPass& mapPass);

    // The elements hit at the screen point (at the chart position under it):
    // each once, by select priority, highest first, equal ones in walk order.
    std::vector<int> select(const ChartPosition& position, irr::core::vector2d<int> point, const MapPass& mapPass);

    // The altitude check of the render textures: true when an element inside
    // the frame's bounds looks different at the current altitude.
    bool altitudeChanges(const ChartPosition& northWest, const ChartPosition& southEast, double zoomMeasure,
                         double renderedAltitude, double currentAltitude, const MapPass& mapPass);

private:
    enum class Step { IDLE, QUEUE, DRAW, TEXT };

    // Visits every (id, static bytes) of the leaves in order; the visitor may stop the walk (false).
    template <class Visit>
    void walkLeaf(int leaf, Visit visit);
    bool preTest(int id, char* staticData, const MapPass& mapPass);
    bool outOfTime(double start, double extra) const;
    void queueLeaf(int leaf, const MapPass& mapPass);
    bool drawQueue(bool text, const MapPass& mapPass, double start, double extra);
    void finishPass();

    IChartElementRenderer** renderers;
    IChartElementSource* source = nullptr;
    std::function<double()> clock;

    Pass pass;
    Step step = Step::IDLE;
    std::vector<int> leaves;
    size_t nextLeaf = 0;
    std::map<int, std::vector<int>> queue;
    std::map<int, std::vector<int>>::iterator drawGroup;
    size_t drawIndex = 0;
};
