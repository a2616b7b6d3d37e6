// Dragging the flight plan on the map: a press near a course line grabs the
// procedure whose course lies nearest, and the drag moves its target. While
// the finger moves, the grabbed leg runs from its start to the finger, and
// the chart element under the finger (when there is one the plan can fly
// to) is the one the target will snap onto. On release the target moves
// there, or to the free position under the finger, the plan's courses are
// recomputed and legs that became shorter than 0.1 NM are dropped.
//
// The map owns one; it hands in what lies under the pointer. Main thread only.
#pragma once

#include "chart/store/SearchBoxHandler.h"
#include "util/ChartPosition.h"

#include <vector2d.h>

#include <functional>
#include <vector>

class IChart;
class IProcedure;
class ProcedureManager;

class PlanDrag {
public:
    // Legs shorter than this (NM) after a drag are taken out of the plan.
    static constexpr double kShortestLegNM = 0.1;
    // No element under the finger: the store's "no element".
    static constexpr int kNoElement = SearchBoxHandler::kNoElement;

    // Screen pixels of a position, in the frame of the press.
    using Projection = std::function<irr::core::vector2d<float>(const ChartPosition&)>;

    // Grabs the procedure whose course lies nearest the press when it lies
    // within `reach` pixels and that procedure may be moved. `pressed` is the
    // position under the press, `altitude` (metres) the height the courses
    // are measured from. False (nothing grabbed) otherwise.
    bool begin(const std::vector<IProcedure*>& procedures, const ChartPosition& pressed, double altitude,
               irr::core::vector2d<float> pixel, const Projection& project, float reach);
    // The finger is over `position`, with that chart element under it (or kNoElement).
    void moveTo(const ChartPosition& position, int elementId);
    // Moves the target onto the element under the finger (when the chart
    // gives it) or to the finger's position, recomputes the courses and drops
    // the short legs. Nothing without a grabbed procedure.
    void release(ProcedureManager& plan, IChart* chart);
    void cancel() { procedure = nullptr; }

    bool isActive() const { return procedure != nullptr; }
    IProcedure* getProcedure() const { return procedure; }
    // Where the dragged leg begins: the start of the grabbed course.
    const ChartPosition& getLegStart() const { return legStart; }
    const ChartPosition& getFinger() const { return finger; }
    int getElement() const { return element; }

private:
    IProcedure* procedure = nullptr; // owned by the plan
    ChartPosition legStart, finger;
    int element = kNoElement;
};
