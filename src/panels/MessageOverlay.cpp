// The message overlay: one message per owner, joined every frame into one box
// below the panel band (or, where that row cannot hold it, above the band's
// bottom), coloured by the most urgent class, faded out in its last second and
// dismissed by a tap.
#include "panels/MessageOverlay.h"

#include "gui/draw/font.h"
#include "util/mathUtils.h"
#include "util/timing.h"
#include "util/utf8.h"

#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUISkin.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>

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
    if (!messages.empty()) {
        std::wstring joined;
        int urgency = 0;
        for (auto it = messages.begin(); it != messages.end();) {
            const MessageContent& m = it->second;
            if (m.duration >= 0 && TimeDiff(now, m.start) > m.duration) {
                it = messages.erase(it);
                continue;
            }
            if (!joined.empty()) joined += L'\n';
            joined += m.text;
            urgency = std::max(urgency, urgencyOf(m.color));
            ++it;
        }
        layOut(joined, backgroundOf(urgency), kBoxText, kBoxLifetimeMs, false);
    }
    if (boxShown && !messagesDisabled && !messageOverlaySuppressed) {
        const int age = TimeDiff(now, boxStart);
        if (age > boxLifetime) {
            hideMessageBox();
            return;
        }
        const video::SColor background = boxBackground;
        const u32 alpha = background.getAlpha();
        const float left = static_cast<float>(boxLifetime - age) / 1000.0f;
        // The fade compounds from frame to frame over the last second.
        if (left <= 1.0f) boxBackground.setAlpha(static_cast<u32>(left * alpha + 0.5f));

        driver->setViewPort(core::rect<s32>(core::position2d<s32>(0, 0), driver->getScreenSize()));
        driver->draw2DRectangle(background, boxRect);
        const video::SColor frame(alpha, 0, 0, 0);
        drawOutline(driver, outlineOf(boxRect), frame);
        gui::IGUISkin* skin = device->getGUIEnvironment()->getSkin();
        gui::IGUIFont* font = skin ? skin->getFont() : nullptr;
        if (boxCloseRow) {
            drawOutline(driver, outlineOf(boxCloseRect), frame);
            if (font) font->draw(L"Close", boxCloseRect, frame, true, true);
        }
        if (font) {
            font->draw(boxText.c_str(), boxTextRect,
                       video::SColor(alpha, boxTextColor.getRed(), boxTextColor.getGreen(), boxTextColor.getBlue()),
                       true, true);
        }
    }
    if (visibleReport) visibleReport(!messageOverlaySuppressed);
}

void MessageOverlay::layOut(std::wstring text, video::SColor background, video::SColor textColor, int lifetimeMs,
                            bool closeRow) {
    if (text.empty()) return;
    gui::IGUISkin* skin = device->getGUIEnvironment()->getSkin();
    gui::IGUIFont* font = skin ? skin->getFont() : nullptr;
    if (!font) return;
    boxCloseRow = closeRow;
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

    boxStart = messageClock();
    boxLifetime = lifetimeMs;
    boxBackground = background;
    boxTextColor = textColor;
    boxShown = true;
    reportMessageBox(&boxRect);
}

bool MessageOverlay::processEvent(const SEvent& event) {
    if (event.EventType != EET_MOUSE_INPUT_EVENT) return false;
    if (!boxShown || messagesDisabled || messageOverlaySuppressed) return false;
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
