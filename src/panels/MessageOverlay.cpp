// The message overlay: one message per owner, joined every frame into one box
// below the panel band (or, where that row cannot hold it, above the band's
// bottom), coloured by the most urgent class, faded out in its last second and
// dismissed by a tap.
#include "panels/MessageOverlay.h"

#include "gui/draw/EngineCompat.h"
#include "gui/draw/font.h"
#include "gui/widgets/FocusRules.h"
#include "util/mathUtils.h"
#include "util/timing.h"
#include "util/utf8.h"

#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUIElement.h>
#include <IGUISkin.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>
#include <vector>

using namespace irr;

namespace {

const video::SColor kInformation(0xC8C8C8C8);
const video::SColor kWarning(0xC8FFFF00);
// Opaque: black on red at alpha 200 over the black screen read 3.5 : 1, below
// a legible contrast; opaque red gives 5.25 : 1 over any background.
const video::SColor kAlert(0xFFFF0000);
// As opaque as the other classes: at half alpha the black text over the
// green read dark green on green, below a legible contrast.
const video::SColor kGoodNews(0xC800FF00);
const video::SColor kBoxText(0xFF000000);
constexpr int kBoxLifetimeMs = 1000;

// Classes outside 1 to 3 are good news: the least urgent.
int urgencyOf(MessageOverlay::MESSAGECOLOR color) { return color >= 1 && color <= 3 ? color : 0; }

video::SColor backgroundOf(int urgency) {
    switch (urgency) {
        case 1: return kInformation;
        case 2: return kWarning;
        case 3: return kAlert;
        default: return kGoodNews;
    }
}

// An outline one pixel wide.
void drawOutline(video::IVideoDriver* driver, const core::rect<s32>& r, video::SColor color) {
    const core::position2d<s32> ul = r.UpperLeftCorner;
    const core::position2d<s32> lr = r.LowerRightCorner;
    driver->draw2DLine(ul, core::position2d<s32>(lr.X, ul.Y), color);
    driver->draw2DLine(core::position2d<s32>(lr.X, ul.Y), lr, color);
    driver->draw2DLine(lr, core::position2d<s32>(ul.X, lr.Y), color);
    driver->draw2DLine(core::position2d<s32>(ul.X, lr.Y), ul, color);
}

core::rect<s32> outlineOf(const core::rect<s32>& r) {
    return core::rect<s32>(r.UpperLeftCorner.X + 2, r.UpperLeftCorner.Y + 2, r.LowerRightCorner.X - 1,
                           r.LowerRightCorner.Y - 1);
}

// The kinds of GUI element a pilot taps or types into: those the input device
// can focus, and the scrolled ones.
bool isControl(gui::EGUI_ELEMENT_TYPE type) {
    return isFocusableKind(type) || type == gui::EGUIET_SCROLL_BAR || type == gui::EGUIET_SPIN_BOX ||
           type == gui::EGUIET_TABLE || type == gui::EGUIET_TREE_VIEW;
}

// The screen rectangles of the shown controls under `element`.
void collectControls(gui::IGUIElement* element, std::vector<core::rect<s32>>& out) {
    if (!element->isVisible()) return;
    if (isControl(element->getType())) {
        const core::rect<s32> r = element->getAbsoluteClippingRect();
        if (r.getWidth() > 0 && r.getHeight() > 0) out.push_back(r);
    }
    for (gui::IGUIElement* child : element->getChildren()) collectControls(child, out);
}

// What takes the taps: the topmost shown modal screen, whose controls alone
// can be tapped while it is open, or the whole GUI.
gui::IGUIElement* topWindow(gui::IGUIElement* root) {
    const core::list<gui::IGUIElement*>& children = root->getChildren();
    for (auto it = children.getLast(); it != children.end(); --it)
        if ((*it)->isVisible() && (*it)->getType() == gui::EGUIET_MODAL_SCREEN) return *it;
    return root;
}

// A run of screen rows, top included, bottom not.
struct Rows {
    int top;
    int bottom;
    int height() const { return bottom - top; }
};

// The runs of rows from 0 to `screenHeight` that no obstacle crossing the columns left to right takes.
std::vector<Rows> freeRows(const std::vector<core::rect<s32>>& obstacles, int left, int right, int screenHeight) {
    std::vector<Rows> taken;
    for (const core::rect<s32>& r : obstacles)
        if (r.UpperLeftCorner.X < right && r.LowerRightCorner.X > left)
            taken.push_back({r.UpperLeftCorner.Y, r.LowerRightCorner.Y});
    std::sort(taken.begin(), taken.end(), [](const Rows& a, const Rows& b) { return a.top < b.top; });
    std::vector<Rows> free;
    int from = 0;
    for (const Rows& t : taken) {
        if (t.top > from) free.push_back({from, std::min(t.top, screenHeight)});
        from = std::max(from, t.bottom);
    }
    if (from < screenHeight) free.push_back({from, screenHeight});
    return free;
}

// The first lines of a wrapped text that fit `height`; the last kept line ends in "..." when lines are left out.
std::wstring shortenedToHeight(const std::wstring& wrapped, int height, gui::IGUIFont* font) {
    std::wstring kept;
    size_t from = 0;
    while (from <= wrapped.size()) {
        size_t end = wrapped.find(L'\n', from);
        if (end == std::wstring::npos) end = wrapped.size();
        const std::wstring candidate = (kept.empty() ? L"" : kept + L"\n") + wrapped.substr(from, end - from);
        const bool last = end == wrapped.size();
        const std::wstring shown = last ? candidate : candidate + L"...";
        if (static_cast<int>(font->getDimension(shown.c_str()).Height) > height) break;
        kept = candidate;
        if (last) return kept;
        from = end + 1;
    }
    return kept.empty() ? kept : kept + L"...";
}

}  // namespace

