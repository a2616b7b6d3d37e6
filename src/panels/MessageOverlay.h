// The timed message overlay: one message per owner, joined every frame into
// one box over the panels, coloured by the most urgent class, faded out in its
// last second and dismissed by a tap. The context owns the one overlay; the
// panel shell lays it out for each screen, draws it after the GUI and offers
// it every pointer event first. Everything runs on the main thread.
#pragma once

#include <IEventReceiver.h>
#include <SColor.h>
#include <rect.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace irr {
class IrrlichtDevice;
namespace gui { class IGUIFont; }
}

class MessageOverlay {
public:
    // Colour class of a message: 1 information (grey), 2 warning (yellow),
    // 3 alert (red), anything else good news (green).
    typedef int MESSAGECOLOR;

    // The screen the box is laid out on, as the panel shell sets it up.
    struct Screen {
        int width = 0;
        int height = 0;
        int buttonHeight = 0;
        bool portrait = false;
        // The rows between which the panels are laid out.
        int bandBottom = 0;
    };

    explicit MessageOverlay(irr::IrrlichtDevice* device);
    MessageOverlay(const MessageOverlay&) = delete;
    MessageOverlay& operator=(const MessageOverlay&) = delete;

    // Posts (or replaces) the owner's message while messages are accepted;
    // duration in ms, negative: until the owner removes it.
    void setMessage(void* owner, std::wstring text, MESSAGECOLOR color, int durationMs);
    void setMessage(void* owner, const std::string& utf8Text, MESSAGECOLOR color, int durationMs);
    void removeMessage(void* owner);
    // Hides the box and forgets every message.
    void clear();
    // The same for a view that takes the whole screen (the manual), but the
    // messages without a duration are held: their owners post them once and
    // count on them staying (the approach's accuracy warning). releaseHeld()
    // shows again those that their owners did not remove or replace meanwhile.
    void clearHoldingStanding();
    void releaseHeld();
    void setAcceptMessagesEnabled(bool enabled) { acceptMessages = enabled; }
    bool isAcceptMessagesEnabled() const { return acceptMessages; }
    // From "messagesDisabled": messages are collected but the box is neither drawn nor tappable.
    void setDisabled(bool disabled) { messagesDisabled = disabled; }
    bool isDisabled() const { return messagesDisabled; }
    // Set by full-screen modal windows while they are open.
    void setSuppressed(bool suppressed) { messageOverlaySuppressed = suppressed; }
    bool isSuppressed() const { return messageOverlaySuppressed; }
    // The screen rows that panels reserve for their own controls: the box keeps above them.
    void clearNonMessageYArea();
    void updateNonMessageYArea(int top, int bottom);
    // The reserved rows so far; top above bottom only once a panel reserved some.
    int getNonMessageTop() const { return nonMessageTop; }
    int getNonMessageBottom() const { return nonMessageBottom; }

    // The screen rectangles of the primary instruments on the shown page: after
    // a glance at a new message the box keeps off them, shortened if need be.
    // Set every frame by the panel shell.
    void setInstrumentAreas(std::vector<irr::core::rect<irr::s32>> areas);
    // How long a newly posted message may lie over the instruments.
    static constexpr int kGlanceMs = 3000;

    // A new screen: the reserved rows, the tap and the flags start afresh.
    void setScreen(const Screen& screen);
    // Joins the current messages into the box and draws it; once per frame.
    void render();
    // True when the tap rules of the box consumed the pointer event.
    bool processEvent(const irr::SEvent& event);

    // Told where the box lies (null: nowhere) and whether the overlay is shown,
    // for the event queue's tap routing.
    void setReports(std::function<void(const irr::core::rect<irr::s32>*)> box, std::function<void(bool)> visible);
    // The top edge of the download progress box (the screen height while there is none): the box keeps above it.
    void setDownloadIndication(std::function<int()> top) { downloadIndication = std::move(top); }

    bool isMessageBoxShown() const { return boxShown; }
    // True when the box would look other than in its last drawing: a message
    // came, changed, went or expired, its glance ended, or the box is in its
    // fading second. Its place against windows, pages and the download box
    // changes with them, which draw a frame anyway.
    bool changesOnScreen() const;
    // The box was drawn by the frame now on screen, so a tap may meet it.
    bool isDrawnInThisFrame() const;
    // The count of frames begun (framesBegun) when the box was last drawn; 0 if never.
    unsigned long lastDrawnFrame() const { return boxDrawnInAFrame ? drawnFrame : 0; }
    const irr::core::rect<irr::s32>& getMessageBoxRect() const { return boxRect; }
    const std::wstring& getMessageBoxText() const { return boxText; }
    // Every message behind the box has expired: it is in its last second, drawn fainter every frame.
    bool isMessageBoxFading() const;
    // True while a newly shown message may still lie over the instruments (its glance).
    bool isInGlance() const;
    // The box background as it will be drawn in the next frame (fading in the last second).
    irr::video::SColor getMessageBoxBackground() const { return boxBackground; }
    // The overlay's clock in ms; getMilliSecs unless replaced (tests step it by hand).
    void setMessageClock(std::function<std::uint32_t()> clock) { messageClock = std::move(clock); }

private:
    struct MessageContent {
        std::wstring text;
        MESSAGECOLOR color;
        std::uint32_t start;
        int duration;
    };

    // Lays out the box of the current text for this frame.
    // False when it finds no place clear of the controls on top: not drawn then.
    bool layOut(irr::gui::IGUIFont* font);
    // Moves the laid-out box off the controls of the GUI and, after the glance,
    // off the instruments; shortens it where no free rows hold all of it.
    bool keepClear(const std::wstring& byUrgency, irr::gui::IGUIFont* font);
    void hideMessageBox();
    // What the box shows at `now`: the messages still current, the glance, the flags.
    std::size_t lookAt(std::uint32_t now) const;
    std::size_t drawnLook = 0;
    void reportMessageBox(const irr::core::rect<irr::s32>* box);
    // The row above which the download indication leaves room.
    int downloadIndicationRow() const;
    std::function<int()> downloadIndication;

    irr::IrrlichtDevice* device;
    Screen screen;
    std::map<void*, MessageContent> messages;
    std::map<void*, MessageContent> held;
    bool acceptMessages = true;
    bool messagesDisabled = false;
    bool messageOverlaySuppressed = false;
    int nonMessageTop = 0;
    int nonMessageBottom = 0;
    std::vector<irr::core::rect<irr::s32>> instrumentAreas;
    // The owners of the last frame's messages and when the newest of them came.
    std::vector<void*> shownOwners;
    std::uint32_t glanceStart = 0;
    // The frames that drew the box and set the instrument areas: both hold for that frame only.
    unsigned long drawnFrame = 0;
    bool boxDrawnInAFrame = false;
    unsigned long instrumentFrame = 0;
    // The joined messages in their fixed order, and the most urgent first for a shortened box.
    std::wstring boxJoined;
    std::wstring boxByUrgency;

    bool boxCloseRow = true;
    std::wstring boxText;
    irr::core::rect<irr::s32> boxRect;
    irr::core::rect<irr::s32> boxTextRect;
    irr::core::rect<irr::s32> boxCloseRect;
    int boxBottomLine = 0;
    std::uint32_t boxStart = 0;
    int boxLifetime = 0;
    irr::video::SColor boxBackground;
    irr::video::SColor boxTextColor;
    bool boxShown = false;
    bool pressedInBox = false;
    std::function<std::uint32_t()> messageClock;
    std::function<void(const irr::core::rect<irr::s32>*)> boxReport;
    std::function<void(bool)> visibleReport;
};
