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

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

// The live items of a queue: a pointer and a count.
template <class T>
class LabelItems {
public:
    LabelItems(T* first, std::size_t count) : first(first), count(count) {}
    T* begin() const { return first; }
    T* end() const { return first + count; }
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    T& operator[](std::size_t i) const { return first[i]; }
    T& front() const { return first[0]; }
    T& back() const { return first[count - 1]; }

private:
    T* first;
    std::size_t count;
};

template <class Content>
class LabelPlacement {
public:
    // Chart position -> panel pixel.
    using Projector = std::function<irr::core::vector2d<float>(const Content&)>;

    // The slots stay for the next frame's items: a map queues much the same
    // labels every frame, and a slot that keeps its text's buffer takes the
    // next text without allocating.
    void clear() { count = 0; }
    void add(const Content& content) {
        if (count == items.size())
            items.push_back(content);
        else
            items[count] = content;
        ++count;
    }
    // A new item at the end, equal to a default Content; a reused slot is
    // renewed by Content::renew() where Content has one (to keep buffers).
    Content& emplace();
    // The panel's pixels, which labels keep within (an empty rect: no bounds).
    void setBounds(const irr::core::rect<int>& panel) { bounds = panel; }
    LabelItems<Content> getItems() { return {items.data(), count}; }
    LabelItems<const Content> getItems() const { return {items.data(), count}; }

    // Places every item; each gets `placed` and `rect` (panel pixels).
    void place(const Projector& project);
    // The same around boxes placed before (which stay); the placed items' boxes are appended.
    void place(const Projector& project, std::vector<irr::core::rect<int>>& boxes);

private:
    template <class C, class = void>
    struct Renewable : std::false_type {};
    template <class C>
    struct Renewable<C, std::void_t<decltype(std::declval<C&>().renew())>> : std::true_type {};

    std::vector<Content> items; // [0, count) queued, the rest kept for reuse
    std::size_t count = 0;
    irr::core::rect<int> bounds;
};

// The placement of one item given the boxes already placed; false: no room.
// With bounds (the panel, in its pixels; an empty rect: none) a place wholly
// inside them comes first; failing that, a place moved inside them: a label
// beside a symbol at the panel's edge is never cut by it.
bool placeLabelBox(irr::core::vector2d<float> anchor, double directionDegrees, double symbolWidth,
                   double symbolHeight, int width, int height, const std::vector<irr::core::rect<int>>& placed,
                   irr::core::rect<int>& result, const irr::core::rect<int>& bounds = irr::core::rect<int>());

template <class Content>
Content& LabelPlacement<Content>::emplace() {
    if (count == items.size()) {
        items.emplace_back();
    } else if constexpr (Renewable<Content>::value) {
        items[count].renew();
    } else {
        items[count] = Content();
    }
    return items[count++];
}

template <class Content>
void LabelPlacement<Content>::place(const Projector& project) {
    std::vector<irr::core::rect<int>> boxes;
    place(project, boxes);
}

template <class Content>
void LabelPlacement<Content>::place(const Projector& project, std::vector<irr::core::rect<int>>& boxes) {
    boxes.reserve(boxes.size() + count);
    for (Content& item : getItems()) {
        item.placed = placeLabelBox(project(item), item.direction, item.symbolWidth, item.symbolHeight,
                                    int(item.size.Width), int(item.size.Height), boxes, item.rect, bounds);
        if (item.placed) boxes.push_back(item.rect);
    }
}