MessageOverlay::MessageOverlay(irr::IrrlichtDevice* device)
    : device(device), messageClock([] { return static_cast<std::uint32_t>(getMilliSecs()); }) {}

void MessageOverlay::setMessage(void* owner, std::wstring text, MESSAGECOLOR color, int durationMs) {
    if (!acceptMessages) return;
    held.erase(owner);
    messages[owner] = MessageContent{std::move(text), color, messageClock(), durationMs};
}

void MessageOverlay::setMessage(void* owner, const std::string& utf8Text, MESSAGECOLOR color, int durationMs) {
    setMessage(owner, convertUtf8ToWString(utf8Text), color, durationMs);
}

void MessageOverlay::removeMessage(void* owner) {
    messages.erase(owner);
    held.erase(owner);
}

void MessageOverlay::clear() {
    hideMessageBox();
    messages.clear();
}

void MessageOverlay::clearHoldingStanding() {
    for (const auto& entry : messages)
        if (entry.second.duration < 0) held[entry.first] = entry.second;
    clear();
}

void MessageOverlay::releaseHeld() {
    // A message posted since is the owner's newer word.
    for (auto& entry : held) messages.emplace(entry.first, std::move(entry.second));
    held.clear();
}

void MessageOverlay::setInstrumentAreas(std::vector<core::rect<s32>> areas) {
    instrumentAreas = std::move(areas);
    instrumentFrame = framesBegun();
}

void MessageOverlay::clearNonMessageYArea() {
    nonMessageTop = screen.height;
    nonMessageBottom = 0;
}

void MessageOverlay::updateNonMessageYArea(int top, int bottom) {
    nonMessageTop = std::min(nonMessageTop, top);
    nonMessageBottom = std::max(nonMessageBottom, bottom);
}

int MessageOverlay::downloadIndicationRow() const {
    // Without a package manager nothing is drawn there: the whole screen is the overlay's.
    return downloadIndication ? downloadIndication() : screen.height;
}

void MessageOverlay::setScreen(const Screen& shown) {
    screen = shown;
    clearNonMessageYArea();
    pressedInBox = false;
    acceptMessages = true;
    messagesDisabled = false;
    messageOverlaySuppressed = false;
}

void MessageOverlay::setReports(std::function<void(const core::rect<s32>*)> box, std::function<void(bool)> visible) {
    boxReport = std::move(box);
    visibleReport = std::move(visible);
}

void MessageOverlay::reportMessageBox(const core::rect<s32>* box) {
    if (boxReport) boxReport(box);
}

void MessageOverlay::hideMessageBox() {
    boxShown = false;
    pressedInBox = false;
    reportMessageBox(nullptr);
}

bool MessageOverlay::isInGlance() const {
    return isMessageBoxShown() && TimeDiff(messageClock(), glanceStart) < kGlanceMs;
}

