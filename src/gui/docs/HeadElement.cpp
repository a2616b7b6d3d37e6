#include "gui/docs/HeadElement.h"

#include "gui/docs/DocMath.h"
#include "gui/docs/Document.h"
#include "gui/docs/HTMLText.h"

#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <cstdio>

using namespace irr;

namespace {
constexpr float kHeadingScale = 1.3f;
}

HeadElement::HeadElement(Document* document, std::unique_ptr<IDocElement> inner)
    : document(document), inner(std::move(inner)), style(nullptr) {}

void HeadElement::print(int depth) const {
    printIndent(depth);
    std::printf("HEAD:\n");
    inner->print(depth + 1);
}

core::rect<s32> HeadElement::calcRelativeViewPort(const Style* given, int width) {
    style = *given;
    style.centered = true;
    style.scale *= kHeadingScale;
    innerRect = inner->calcRelativeViewPort(&style, width);
    return innerRect;
}

void HeadElement::render(const core::rect<s32>& placement, const core::rect<s32>& clip, int clickState,
                         core::position2di cursor) const {
    inner->render(placement, clip, clickState, cursor);
    core::rect<s32> line = movedBy(innerRect, placement.UpperLeftCorner);
    video::IVideoDriver* driver = document && document->getDevice() ? document->getDevice()->getVideoDriver() : nullptr;
    if (!driver || !overlaps(line, clip)) return;
    line.clipAgainst(clip);
    driver->draw2DLine(core::position2di(line.UpperLeftCorner.X, line.LowerRightCorner.Y), line.LowerRightCorner,
                       style.textColor);
}

std::string HeadElement::toHTML() const {
    return "<div align=\"center\"><u><h1>\n" + inner->toHTML() + "</h1></u></div>\n";
}
