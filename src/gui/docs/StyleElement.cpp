#include "gui/docs/StyleElement.h"

#include "gui/docs/DocMath.h"
#include "gui/docs/HTMLText.h"
#include "gui/docs/Style.h"

#include <cstdio>

using namespace irr;

StyleElement::StyleElement(Document* /*document*/, std::unique_ptr<IDocElement> inner, int size, int red, int green,
                           int blue, bool centered)
    : inner(std::move(inner)),
      color(255, static_cast<u32>(red) & 255u, static_cast<u32>(green) & 255u, static_cast<u32>(blue) & 255u),
      centered(centered), size(size) {}

void StyleElement::print(int depth) const {
    printIndent(depth);
    std::printf("Style: \n");
    inner->print(depth + 1);
}

core::rect<s32> StyleElement::calcRelativeViewPort(const Style* given, int width) {
    Style style = *given;
    style.textColor = color;
    style.centered = centered;
    style.scale = toFloat(given->scale * sizeFactor(size));
    return inner->calcRelativeViewPort(&style, width);
}

void StyleElement::render(const core::rect<s32>& placement, const core::rect<s32>& clip, int clickState,
                          core::position2di cursor) const {
    inner->render(placement, clip, clickState, cursor);
}

std::string StyleElement::toHTML() const {
    std::string out;
    if (centered) out += "<div align=\"center\">\n";
    out += "<font color=\"#" + hexByte(color.getRed()) + hexByte(color.getGreen()) + hexByte(color.getBlue()) + "\"";
    if (size != 0) {
        // Twice the size, in 64 bits: the size is any 32-bit value.
        out += " size=\"" + std::string(size > 0 ? "+" : "") + std::to_string(2LL * size) + "\"";
    }
    out += ">\n" + inner->toHTML() + "</font>\n";
    if (centered) out += "</div>\n";
    return out;
}