bool MessageOverlay::isMessageBoxFading() const {
    if (!boxShown) return false;
    // The box outlives its messages by its fading second.
    const std::uint32_t now = messageClock();
    for (const auto& entry : messages)
        if (entry.second.duration < 0 || TimeDiff(now, entry.second.start) <= entry.second.duration) return false;
    return true;
}

void MessageOverlay::render() {
    video::IVideoDriver* driver = device->getVideoDriver();
    const std::uint32_t now = messageClock();
    gui::IGUISkin* skin = device->getGUIEnvironment()->getSkin();
    gui::IGUIFont* font = skin ? skin->getFont() : nullptr;
    if (!messages.empty()) {
        std::wstring joined;
        int urgency = 0;
        std::vector<void*> owners;
        std::vector<std::pair<int, const std::wstring*>> ranked;
        for (auto it = messages.begin(); it != messages.end();) {
            const MessageContent& m = it->second;
            if (m.duration >= 0 && TimeDiff(now, m.start) > m.duration) {
                it = messages.erase(it);
                continue;
            }
            if (!joined.empty()) joined += L'\n';
            joined += m.text;
            urgency = std::max(urgency, urgencyOf(m.color));
            owners.push_back(it->first);
            ranked.push_back({urgencyOf(m.color), &m.text});
            ++it;
        }
        // A message of a new owner may lie over the instruments for a glance.
        for (void* owner : owners)
            if (std::find(shownOwners.begin(), shownOwners.end(), owner) == shownOwners.end()) glanceStart = now;
        shownOwners = owners;
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& l, const auto& r) { return l.first > r.first; });
        std::wstring byUrgency;
        for (const auto& entry : ranked) byUrgency += (byUrgency.empty() ? L"" : L"\n") + *entry.second;
        if (!joined.empty() && font) {
            boxJoined = joined;
            boxByUrgency = byUrgency;
            boxCloseRow = false;
            boxStart = now;
            boxLifetime = kBoxLifetimeMs;
            boxBackground = backgroundOf(urgency);
            boxTextColor = kBoxText;
            boxShown = true;
        }
    }
    if (messages.empty()) shownOwners.clear();
    const bool shownNow = boxShown && !messagesDisabled && !messageOverlaySuppressed && font;
    const int age = TimeDiff(now, boxStart);
    if (shownNow && age > boxLifetime) {
        hideMessageBox();
        if (visibleReport) visibleReport(!messageOverlaySuppressed);
        drawnLook = lookAt(now);
        return;
    }
    // Placed in every frame against what is on top in this frame: a window
    // opened since the message came must find its controls free.
    const bool clear = boxShown && font && layOut(font);
    bool drawn = false;
    if (shownNow && clear) {
        const video::SColor background = boxBackground;
        const u32 alpha = background.getAlpha();
        const float left = static_cast<float>(boxLifetime - age) / 1000.0f;
        // The fade compounds from frame to frame over the last second.
        if (left <= 1.0f) boxBackground.setAlpha(static_cast<u32>(left * alpha + 0.5f));

        driver->setViewPort(core::rect<s32>(core::position2d<s32>(0, 0), driver->getScreenSize()));
        driver->draw2DRectangle(background, boxRect);
        const video::SColor frame(alpha, 0, 0, 0);
        drawOutline(driver, outlineOf(boxRect), frame);
        if (boxCloseRow) {
            drawOutline(driver, outlineOf(boxCloseRect), frame);
            font->draw(L"Close", boxCloseRect, frame, true, true);
        }
        font->draw(boxText.c_str(), boxTextRect,
                   video::SColor(alpha, boxTextColor.getRed(), boxTextColor.getGreen(), boxTextColor.getBlue()), true,
                   true);
        drawn = true;
    }
    // The tap shield is the box of this frame, or nothing.
    drawnFrame = drawn ? framesBegun() : 0;
    boxDrawnInAFrame = drawn;
    reportMessageBox(drawn ? &boxRect : nullptr);
    if (visibleReport) visibleReport(!messageOverlaySuppressed);
    drawnLook = lookAt(now);
}

std::size_t MessageOverlay::lookAt(std::uint32_t now) const {
    std::size_t look = 0x6d2b79f5;
    const auto mix = [&look](std::size_t v) { look ^= v + 0x9e3779b97f4a7c15ull + (look << 6) + (look >> 2); };
    for (const auto& entry : messages) {
        const MessageContent& m = entry.second;
        if (m.duration >= 0 && TimeDiff(now, m.start) > m.duration) continue;
        mix(std::hash<const void*>()(entry.first));
        mix(std::hash<std::wstring>()(m.text));
        mix(static_cast<std::size_t>(m.color));
    }
    mix(boxShown ? 1 : 2);
    mix(boxShown && TimeDiff(now, glanceStart) < kGlanceMs ? 3 : 4);
    mix(messagesDisabled ? 5 : 6);
    mix(messageOverlaySuppressed ? 7 : 8);
    return look;
}

