// What a machine can check on a whole screen: a tree of what is drawn (GUI
// elements, and what panels draw themselves) and the screen's pixels.
//
// - every text fits the box it is laid out in, unless it shortens itself;
// - no two siblings overlap (their visible parts), unless one is an overlay;
// - nothing reaches out of the area its parent lets it draw into;
// - a message box or the on-screen keyboard leaves the top window's controls in sight;
// - text stands out from its background by at least 4.5 : 1 (relative
//   luminance, measured from the pixels under the text; a text that an opaque
//   widget drawn after it hides wholly is not on the screen);
// - a pixel drawn by a widget outside its parent's area (two pictures, one with
//   the widget hidden, tell what it drew);
// - panels behind a dialog are still drawn.
//
// No engine objects here: the driver's tour builds the tree from the GUI and
// the panel shell, the unit tests from small fixtures.
#pragma once

#include <rect.h>

#include <string>
#include <vector>

namespace screen {

using Rect = irr::core::rect<irr::s32>;

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};

struct Picture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;  // top row first

    Picture() = default;
    Picture(int w, int h, Rgb fill = Rgb{}) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    void set(int x, int y, Rgb c) { pixels[static_cast<size_t>(y) * width + x] = c; }
    void fill(const Rect& r, Rgb c);
    Rect bounds() const { return Rect(0, 0, width, height); }
};

struct Widget {
    std::string name;      // names the element in a finding
    Rect rect;             // its place on the screen (lower-right exclusive)
    Rect drawn;            // where its drawing reaches; its children are clipped to it as well
    bool overlay = false;  // may lie over its siblings (windows, menus, the message box)
    // An overlay sibling must stay off it (the primary instruments): one over it is a finding.
    bool keepClear = false;
    // A layer over the screen (the message box, the on-screen keyboard) that
    // must leave the controls of the window on top in sight.
    bool staysOffControls = false;
    bool control = false;  // the pilot taps or types into it
    bool round = false;    // its children must stay inside the circle inscribed in `drawn`
    // It paints all of `drawn`: what its earlier siblings (and theirs, up the
    // tree) show there is hidden under it.
    bool opaque = false;

    // A text (empty: none) that needs textWidth x textHeight pixels in its
    // font, laid out in textBox.
    std::wstring text;
    int textWidth = 0, textHeight = 0;
    Rect textBox;
    bool ellipsizes = false;  // it shortens its own text to fit
    // What a panel drew itself tells its line height and colour (0 and unset: not known).
    int lineHeight = 0;
    Rgb color;
    // A disabled control: its dimmed text says it cannot be used now, and is
    // exempt from the contrast minimum (as WCAG 2 exempts inactive controls).
    bool inactive = false;

    const void* handle = nullptr;  // what the builder of the tree hides for a picture without it
    std::vector<Widget> children;
};

struct Finding {
    std::string check;    // "text fits", "overlap", "inside parent", "contrast", "covers control", "drawn outside clip", "panels behind dialog"
    std::string element;  // the widget's name (two names for an overlap)
    std::string detail;
};

// WCAG 2: relative luminance of an sRGB colour, and the contrast ratio (L1 + 0.05) / (L2 + 0.05) >= 1.
double relativeLuminance(Rgb c);
double contrastRatio(Rgb a, Rgb b);

// The text's contrast measured in the picture over `area`: the most frequent
// colour is the background; the text colour is the strongest one that a
// glyph's core shows (the twelfth most contrasting pixel). 1 when nothing but
// the background is there.
double measuredContrast(const Picture& picture, const Rect& area);

std::vector<Finding> checkTextFits(const Widget& root);
std::vector<Finding> checkOverlaps(const Widget& root);
std::vector<Finding> checkInsideParents(const Widget& root);
std::vector<Finding> checkContrast(const Widget& root, const Picture& picture, double minimum = 4.5);
// A layer that stays off controls and lies over a control of the window on
// top (the last overlay, in drawing order, that holds a control) or over a
// widget that must stay clear (a primary instrument).
std::vector<Finding> checkCoveredControls(const Widget& root);

// The widgets that reach out of their parent's area (a scroll list's lower
// rows): shown once and once hidden, the pixels outside the parent's area
// must not change.
std::vector<const Widget*> widgetsReachingOut(const Widget& root);
std::vector<Finding> checkDrawnOutsideParents(const Widget& root, const Picture& shown, const Picture& hidden);

// The panels' pixels outside the dialog's rectangle: a panel whose visible
// part there is all one colour was not drawn.
struct Panel {
    std::string name;
    Rect rect;
};
std::vector<Finding> checkPanelsBehindDialog(const Picture& picture, const Rect& dialog,
                                             const std::vector<Panel>& panels);

// All checks of one tree and picture but the two-picture one.
std::vector<Finding> checkScreen(const Widget& root, const Picture& picture);

}  // namespace screen
