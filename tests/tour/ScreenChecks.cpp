#include "ScreenChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>

namespace screen {

namespace {

bool empty(const Rect& r) { return r.getWidth() <= 0 || r.getHeight() <= 0; }

// The common part; an empty rectangle when there is none.
Rect common(const Rect& a, const Rect& b) {
    Rect r(std::max(a.UpperLeftCorner.X, b.UpperLeftCorner.X), std::max(a.UpperLeftCorner.Y, b.UpperLeftCorner.Y),
           std::min(a.LowerRightCorner.X, b.LowerRightCorner.X), std::min(a.LowerRightCorner.Y, b.LowerRightCorner.Y));
    return empty(r) ? Rect(0, 0, 0, 0) : r;
}

bool within(const Rect& inner, const Rect& outer) {
    return inner.UpperLeftCorner.X >= outer.UpperLeftCorner.X && inner.UpperLeftCorner.Y >= outer.UpperLeftCorner.Y &&
           inner.LowerRightCorner.X <= outer.LowerRightCorner.X && inner.LowerRightCorner.Y <= outer.LowerRightCorner.Y;
}

bool inside(const Rect& r, int x, int y) {
    return x >= r.UpperLeftCorner.X && x < r.LowerRightCorner.X && y >= r.UpperLeftCorner.Y && y < r.LowerRightCorner.Y;
}

std::string text(const Rect& r) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%d,%d)-(%d,%d)", r.UpperLeftCorner.X, r.UpperLeftCorner.Y,
                  r.LowerRightCorner.X, r.LowerRightCorner.Y);
    return buffer;
}

std::string text(Rgb c) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", c.r, c.g, c.b);
    return buffer;
}

bool hasVisibleText(const std::wstring& t) { return t.find_first_not_of(L" \t\n") != std::wstring::npos; }

// Every widget with its parent (null for the root), parents first.
void walk(const Widget& w, const Widget* parent, const std::function<void(const Widget&, const Widget*)>& visit) {
    visit(w, parent);
    for (const Widget& child : w.children) walk(child, &w, visit);
}

// The areas of the opaque widgets in a tree.
void opaqueAreas(const Widget& w, std::vector<Rect>& areas) {
    if (w.opaque) areas.push_back(w.drawn);
    for (const Widget& child : w.children) opaqueAreas(child, areas);
}

// Every widget with the areas of the opaque widgets drawn after it: those in
// the trees of its later siblings and of its ancestors' later siblings (a
// dialog window under its modal screen among them).
void walkCovered(const Widget& w, std::vector<Rect>& covers,
                 const std::function<void(const Widget&, const std::vector<Rect>&)>& visit) {
    visit(w, covers);
    const size_t kept = covers.size();
    for (size_t i = 0; i < w.children.size(); ++i) {
        for (size_t j = i + 1; j < w.children.size(); ++j) opaqueAreas(w.children[j], covers);
        walkCovered(w.children[i], covers, visit);
        covers.resize(kept);
    }
}

// Colours binned at 16 levels a channel, with their pixel count and mean.
struct Bins {
    struct Bin {
        int count = 0;
        long r = 0, g = 0, b = 0;
        Rgb mean() const {
            return count ? Rgb{static_cast<int>(r / count), static_cast<int>(g / count), static_cast<int>(b / count)}
                         : Rgb{};
        }
    };
    std::vector<Bin> bins = std::vector<Bin>(4096);
    int total = 0;

    void add(Rgb c) {
        Bin& bin = bins[static_cast<size_t>(((c.r >> 4) << 8) | ((c.g >> 4) << 4) | (c.b >> 4))];
        ++bin.count;
        bin.r += c.r;
        bin.g += c.g;
        bin.b += c.b;
        ++total;
    }
    const Bin& largest() const {
        return *std::max_element(bins.begin(), bins.end(),
                                 [](const Bin& a, const Bin& b) { return a.count < b.count; });
    }
};

// The pixels of `area` (clipped to the picture) that `keep` accepts.
template <class Keep>
Bins binned(const Picture& picture, const Rect& area, Keep keep) {
    Bins bins;
    const Rect r = common(area, picture.bounds());
    for (int y = r.UpperLeftCorner.Y; y < r.LowerRightCorner.Y; ++y)
        for (int x = r.UpperLeftCorner.X; x < r.LowerRightCorner.X; ++x)
            if (keep(x, y)) bins.add(picture.at(x, y));
    return bins;
}

}  // namespace