bool MessageOverlay::changesOnScreen() const {
    // Without messages a shown box fades out over its last second.
    if (boxShown && messages.empty()) return true;
    return lookAt(messageClock()) != drawnLook;
}

bool MessageOverlay::isDrawnInThisFrame() const { return boxDrawnInAFrame && drawnFrame == framesBegun(); }

bool MessageOverlay::layOut(gui::IGUIFont* font) {
    const bool closeRow = boxCloseRow;
    const std::wstring& text = boxJoined;
    const int W = screen.width;
    const int b = screen.buttonHeight;
    boxText = makeWordWrappedText(text, static_cast<u32>(std::max(0, static_cast<int>(0.9 * W))), font, true, true);
    const core::dimension2d<u32> size = font->getDimension(boxText.c_str());
    const int tw = static_cast<int>(size.Width);
    const int th = static_cast<int>(size.Height);

    const double f = 0.5 * W - 0.5 * tw;
    const int g = f > 0 ? static_cast<int>(f + 0.5) : 0;

    const int h = screen.portrait ? screen.bandBottom : screen.bandBottom - b;
    const int d = downloadIndicationRow();
    int A = std::min(h, d) - 5;
    auto textTop = [&](int bottomLine) { return closeRow ? bottomLine - th - b - 10 : bottomLine - th; };
    int T = textTop(A);
    const bool reserved = nonMessageTop < nonMessageBottom;
    auto meetsReserved = [&](int top, int bottom) {
        auto inBand = [&](int y) { return y >= nonMessageTop && y <= nonMessageBottom; };
        return reserved && (inBand(top) || inBand(bottom) || (nonMessageTop >= top && nonMessageBottom <= bottom));
    };
    // The row below the panel band (the menu bar's, while no menu takes it)
    // holds a short box without hiding any panel; inside the band it would lie
    // across the instruments.
    const int belowA = screen.height - 6;
    const int belowT = textTop(belowA);
    if (belowT - 5 >= screen.bandBottom && !meetsReserved(belowT, belowA)) {
        A = belowA;
        T = belowT;
    } else if (meetsReserved(T, A)) {
        A = nonMessageTop - 5;
        T = textTop(A);
    }
    boxBottomLine = A;
    boxRect = core::rect<s32>(g - 5, T - 5, g + tw + 10, A + 5);
    boxTextRect = core::rect<s32>(g, T, g + tw, closeRow ? A - b - 10 : A);
    const double D = tw + 15;
    boxCloseRect = core::rect<s32>(static_cast<s32>(g + D * 0.125), static_cast<s32>(A - 0.5 * b),
                                   static_cast<s32>(g + D * 0.375), A);
    return closeRow || keepClear(boxByUrgency, font);
}

