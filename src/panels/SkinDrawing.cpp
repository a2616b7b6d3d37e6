// The skin's drawing primitives: panes are nine-patch images tinted with a
// colour; buttons take their look from the style their element id names.
#include "panels/Skin.h"

#include "gui/draw/Drawer2D.h"
#include "gui/widgets/IAggregatableGUIElement.h"
#include "panels/ButtonTextColorFont.h"
#include "util/mathUtils.h"

#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>

using namespace irr;

namespace {

const video::SColor kSkinWhite(0xffffffff);

video::SColor halved(video::SColor c) {
    return video::SColor(c.getAlpha(), c.getRed() / 2, c.getGreen() / 2, c.getBlue() / 2);
}

// The text colour the skin gives a button for its style (a colour its creator
// gave it is a plain ButtonTextColorFont and is left alone).
class StyleTextFont : public ButtonTextColorFont {
public:
    using ButtonTextColorFont::ButtonTextColorFont;
};

core::rect<s32> inset(const core::rect<s32>& r, s32 left, s32 top, s32 right, s32 bottom) {
    return core::rect<s32>(r.UpperLeftCorner.X + left, r.UpperLeftCorner.Y + top, r.LowerRightCorner.X - right,
                           r.LowerRightCorner.Y - bottom);
}

}  // namespace

const ButtonStyle& Skin::lookOf(gui::IGUIElement* element) const {
    static const ButtonStyle plain;  // only while no style is defined
    s32 i = element ? element->getID() : standardStyleIndex;
    if (static_cast<u32>(i) >= styles.size()) i = standardStyleIndex;
    if (i < 0 || static_cast<u32>(i) >= styles.size()) return plain;
    return styles[static_cast<size_t>(i)][mode];
}

void Skin::drawPane(ButtonTexture* pane, const core::rect<s32>& rect, const core::rect<s32>* clip,
                    const video::SColor* tint) {
    if (pane && pane->getTexture()) {
        pane->drawButton(rect, clip, tint, false);
        return;
    }
    // Without its image a pane is still shown, flat in its colour.
    driver->draw2DRectangle(tint ? *tint : kSkinWhite, rect, clip);
}

void Skin::drawGradientPane(const ButtonStyle& look, video::ITexture* image, const core::rect<s32>& rect,
                            const core::rect<s32>* clip) {
    if (look.hasColors) drawer->setColors(look.colors);
    PanePictures::Key key;
    key.size = core::dimension2d<s32>(rect.getWidth(), rect.getHeight());
    key.image = image;
    for (u32 i = 0; i < 4; ++i) key.colours[i] = drawer->getColor(i);
    // A cut pane is drawn with its image's edges clamped, an uncut one with
    // them repeated: their edge pixels differ, so are their pictures.
    key.variant = clip ? 1 : 0;
    // Without its image the pane is the colours alone, cheap to draw.
    const bool copied = image && gradientPictures.draw(key, rect.UpperLeftCorner, clip, [&] {
        const core::rect<s32> whole(0, 0, key.size.Width, key.size.Height);
        drawer->draw(image, whole, clip ? &whole : nullptr);
    });
    if (!copied) drawer->draw(image, rect, clip);
    if (look.hasColors) drawer->setColor(kSkinWhite);
}

void Skin::drawStyleIcon(video::ITexture* icon, const core::rect<s32>& area, const core::rect<s32>* clip) {
    const core::dimension2d<u32> size = icon->getSize();
    if (size.Width == 0 || size.Height == 0) return;  // no shape to fit
    const core::rect<s32> r = makeXic(area, static_cast<f32>(size.Width) / static_cast<f32>(size.Height));
    drawer->setTextureWrap(video::ETC_CLAMP, video::ETC_CLAMP);
    drawer->draw(icon, r, clip);
    drawer->setTextureWrap(video::ETC_REPEAT, video::ETC_REPEAT);
}

void Skin::applyTextColor(gui::IGUIElement* element, const ButtonStyle& look) {
    if (!element || element->getType() != gui::EGUIET_BUTTON) return;
    auto* button = dynamic_cast<gui::IGUIButton*>(element);
    if (!button) return;
    gui::IGUIFont* current = button->getOverrideFont();
    if (auto* given = dynamic_cast<StyleTextFont*>(current)) {
        // The colour follows the look of the current mode, so that a switch of
        // the mode never leaves a button with the other mode's text colour.
        if (look.hasTextColor) {
            given->setColor(look.textColor);
            return;
        }
        gui::IGUIFont* own = given->getWrapped();
        if (own) own->grab();  // setOverrideFont releases `given`, which holds `own`
        button->setOverrideFont(own);
        if (own) own->drop();
        return;
    }
    if (!look.hasTextColor || dynamic_cast<ButtonTextColorFont*>(current)) return;  // a colour of its own stays
    StyleTextFont* font = new StyleTextFont(getDevice()->getGUIEnvironment(), current, look.textColor);
    button->setOverrideFont(font);
    font->drop();
}

