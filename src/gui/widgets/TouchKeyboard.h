// The on-screen keyboard: rows of touch keys laid out from a keyboard
// definition across the bottom of the screen. Touches become ordinary key
// events posted to the device, a held key repeats ever faster, Shift acts on
// the next key only, and a band above the keys previews the focused box's text.
#pragma once

#include "gui/widgets/IInput.h"
#include "gui/widgets/KeyboardDefinition.h"
#include "gui/widgets/TouchKey.h"

#include <dimension2d.h>

#include <list>
#include <set>
#include <vector>

class Drawer2D;
class ICommonAppContext;
namespace irr {
class IrrlichtDevice;
namespace video { class IVideoDriver; }
}

class TouchKeyboard : public IInput {
public:
    // Lays the keys out for the video driver's screen size at this moment; the
    // owner builds a new keyboard after a screen change.
    TouchKeyboard(ICommonAppContext* context, irr::video::SColor color, const KeyboardDefinition& definition);
    TouchKeyboard(const TouchKeyboard&) = delete;
    TouchKeyboard& operator=(const TouchKeyboard&) = delete;
    ~TouchKeyboard() override;

    void render() override;
    bool processEvent(const irr::SEvent& event) override;
    void OnSelect() override;
    void setColor(irr::video::SColor c) override { color = c; }
    void OnDeSelect() override;
    bool isPreferredInput(int editType) override { return editTypes.count(editType) != 0; }

    // Posts the key's event to the device (see the emitting rule in the .cpp).
    void emitEvent(TouchKey* key);

    const std::vector<std::list<TouchKey>>& getRows() const { return rows; }
    int getTop() const { return top; }
    bool isShiftOn() const { return shift; }
    irr::core::dimension2d<irr::u32> getLabelSize() const { return labelSize; }
    double getSideMarginPixels() const { return sideMarginPixels; }
    irr::video::SColor getColor() const { return color; }
    // The colour the keys are filled with: the keyboard's colour, at least
    // kLeastKeyAlpha opaque. The keys lie over gauges, maps and the dialog's
    // own text; a see-through key mixes both layers' glyphs, and a colour of
    // alpha 0 (a set-up without the colour keys) drew no keys at all.
    static constexpr irr::u32 kLeastKeyAlpha = 235;
    irr::video::SColor getKeyColor() const;

private:
    void resetKeys();

    ICommonAppContext* context;
    irr::IrrlichtDevice* device;
    irr::video::IVideoDriver* driver;
    Drawer2D* drawer;
    irr::video::SColor color;
    int screenWidth;
    int screenHeight;
    std::vector<std::list<TouchKey>> rows;  // list nodes keep every key at a fixed address
    int top = 0;
    irr::SEvent::SKeyInput backspaceEvent;
    bool shift = false;
    irr::core::dimension2d<irr::u32> labelSize;
    double sideMarginPixels = 0.0;
    std::set<int> editTypes;
};
