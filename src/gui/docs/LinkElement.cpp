#include "gui/docs/LinkElement.h"

#include "gui/docs/DocMath.h"
#include "gui/docs/Document.h"
#include "gui/docs/HTMLText.h"
#include "gui/draw/FlexibleFont.h"

#include <IGUIEnvironment.h>
#include <IGUISkin.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <cstdio>

using namespace irr;

namespace {

constexpr double kMarginPerScreenHeight = 0.0125;

gui::IGUISkin* skinOf(const Document* document) {
    if (!document || !document->getDevice() || !document->getDevice()->getGUIEnvironment()) return nullptr;
    return document->getDevice()->getGUIEnvironment()->getSkin();
}

int marginFor(const Document* document) {
    if (!document || !document->getDevice() || !document->getDevice()->getVideoDriver()) return 0;
    return static_cast<int>(document->getDevice()->getVideoDriver()->getScreenSize().Height * kMarginPerScreenHeight);
}

}  // namespace

LinkElement::LinkElement(Document* document, std::string target, std::unique_ptr<IDocElement> inner)
    : document(document), inner(std::move(inner)), target(std::move(target)), innerRect(0, 0, 0, 0),
      buttonRect(0, 0, 0, 0), margin(marginFor(document)), style(nullptr) {}

void LinkElement::print(int depth) const {
    printIndent(depth);
    std::printf("Link: %s\n", target.c_str());
    inner->print(depth + 1);
}

core::rect<s32> LinkElement::calcRelativeViewPort(const Style* given, int width) {
    style = *given;
    if (gui::IGUISkin* skin = skinOf(document)) style.textColor = skin->getColor(gui::EGDC_BUTTON_TEXT);
    style.centered = true;
    innerRect = inner->calcRelativeViewPort(&style, width - 2 * margin);
    buttonRect = core::rect<s32>(innerRect.UpperLeftCorner.X - margin, innerRect.UpperLeftCorner.Y,
                                 innerRect.LowerRightCorner.X + margin,
                                 truncToInt(static_cast<double>(innerRect.LowerRightCorner.Y) + 2.0 * margin));
    return buttonRect;
}

void LinkElement::render(const core::rect<s32>& placement, const core::rect<s32>& clip, int clickState,
                         core::position2di cursor) const {
    const core::rect<s32> button = movedBy(buttonRect, placement.UpperLeftCorner);
    const bool over = contains(button, cursor);
    core::rect<s32> innerPlacement = placement;
    innerPlacement.UpperLeftCorner.Y = truncToInt(static_cast<double>(placement.UpperLeftCorner.Y) + margin);
    gui::IGUISkin* skin = skinOf(document);
    if (over && (clickState == CLICK_PRESSED || clickState == CLICK_HELD)) {
        if (skin) skin->draw3DButtonPanePressed(nullptr, button, &clip);
        innerPlacement = movedBy(innerPlacement, core::position2di(1, 1));
    } else {
        if (skin) skin->draw3DButtonPaneStandard(nullptr, button, &clip);
        if (over && clickState == CLICK_RELEASED) {
            // Only recorded: the page must not be replaced while its tree is drawn.
            document->gotoOnNextRender(target);
            if (FlexibleFont* font = style.font) {
                const core::vector2d<f32> keptScale = font->getDefaultScale();
                font->setDefaultScale(core::vector2d<f32>(style.scale, style.scale));
                font->draw(L"Loading...", button, style.textColor, true, true, &clip);
                font->setDefaultScale(keptScale);
            }
            return;
        }
    }
    inner->render(innerPlacement, clip, clickState, cursor);
}

std::string LinkElement::toHTML() const {
    return "<div align=\"center\"><a href=\"" + target.substr(0, target.find('.')) + ".html\" class=\"Button\">" +
           inner->toHTML() + "</a></div>";
}