void Picture::fill(const Rect& r, Rgb c) {
    const Rect part = common(r, bounds());
    for (int y = part.UpperLeftCorner.Y; y < part.LowerRightCorner.Y; ++y)
        for (int x = part.UpperLeftCorner.X; x < part.LowerRightCorner.X; ++x) set(x, y, c);
}

double relativeLuminance(Rgb c) {
    auto linear = [](int channel) {
        const double s = channel / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrastRatio(Rgb a, Rgb b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

namespace {

struct Contrast {
    double ratio = 1.0;
    Rgb text, background;
};

// The text's strongest colour, as a dozen pixels of it show: a glyph's core.
// Fewer are stray pixels; more would miss a short label in a large button
// whose frame alone outnumbers the glyphs' cores. A text of one small glyph
// ("-") has fewer core pixels: one in forty of its measured box.
constexpr size_t kTextCore = 12;

size_t corePixels(const Widget& w) {
    const long box = static_cast<long>(w.textWidth) * w.textHeight;
    return box > 0 ? std::clamp<size_t>(static_cast<size_t>(box / 40), 3, kTextCore) : kTextCore;
}

Contrast measure(const Picture& picture, const Rect& area, size_t core = kTextCore) {
    const Bins bins = binned(picture, area, [](int, int) { return true; });
    Contrast result;
    if (bins.total == 0) return result;
    result.background = result.text = bins.largest().mean();
    const Rect r = common(area, picture.bounds());
    std::vector<std::pair<double, Rgb>> ratios;
    ratios.reserve(static_cast<size_t>(bins.total));
    for (int y = r.UpperLeftCorner.Y; y < r.LowerRightCorner.Y; ++y) {
        for (int x = r.UpperLeftCorner.X; x < r.LowerRightCorner.X; ++x) {
            const Rgb c = picture.at(x, y);
            ratios.push_back({contrastRatio(c, result.background), c});
        }
    }
    if (ratios.size() < core) return result;
    std::nth_element(ratios.begin(), ratios.begin() + (core - 1), ratios.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    result.ratio = ratios[core - 1].first;
    result.text = ratios[core - 1].second;
    return result;
}

// The part of `area` that no cover hides: a cover over one side cuts that
// side off, one over a corner or the middle leaves the largest strip beside it.
Rect uncovered(Rect area, const std::vector<Rect>& covers) {
    for (const Rect& cover : covers) {
        const Rect both = common(area, cover);
        if (empty(both)) continue;
        const Rect strips[] = {
            Rect(area.UpperLeftCorner.X, area.UpperLeftCorner.Y, both.UpperLeftCorner.X, area.LowerRightCorner.Y),
            Rect(both.LowerRightCorner.X, area.UpperLeftCorner.Y, area.LowerRightCorner.X, area.LowerRightCorner.Y),
            Rect(area.UpperLeftCorner.X, area.UpperLeftCorner.Y, area.LowerRightCorner.X, both.UpperLeftCorner.Y),
            Rect(area.UpperLeftCorner.X, both.LowerRightCorner.Y, area.LowerRightCorner.X, area.LowerRightCorner.Y)};
        Rect largest(0, 0, 0, 0);
        for (const Rect& strip : strips)
            if (!empty(strip) && strip.getArea() > largest.getArea()) largest = strip;
        area = largest;
    }
    return area;
}

}  // namespace

double measuredContrast(const Picture& picture, const Rect& area) { return measure(picture, area).ratio; }

std::vector<Finding> checkTextFits(const Widget& root) {
    std::vector<Finding> found;
    walk(root, nullptr, [&](const Widget& w, const Widget*) {
        if (!hasVisibleText(w.text) || w.ellipsizes || empty(w.rect)) return;
        // One pixel of slack for rounding between the font's measure and its drawing.
        if (w.textWidth <= w.textBox.getWidth() + 1 && w.textHeight <= w.textBox.getHeight() + 1) return;
        found.push_back({"text fits", w.name,
                         "needs " + std::to_string(w.textWidth) + "x" + std::to_string(w.textHeight) + ", box " +
                             std::to_string(w.textBox.getWidth()) + "x" + std::to_string(w.textBox.getHeight()) +
                             " at " + text(w.textBox)});
    });
    return found;
}

std::vector<Finding> checkOverlaps(const Widget& root) {
    std::vector<Finding> found;
    walk(root, nullptr, [&](const Widget& w, const Widget*) {
        for (size_t i = 0; i < w.children.size(); ++i) {
            const Widget& a = w.children[i];
            const Rect va = common(a.rect, w.drawn);
            if (empty(va)) continue;
            for (size_t j = i + 1; j < w.children.size(); ++j) {
                const Widget& b = w.children[j];
                // An overlay may lie over its siblings, except over those that must stay clear.
                if ((a.overlay || b.overlay) && !(a.overlay ? b.keepClear : a.keepClear)) continue;
                const Rect both = common(va, common(b.rect, w.drawn));
                if (empty(both)) continue;
                found.push_back({"overlap", a.name + " and " + b.name, "both cover " + text(both)});
            }
        }
    });
    return found;
}

std::vector<Finding> checkInsideParents(const Widget& root) {
    std::vector<Finding> found;
    walk(root, nullptr, [&](const Widget& w, const Widget* parent) {
        if (!parent || empty(w.drawn)) return;
        bool out = false;
        if (parent->round) {
            const Rect& p = parent->drawn;
            const double cx = 0.5 * (p.UpperLeftCorner.X + p.LowerRightCorner.X);
            const double cy = 0.5 * (p.UpperLeftCorner.Y + p.LowerRightCorner.Y);
            const double radius = 0.5 * std::min(p.getWidth(), p.getHeight());
            const Rect& r = w.drawn;
            for (int x : {r.UpperLeftCorner.X, r.LowerRightCorner.X})
                for (int y : {r.UpperLeftCorner.Y, r.LowerRightCorner.Y})
                    out = out || std::hypot(x - cx, y - cy) > radius + 0.5;
        } else {
            out = !within(w.drawn, parent->drawn);
        }
        if (out)
            found.push_back({"inside parent", w.name,
                             "draws into " + text(w.drawn) + ", outside " + parent->name + " " +
                                 (parent->round ? "(round) " : "") + text(parent->drawn)});
    });
    return found;
}

std::vector<Finding> checkContrast(const Widget& root, const Picture& picture, double minimum) {
    std::vector<Finding> found;
    std::vector<Rect> covers;
    walkCovered(root, covers, [&](const Widget& w, const std::vector<Rect>& over) {
        if (!hasVisibleText(w.text) || w.inactive) return;
        // A text partly scrolled out of view may show only background: its rows in view are measured when it is.
        if (!within(w.textBox, w.drawn)) return;
        // Under a window drawn after it the pilot does not see it at all (a
        // pixel's slack: a full-screen window may end a pixel short of the edge).
        const Rect core(w.textBox.UpperLeftCorner.X + 1, w.textBox.UpperLeftCorner.Y + 1,
                        w.textBox.LowerRightCorner.X - 1, w.textBox.LowerRightCorner.Y - 1);
        for (const Rect& cover : over)
            if (within(core, cover)) return;
        // A window over part of it leaves the rest to be read.
        const Rect area = uncovered(common(w.textBox, picture.bounds()), over);
        // Too few pixels to tell text from background, or a strip beside a window narrower
        // than half a line: a glyph's edge at most, not a text the pilot could read.
        if (area.getArea() < 30) return;
        const int line = std::max(1, w.textBox.getHeight());
        if (area != common(w.textBox, picture.bounds()) &&
            (area.getWidth() * 2 < line || area.getHeight() * 2 < line))
            return;
        const Contrast c = measure(picture, area, corePixels(w));
        if (c.ratio >= minimum) return;
        // Nothing but background in the part in sight: the glyphs lie under the window.
        if (area != common(w.textBox, picture.bounds()) && c.ratio < 1.05) return;
        char ratio[32];
        std::snprintf(ratio, sizeof ratio, "%.2f : 1", c.ratio);
        found.push_back({"contrast", w.name,
                         std::string(ratio) + " (text " + text(c.text) + " on " + text(c.background) + " in " +
                             text(area) + ")"});
    });
    return found;
}

namespace {

bool holdsControl(const Widget& w) {
    if (w.control) return true;
    for (const Widget& child : w.children)
        if (holdsControl(child)) return true;
    return false;
}

void controlsIn(const Widget& w, std::vector<const Widget*>& out) {
    if (w.control && !empty(common(w.rect, w.drawn))) out.push_back(&w);
    for (const Widget& child : w.children) controlsIn(child, out);
}

}  // namespace

std::vector<Finding> checkCoveredControls(const Widget& root) {
    std::vector<Finding> found;
    const Widget* top = nullptr;
    std::vector<const Widget*> layers, controls;
    walk(root, nullptr, [&](const Widget& w, const Widget*) {
        if (w.staysOffControls) layers.push_back(&w);
        else if (w.overlay && holdsControl(w)) top = &w;
        if (w.keepClear) controls.push_back(&w);
    });
    if (top) controlsIn(*top, controls);
    for (const Widget* layer : layers) {
        for (const Widget* control : controls) {
            const Rect both = common(layer->rect, common(control->rect, control->drawn));
            if (!empty(both))
                found.push_back({"covers control", layer->name, "hides " + control->name + " at " + text(both)});
        }
    }
    return found;
}

std::vector<const Widget*> widgetsReachingOut(const Widget& root) {
    std::vector<const Widget*> out;
    walk(root, nullptr, [&](const Widget& w, const Widget* parent) {
        if (parent && !empty(w.rect) && !within(w.rect, parent->drawn)) out.push_back(&w);
    });
    return out;
}

std::vector<Finding> checkDrawnOutsideParents(const Widget& root, const Picture& shown, const Picture& hidden) {
    std::vector<Finding> found;
    if (shown.width != hidden.width || shown.height != hidden.height) return found;
    walk(root, nullptr, [&](const Widget& w, const Widget* parent) {
        if (!parent || empty(w.rect) || within(w.rect, parent->drawn)) return;
        int changed = 0;
        const Rect r = common(w.rect, shown.bounds());
        for (int y = r.UpperLeftCorner.Y; y < r.LowerRightCorner.Y; ++y) {
            for (int x = r.UpperLeftCorner.X; x < r.LowerRightCorner.X; ++x) {
                if (inside(parent->drawn, x, y)) continue;
                const Rgb a = shown.at(x, y), b = hidden.at(x, y);
                if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24) ++changed;
            }
        }
        // A few pixels may be a neighbour's soft edge.
        if (changed >= 8)
            found.push_back({"drawn outside clip", w.name,
                             std::to_string(changed) + " pixels outside " + parent->name + " " + text(parent->drawn)});
    });
    return found;
}

std::vector<Finding> checkPanelsBehindDialog(const Picture& picture, const Rect& dialog,
                                             const std::vector<Panel>& panels) {
    std::vector<Finding> found;
    for (const Panel& panel : panels) {
        const Bins bins = binned(picture, panel.rect, [&](int x, int y) { return !inside(dialog, x, y); });
        if (bins.total < 100) continue;
        // A dialog that leaves only a margin of the panel shows too little of
        // it to tell: the margin is often the panel's plain ground.
        if (bins.total * 10L < static_cast<long>(panel.rect.getArea())) continue;
        const Bins::Bin& most = bins.largest();
        if (most.count * 1000L >= bins.total * 995L)
            found.push_back({"panels behind dialog", panel.name,
                             "all " + text(most.mean()) + " outside the dialog " + text(dialog)});
    }
    return found;
}

std::vector<Finding> checkScreen(const Widget& root, const Picture& picture) {
    std::vector<Finding> all = checkTextFits(root);
    for (auto* more : {&checkOverlaps, &checkInsideParents, &checkCoveredControls}) {
        std::vector<Finding> found = more(root);
        all.insert(all.end(), found.begin(), found.end());
    }
    std::vector<Finding> found = checkContrast(root, picture, 4.5);
    all.insert(all.end(), found.begin(), found.end());
    return all;
}

}  // namespace screen
