// The focus walk of the external input device: the focusable elements of the
// GUI in reading order (rows of children within 2 pixels of height, top to
// bottom, each row left to right), walked forward and backward.
//
// Windows and the root are sorted into reading order before a walk passes
// through them; the sort reorders their child lists (and so their drawing
// order). A reading-order mark beside the elements says that a child list
// still is in the order of its last sort, so that repeated steps in an
// unchanged window do not sort again: an added child, or a child brought to
// the front or sent to the back, clears it; removing a child keeps it.
#pragma once

#include <irrlicht.h>

#include <unordered_map>
#include <utility>
#include <vector>

class FocusWalk {
public:
    explicit FocusWalk(irr::gui::IGUIEnvironment* environment);

    // Whether a comes before b in reading order (their relative positions).
    static bool readsBefore(const irr::gui::IGUIElement* a, const irr::gui::IGUIElement* b);

    // The first focusable element inside p in reading order, depth first, not
    // descending into focusable elements; null when there is none.
    irr::gui::IGUIElement* findFirstAcceptableElement(irr::gui::IGUIElement* p);
    // The deepest focusable element of p's subtree (p itself counts) and its
    // depth; among equally deep ones the first in reading order.
    std::pair<irr::gui::IGUIElement*, unsigned> findDeepestAcceptableElement(irr::gui::IGUIElement* p);
    // The focusable element after e; the walk wraps around inside a window,
    // and from an element directly under the root passes into later windows.
    irr::gui::IGUIElement* findNextAcceptableElement(irr::gui::IGUIElement* e);
    // The element whose next one is e (or, when e is off the cycle, the one
    // before its next). Bounded by the element count of e's window, so that a
    // cycle that never returns to e cannot hang the frame.
    irr::gui::IGUIElement* findPreviousAcceptableElement(irr::gui::IGUIElement* e);

    // Sorts the children of a window or the root whose mark is clear, and sets the mark.
    void sortChildren(irr::gui::IGUIElement* p);
    bool hasReadingOrderMark(const irr::gui::IGUIElement* p) const;

private:
    // Within one backward search the tree holds still: each element's marks
    // are checked and each parent's child list is taken once, and a sibling's
    // place is looked up instead of searched, so a search costs one pass over
    // the window however many elements it has.
    struct SearchCache {
        std::unordered_map<const irr::gui::IGUIElement*, std::vector<irr::gui::IGUIElement*>> children;
        std::unordered_map<const irr::gui::IGUIElement*, size_t> position;
        std::unordered_map<const irr::gui::IGUIElement*, bool> checked;
    };

    irr::gui::IGUIElement* root() const { return environment->getRootGUIElement(); }
    // The first focusable element of the siblings after e (deepest first), null when none.
    irr::gui::IGUIElement* findInLaterSiblings(irr::gui::IGUIElement* p, irr::gui::IGUIElement* e);
    irr::gui::IGUIElement* previousOnCycle(irr::gui::IGUIElement* e);

    irr::gui::IGUIEnvironment* environment;
    // The child list of each sorted element at its last sort. Keys are never
    // dereferenced; a stale key only costs a sort, so the table is simply
    // emptied when it grows large.
    std::unordered_map<const irr::gui::IGUIElement*, std::vector<const irr::gui::IGUIElement*>> sorted;
    SearchCache* search = nullptr;
};