void Skin::draw3DButtonPaneStandard(gui::IGUIElement* element, const core::rect<s32>& rect,
                                    const core::rect<s32>* clip) {
    const bool enabled = element ? element->isEnabled() : true;
    const ButtonStyle& look = lookOf(element);
    if (look.style == ButtonStyle::Textured) {
        video::SColor tint;
        if (!look.hasColors) {
            tint = enabled ? kSkinWhite : video::SColor(0xff808080);
        } else {
            tint = enabled ? look.colors[0] : halved(look.colors[0]);
        }
        drawPane(bNormal, rect, clip, &tint);
    } else if (look.style == ButtonStyle::Gradient) {
        drawGradientPane(look, buttonImage, rect, clip);
    }
    if (look.texture) drawStyleIcon(look.texture, inset(rect, 4, 4, 4, 4), clip);
    applyTextColor(element, look);
}

void Skin::draw3DButtonPanePressed(gui::IGUIElement* element, const core::rect<s32>& rect,
                                   const core::rect<s32>* clip) {
    const ButtonStyle& look = lookOf(element);
    if (look.style == ButtonStyle::Textured) {
        drawPane(bPressed, rect, clip, look.hasColors ? &look.colors[0] : nullptr);
    } else if (look.style == ButtonStyle::Gradient) {
        drawGradientPane(look, buttonPressedImage, rect, clip);
    }
    // One pixel right and down of the resting icon: the button looks pushed in.
    if (look.texture) drawStyleIcon(look.texture, inset(rect, 5, 5, 3, 3), clip);
    applyTextColor(element, look);
}

void Skin::draw3DSunkenPane(gui::IGUIElement* element, video::SColor bgcolor, bool flat, bool,
                            const core::rect<s32>& rect, const core::rect<s32>* clip) {
    const bool listBox = element && element->getType() == gui::EGUIET_LIST_BOX;
    drawPane(!listBox && flat ? sunkenPaneFlat : sunkenPane, rect, clip, &bgcolor);
}

core::rect<s32> Skin::draw3DWindowBackground(gui::IGUIElement* element, bool drawTitleBar,
                                             video::SColor titleBarColor, const core::rect<s32>& rect,
                                             const core::rect<s32>* clip, core::rect<s32>* checkClientArea) {
    const core::dimension2d<u32> screen = driver->getScreenSize();
    const s32 a = static_cast<s32>(static_cast<double>(std::min(screen.Width, screen.Height)) * 0.1 + 0.5);
    const s32 b = nearestInt(static_cast<double>(std::min(rect.getWidth(), rect.getHeight())) * 0.4);
    const s32 c = std::min(a, b);
    const s32 offset = static_cast<s32>(c / 0.4 * 0.063477);
    const core::rect<s32> shadow(rect.UpperLeftCorner, rect.LowerRightCorner + core::vector2d<s32>(offset, offset));

    // With checkClientArea the engine's window only asks where its client area lies
    // (every frame, just before it draws the background itself): drawing here as
    // well would lay the shadow twice and fill the whole window twice per frame.
    if (checkClientArea) {
        if (drawTitleBar)
            return getParentSkin()->draw3DWindowBackground(element, true, titleBarColor, rect, clip, checkClientArea);
        *checkClientArea = rect;
        return core::rect<s32>(0, 0, 0, 0);
    }
    // The shadow alone is left out when its image is missing.
    if (drawTitleBar) {
        windowShadow->drawButton(shadow, nullptr, nullptr, false);
        return getParentSkin()->draw3DWindowBackground(element, true, titleBarColor, rect, clip, checkClientArea);
    }
    windowShadow->drawButton(shadow, nullptr, nullptr, false);
    drawPane(mode == Light ? windowBgBright : windowBg, rect, clip, &windowTint[mode]);
    return core::rect<s32>(0, 0, 0, 0);
}

void Skin::drawIcon(gui::IGUIElement* element, gui::EGUI_DEFAULT_ICON icon, const core::position2di position,
                    u32 starttime, u32 currenttime, bool loop, const core::rect<s32>* clip) {
    if (icon != gui::EGDI_CHECK_BOX_CHECKED) {
        getParentSkin()->drawIcon(element, icon, position, starttime, currenttime, loop, clip);
        return;
    }
    if (clip && (position.X < clip->UpperLeftCorner.X || position.Y < clip->UpperLeftCorner.Y ||
                 position.X > clip->LowerRightCorner.X || position.Y > clip->LowerRightCorner.Y)) {
        return;
    }
    // A missing image still leaves a filled square: the box reads as checked.
    drawer->setTextureWrap(video::ETC_CLAMP, video::ETC_CLAMP);
    drawer->draw(checkMarkTexture, core::vector2d<s32>(position.X, position.Y),
                 core::dimension2d<s32>(checkMarkSize, checkMarkSize), 0.0f, core::vector2d<f32>(0.5f, 0.5f));
    drawer->setTextureWrap(video::ETC_REPEAT, video::ETC_REPEAT);
}

void Skin::draw2DRectangle(gui::IGUIElement*, const video::SColor& color, const core::rect<s32>& pos,
                           const core::rect<s32>* clip) {
    drawPane(guiRectangle, pos, clip, &color);
}

void Skin::drawStandardButton(const core::rect<s32>& rect, const core::rect<s32>* clip, bool pressed,
                              video::SColor* color) {
    drawPane(pressed ? bPressed : bNormal, rect, clip, color);
}
