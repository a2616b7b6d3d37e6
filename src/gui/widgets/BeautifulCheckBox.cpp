#include "gui/widgets/BeautifulCheckBox.h"

#include "gui/draw/EngineCompat.h"
#include "gui/widgets/TapTracking.h"

#include <IGUISkin.h>

#include <algorithm>

using namespace irr;

BeautifulCheckBox::BeautifulCheckBox(const wchar_t* text, video::SColor color, f32 italicGradient,
                                     const core::matrix4* transform, bool centerH, bool centerV,
                                     gui::IGUIEnvironment* env, f32 recommendedSpace_, s32 id, f32 scale, void* data_,
                                     gui::IGUIElement* parent, const core::rect<s32>& rectangle)
    : BeautifulGUIText(text, color, italicGradient, transform, centerH, centerV, env, recommendedSpace_, id, scale,
                       data_, parent, rectangle) {}

BeautifulCheckBox::BeautifulCheckBox(const wchar_t* text, f32 italicGradient, const core::matrix4* transform,
                                     bool centerH, bool centerV, gui::IGUIEnvironment* env, f32 recommendedSpace_,
                                     s32 id, f32 scale, void* data_, gui::IGUIElement* parent,
                                     const core::rect<s32>& rectangle)
    : BeautifulGUIText(text, italicGradient, transform, centerH, centerV, env, recommendedSpace_, id, scale, data_,
                       parent, rectangle) {}

BeautifulCheckBox::~BeautifulCheckBox() = default;

bool BeautifulCheckBox::OnEvent(const SEvent& event) {
    if (trackTap(event, AbsoluteRect, pressed, pressRect) && Parent && isTrulyVisible(this)) {
        // Toggled first, so that the click callback sees the new state.
        checkState = !checkState;
        BeautifulGUIText::OnEvent(event);
        return true;
    }
    return BeautifulGUIText::OnEvent(event);
}

void BeautifulCheckBox::draw() {
    if (!isVisible()) return;
    gui::IGUISkin* skin = Environment->getSkin();
    const s32 s = skin->getSize(gui::EGDS_CHECK_BOX_WIDTH);
    const core::rect<s32> whole = AbsoluteRect;
    core::rect<s32> box;
    box.UpperLeftCorner.X = whole.UpperLeftCorner.X;
    box.UpperLeftCorner.Y = whole.UpperLeftCorner.Y + (whole.getHeight() - s) / 2;
    box.LowerRightCorner.X = box.UpperLeftCorner.X + s;
    box.LowerRightCorner.Y = box.UpperLeftCorner.Y + s;

    gui::EGUI_DEFAULT_COLOR boxColor = gui::EGDC_GRAY_EDITABLE;
    if (isEnabled()) boxColor = pressed ? gui::EGDC_FOCUSED_EDITABLE : gui::EGDC_EDITABLE;
    skin->draw3DSunkenPane(this, skin->getColor(boxColor), false, true, box, &AbsoluteClippingRect);
    if (checkState) {
        const core::position2di centre((box.UpperLeftCorner.X + box.LowerRightCorner.X) / 2,
                                       (box.UpperLeftCorner.Y + box.LowerRightCorner.Y) / 2);
        skin->drawIcon(this, gui::EGDI_CHECK_BOX_CHECKED, centre, 0, 0, false, &AbsoluteClippingRect);
    }

    // The text, its highlight and its children start right of the box.
    AbsoluteRect.UpperLeftCorner.X = std::min(whole.UpperLeftCorner.X + s + 5, whole.LowerRightCorner.X);
    BeautifulGUIText::draw();
    AbsoluteRect = whole;
}
