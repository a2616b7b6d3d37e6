#include "gui/widgets/FocusWalk.h"

#include "gui/widgets/FocusRules.h"

#include <cstdlib>

using namespace irr;

namespace {

// Windows and the root keep their children in reading order; other
// containers keep the order they were built in.
bool sortsChildren(const gui::IGUIElement* p) {
    return p->getType() == gui::EGUIET_WINDOW || p->getType() == gui::EGUIET_ROOT;
}

// The engine's heap sort orders by operator<; it is not stable, and the
// order it gives elements the comparison cannot separate is the walk's order.
struct ReadingOrderItem {
    gui::IGUIElement* element;
    bool operator<(const ReadingOrderItem& other) const { return FocusWalk::readsBefore(element, other.element); }
};

constexpr size_t kMaxSortedElements = 256;

size_t countElements(const gui::IGUIElement* p) {
    size_t n = 1;
    for (const gui::IGUIElement* child : p->getChildren()) n += countElements(child);
    return n;
}

} // namespace

FocusWalk::FocusWalk(gui::IGUIEnvironment* environment) : environment(environment) {}

bool FocusWalk::readsBefore(const gui::IGUIElement* a, const gui::IGUIElement* b) {
    const core::position2d<s32> pa = a->getRelativePosition().UpperLeftCorner;
    const core::position2d<s32> pb = b->getRelativePosition().UpperLeftCorner;
    if (std::abs(pa.Y - pb.Y) > 2) return pa.Y < pb.Y;
    return pa.X < pb.X;
}

bool FocusWalk::hasReadingOrderMark(const gui::IGUIElement* p) const {
    const auto found = sorted.find(p);
    if (found == sorted.end()) return p->getChildren().empty();
    // The children must still appear in the recorded order, with none added:
    // a removal leaves a subsequence, an addition or a move to the front or
    // the back does not.
    const std::vector<const gui::IGUIElement*>& recorded = found->second;
    size_t at = 0;
    for (const gui::IGUIElement* child : p->getChildren()) {
        while (at < recorded.size() && recorded[at] != child) ++at;
        if (at == recorded.size()) return false;
        ++at;
    }
    return true;
}

void FocusWalk::sortChildren(gui::IGUIElement* p) {
    if (!sortsChildren(p)) return;
    if (search && !search->checked.emplace(p, true).second) return;
    if (hasReadingOrderMark(p)) return;
    // A modal screen is sorted with nothing: whatever lay behind it stays
    // behind it, or a tap beside its dialog would reach an element behind.
    // The children between two modal screens are sorted among themselves.
    std::vector<gui::IGUIElement*> rebuilt;
    core::array<ReadingOrderItem> items;
    auto takeLayer = [&] {
        if (items.size() > 1) items.sort();
        for (u32 i = 0; i < items.size(); ++i) rebuilt.push_back(items[i].element);
        items.clear();
    };
    for (gui::IGUIElement* child : p->getChildren()) {
        if (child->getType() == gui::EGUIET_MODAL_SCREEN) {
            takeLayer();
            rebuilt.push_back(child);
        } else {
            items.push_back({child});
        }
    }
    takeLayer();
    // Bringing each child to the front in the new order rebuilds the list in
    // that order without touching reference counts.
    for (gui::IGUIElement* child : rebuilt) p->bringToFront(child);
    if (sorted.size() >= kMaxSortedElements) sorted.clear();
    std::vector<const gui::IGUIElement*>& recorded = sorted[p];
    recorded.clear();
    for (const gui::IGUIElement* child : p->getChildren()) recorded.push_back(child);
}

gui::IGUIElement* FocusWalk::findFirstAcceptableElement(gui::IGUIElement* p) {
    sortChildren(p);
    for (gui::IGUIElement* child : p->getChildren()) {
        if (isAcceptableFocus(child, root())) return child;
        if (child->isVisible() && child->isEnabled())
            if (gui::IGUIElement* found = findFirstAcceptableElement(child)) return found;
    }
    return nullptr;
}

std::pair<gui::IGUIElement*, unsigned> FocusWalk::findDeepestAcceptableElement(gui::IGUIElement* p) {
    sortChildren(p);
    gui::IGUIElement* result = isAcceptableFocus(p, root()) ? p : nullptr;
    unsigned depth = 0;
    if (!p->isVisible() || !p->isEnabled()) return {result, 0};
    for (gui::IGUIElement* child : p->getChildren()) {
        const std::pair<gui::IGUIElement*, unsigned> found = findDeepestAcceptableElement(child);
        if (found.first && found.second >= depth) {
            result = found.first;
            depth = found.second + 1;
        }
    }
    return {result, depth};
}

gui::IGUIElement* FocusWalk::findNextAcceptableElement(gui::IGUIElement* e) {
    while (e) {
        if (e->getType() == gui::EGUIET_WINDOW || !e->getParent()) {
            if (isAcceptableFocus(e, root())) return e;
            if (!e->isVisible() || !e->isEnabled()) return nullptr;
            return findFirstAcceptableElement(e);
        }
        gui::IGUIElement* p = e->getParent();
        if (gui::IGUIElement* found = findInLaterSiblings(p, e)) return found;
        if (isAcceptableFocus(p, root())) return p;
        e = p;
    }
    return nullptr;
}

gui::IGUIElement* FocusWalk::findInLaterSiblings(gui::IGUIElement* p, gui::IGUIElement* e) {
    sortChildren(p);
    if (!search) {
        const core::list<gui::IGUIElement*>& siblings = p->getChildren();
        core::list<gui::IGUIElement*>::ConstIterator it = siblings.begin();
        while (it != siblings.end() && *it != e) ++it;
        if (it != siblings.end())
            for (++it; it != siblings.end(); ++it)
                if (gui::IGUIElement* found = findDeepestAcceptableElement(*it).first) return found;
        return nullptr;
    }
    auto taken = search->children.find(p);
    if (taken == search->children.end()) {
        taken = search->children.emplace(p, std::vector<gui::IGUIElement*>()).first;
        for (gui::IGUIElement* child : p->getChildren()) {
            search->position[child] = taken->second.size();
            taken->second.push_back(child);
        }
    }
    const std::vector<gui::IGUIElement*>& siblings = taken->second;
    const auto at = search->position.find(e);
    if (at == search->position.end()) return nullptr;
    for (size_t i = at->second + 1; i < siblings.size(); ++i)
        if (gui::IGUIElement* found = findDeepestAcceptableElement(siblings[i]).first) return found;
    return nullptr;
}

gui::IGUIElement* FocusWalk::findPreviousAcceptableElement(gui::IGUIElement* e) {
    SearchCache cache;
    search = &cache;
    gui::IGUIElement* previous = previousOnCycle(e);
    search = nullptr;
    return previous;
}

gui::IGUIElement* FocusWalk::previousOnCycle(gui::IGUIElement* e) {
    gui::IGUIElement* a = findNextAcceptableElement(e);
    if (!a) return nullptr;
    gui::IGUIElement* b = findNextAcceptableElement(a);
    gui::IGUIElement* previous = a;
    if (a == b || b == e) return previous;
    const gui::IGUIElement* window = e;
    while (window->getParent() && window->getType() != gui::EGUIET_WINDOW) window = window->getParent();
    for (size_t steps = countElements(window); b && b != e && b != a && steps > 0; --steps) {
        previous = b;
        b = findNextAcceptableElement(previous);
    }
    return previous;
}
