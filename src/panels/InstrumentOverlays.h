// The attitude indicator and the compass drawn over the GUI while the details
// view is shown: in their caller's place, in a fixed place beside the manual
// while it is shown, or both in the lower right corner once a tap minimised
// them. Main thread only.
#pragma once

#include <IEventReceiver.h>
#include <rect.h>

#include <functional>

class PanelEnvironment;
class IPanel;
namespace irr {
namespace gui { class IGUIEnvironment; class IGUISkin; }
}

class InstrumentOverlays {
public:
    // manualShown tells whether the manual is on the screen now.
    InstrumentOverlays(irr::gui::IGUIEnvironment* gui, std::function<bool()> manualShown);
    ~InstrumentOverlays();
    InstrumentOverlays(const InstrumentOverlays&) = delete;
    InstrumentOverlays& operator=(const InstrumentOverlays&) = delete;

    // The two instruments, made once a layout is loaded (kept until destroyed).
    void create(PanelEnvironment& environment);
    void destroy();
    // The default and minimised places for this screen; both hidden, neither minimised.
    void setUpScreen(int width, int height, int buttonHeight);

    // A non-null rectangle becomes the overlay's place.
    void setAttitudeIndicator(bool visible, irr::core::rect<irr::s32>* rect);
    void setCompass(bool visible, irr::core::rect<irr::s32>* rect);
    bool isAttitudeIndicatorVisible() const { return attitude.visible; }
    bool isCompassVisible() const { return compass.visible; }
    bool areMinimized() const { return minimized; }
    // Where the overlays are drawn now (their caller's, default or minimised place).
    irr::core::rect<irr::s32> getAttitudeIndicatorRect() const { return drawingRect(attitude); }
    irr::core::rect<irr::s32> getCompassRect() const { return drawingRect(compass); }

    void render();
    // A tap (press and release) on a shown overlay minimises both or brings
    // them back; true when the tap was consumed.
    bool processEvent(const irr::SEvent& event);

private:
    // An instrument overlay: its panel (none before the first layout load),
    // visibility and its three places.
    struct Overlay {
        IPanel* panel = nullptr;
        bool visible = false;
        irr::core::rect<irr::s32> callerRect;
        irr::core::rect<irr::s32> defaultRect;
        irr::core::rect<irr::s32> minimizedRect;
    };

    const irr::core::rect<irr::s32>& drawingRect(const Overlay& overlay) const;
    irr::gui::IGUISkin* skin() const;

    irr::gui::IGUIEnvironment* gui;
    std::function<bool()> manualShown;
    Overlay attitude;
    Overlay compass;
    bool minimized = false;
    bool pressed = false;
};
