// An engine button draws its text across its whole width, so a long label
// touches the button's edges. Installed as a button's override font, this one
// draws with the skin's button font and, where a text would come nearer than
// the margin to the left or right edge, draws that text smaller (a scalable
// font only; any other font draws unchanged).
#pragma once

#include "gui/widgets/ForwardingFont.h"

namespace irr { namespace gui { class IGUIEnvironment; } }

class PaddedButtonFont : public ForwardingFont {
public:
    // margin: pixels kept free at either side.
    PaddedButtonFont(irr::gui::IGUIEnvironment* env, irr::s32 margin) : env(env), margin(margin) {}

    void draw(const irr::core::stringw& text, const irr::core::rect<irr::s32>& position, irr::video::SColor color,
              bool hcenter = false, bool vcenter = false, const irr::core::rect<irr::s32>* clip = 0) override;

    // The share of its size at which a text of that width keeps the margin
    // inside a width: at most 1.
    static float share(irr::u32 textWidth, irr::s32 width, irr::s32 margin);

private:
    // The skin's button font; null when there is none (or it is this one).
    irr::gui::IGUIFont* target() const override;

    irr::gui::IGUIEnvironment* env;
    irr::s32 margin;
};