bool MessageOverlay::keepClear(const std::wstring& byUrgency, gui::IGUIFont* font) {
    std::vector<core::rect<s32>> controls;
    collectControls(topWindow(device->getGUIEnvironment()->getRootGUIElement()), controls);
    if (nonMessageTop < nonMessageBottom)
        controls.push_back(core::rect<s32>(0, nonMessageTop, screen.width, nonMessageBottom + 1));
    std::vector<core::rect<s32>> all = controls;
    if (instrumentFrame == framesBegun() && TimeDiff(messageClock(), glanceStart) >= kGlanceMs)
        all.insert(all.end(), instrumentAreas.begin(), instrumentAreas.end());
    auto meetsAny = [this](const std::vector<core::rect<s32>>& obstacles) {
        for (const core::rect<s32>& r : obstacles)
            if (boxRect.isRectCollided(r)) return true;
        return false;
    };
    if (!meetsAny(all)) return true;

    const int partLine = boxBottomLine;
    // A shortened box ends in "...", which may widen its longest line.
    const int dots = static_cast<int>(font->getDimension(L"...").Width);
    const int lineHeight = static_cast<int>(font->getDimension(L"A").Height);
    auto place = [&](const std::wstring& text, const Rows& rows, int centre) {
        const core::dimension2d<u32> size = font->getDimension(text.c_str());
        const int tw = static_cast<int>(size.Width);
        const int th = static_cast<int>(size.Height);
        const double f = centre - 0.5 * tw;
        const int g = f > 0 ? static_cast<int>(f + 0.5) : 0;
        // As near to the usual bottom line as the free rows allow.
        const int A = std::max(rows.top + th + 5, std::min(partLine, rows.bottom - 5));
        boxText = text;
        boxBottomLine = A;
        boxRect = core::rect<s32>(g - 5, A - th - 5, g + tw + 10, A + 5);
        boxTextRect = core::rect<s32>(g, A - th, g + tw, A);
    };
    const int fullHeight = boxRect.getHeight();
    const int halfWidth = (boxRect.getWidth() + dots + 1) / 2;
    // Where the box may stand across: the screen's middle first, then the middle of each stretch of columns
    // that no instrument reaches into (beside a column of instruments, over the map).
    auto centres = [&](bool offInstruments) {
        std::vector<int> out{screen.width / 2};
        // Over the instruments the box may stand across the middle only.
        if (!offInstruments) return out;
        std::vector<std::pair<int, int>> taken;
        for (const core::rect<s32>& r : instrumentAreas) taken.push_back({r.UpperLeftCorner.X, r.LowerRightCorner.X});
        std::sort(taken.begin(), taken.end());
        int from = 0;
        auto gap = [&](int a, int b) {
            if (b - a >= 2 * halfWidth) out.push_back(std::clamp(screen.width / 2, a + halfWidth, b - halfWidth));
        };
        for (const auto& [a, b] : taken) {
            if (a > from) gap(from, a);
            from = std::max(from, b);
        }
        if (from < screen.width) gap(from, screen.width);
        return out;
    };
    // Off the instruments first; only where that leaves no line, over them but off the controls.
    struct Pass {
        const std::vector<core::rect<s32>>* obstacles;
        bool offInstruments;
    };
    for (const Pass& pass : {Pass{&all, true}, Pass{&controls, false}}) {
        const std::vector<core::rect<s32>>* obstacles = pass.obstacles;
        for (const int centre : centres(pass.offInstruments)) {
            const std::vector<Rows> free = freeRows(*obstacles, centre - halfWidth, centre + halfWidth, screen.height);
            const Rows* nearest = nullptr;
            auto distance = [partLine](const Rows& r) {
                return partLine < r.top ? r.top - partLine : partLine > r.bottom ? partLine - r.bottom : 0;
            };
            for (const Rows& r : free)
                if (r.height() >= fullHeight && (!nearest || distance(r) < distance(*nearest))) nearest = &r;
            if (nearest) {
                place(boxText, *nearest, centre);
                return true;
            }
        }
        const int centre = screen.width / 2;
        const std::vector<Rows> free = freeRows(*obstacles, centre - halfWidth, centre + halfWidth, screen.height);
        const Rows* tallest = nullptr;
        for (const Rows& r : free)
            if (!tallest || r.height() > tallest->height()) tallest = &r;
        if (tallest && tallest->height() >= lineHeight + 10) {
            const std::wstring wrapped =
                makeWordWrappedText(byUrgency, static_cast<u32>(std::max(0, static_cast<int>(0.9 * screen.width))),
                                    font, true, true);
            place(shortenedToHeight(wrapped, tallest->height() - 10, font), *tallest, centre);
            return true;
        }
    }
    // No row is free of the controls even for one line: the box waits, with
    // its messages, until the window on top leaves room.
    return false;
}

bool MessageOverlay::processEvent(const SEvent& event) {
    if (event.EventType != EET_MOUSE_INPUT_EVENT) return false;
    // A box the last frame did not draw is not there to tap.
    if (!isDrawnInThisFrame()) return false;
    const bool inside = boxRect.isPointInside(core::vector2d<s32>(event.MouseInput.X, event.MouseInput.Y));
    switch (event.MouseInput.Event) {
        case EMIE_LMOUSE_PRESSED_DOWN:
            pressedInBox = inside;
            return inside;
        case EMIE_LMOUSE_LEFT_UP:
            if (!pressedInBox) return false;
            // The press belonged to the box, so its release does too.
            pressedInBox = false;
            if (inside) {
                hideMessageBox();
                messages.clear();
            }
            return true;
        default:
            return pressedInBox;
    }
}
