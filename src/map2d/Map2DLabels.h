// The map's overlap-free placement of labels and callouts: greedy, in the
// order they were queued. Each item first tries its start offset (its
// direction from the anchor, half the symbol plus half its own height away),
// then the seven other directions in 45° steps, then all eight at 1.5 times
// that distance; an item that fits nowhere is dropped. Placed boxes never
// overlap. Sizes are measured when the item is queued, so the placement
// itself needs no engine.
#pragma once

#include <rect.h>
#include <vector2d.h>

#include <functional>
#include <vector>

template <class Content>
class LabelPlacement {
public:
    // Chart position -> panel pixel.
    using Projector = std::function<irr::core::vector2d<float>(const Content&)>;

    void clear() { items.clear(); }
    void add(const Content& content) { items.push_back(content); }
    std::vector<Content>& getItems() { return items; }
    const std::vector<Content>& getItems() const { return items; }

    // Places every item; each gets `placed` and `rect` (panel pixels).
    void place(const Projector& project);

private:
    std::vector<Content> items;
};

// The placement of one item given the boxes already placed; false: no room.
bool placeLabelBox(irr::core::vector2d<float> anchor, double directionDegrees, double symbolWidth,
                   double symbolHeight, int width, int height, const std::vector<irr::core::rect<int>>& placed,
                   irr::core::rect<int>& result);

template <class Content>
void LabelPlacement<Content>::place(const Projector& project) {
    std::vector<irr::core::rect<int>> boxes;
    boxes.reserve(items.size());
    for (Content& item : items) {
        item.placed = placeLabelBox(project(item), item.direction, item.symbolWidth, item.symbolHeight,
                                    int(item.size.Width), int(item.size.Height), boxes, item.rect);
        if (item.placed) boxes.push_back(item.rect);
    }
}
