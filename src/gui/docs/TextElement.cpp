#include "gui/docs/TextElement.h"

#include "gui/docs/DocMath.h"
#include "gui/docs/Document.h"
#include "gui/docs/HTMLText.h"
#include "gui/draw/Contrast.h"
#include "gui/draw/FlexibleFont.h"
#include "gui/draw/TextDrawRecorder.h"
#include "util/utf8.h"

#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>
#include <cstdio>
#include <limits>

using namespace irr;

namespace {

constexpr s32 kTabSize = 4;
constexpr size_t kNoBreak = std::numeric_limits<size_t>::max();

// The contrast a page's text colour is given on what is behind it: the WCAG
// ratio for text is 4.5, but a small glyph's soft-edged strokes show a little
// less than their colour ("+  -" in the map's help drew at 4.16 : 1 from a
// colour of 4.5), so the colour keeps a margin above it.
constexpr double kTextContrast = 5.5;

// The style's colour, moved just far enough to read where it is drawn: a
// page's colours are chosen for a light page, and a dark skin's pane would
// swallow its blue headings.
video::SColor legibleColor(const Style& style) {
    const video::SColor behind = style.drawBackground ? style.backgroundColor : style.paneColor;
    if (behind.getAlpha() == 0) return style.textColor;
    video::SColor shown = contrastingText(style.textColor, behind, kTextContrast);
    shown.setAlpha(style.textColor.getAlpha());
    return shown;
}

s32 toInt(u32 v) { return v > 2147483647u ? 2147483647 : static_cast<s32>(v); }

// Replaces, line by line, the last space or tab before the piece that gets too
// wide by a line feed; a line without one is never broken.
void wrapWords(std::wstring& text, const FlexibleFont& font, int width) {
    size_t lineStart = 0, breakAt = kNoBreak;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\n') {
            // A line feed of the text itself starts a line: breaks before it
            // would shorten a line that fits.
            lineStart = i + 1;
            breakAt = kNoBreak;
            continue;
        }
        if (text[i] == L' ' || text[i] == L'\t') breakAt = i;
        if (breakAt == kNoBreak) continue;
        const std::wstring piece = text.substr(lineStart, i - lineStart + 1);
        if (static_cast<long long>(font.getDimension(piece.c_str()).Width) > width) {
            text[breakAt] = L'\n';
            lineStart = breakAt + 1;
            breakAt = kNoBreak;
        }
    }
}

}  // namespace

TextElement::TextElement(Document* document, std::string text)
    : text(std::move(text)), style(nullptr),
      driver(document && document->getDevice() ? document->getDevice()->getVideoDriver() : nullptr),
      mesh(new scene::CMeshBuffer<video::S3DVertex>()) {}

TextElement::~TextElement() {
    if (driver) driver->removeHardwareBuffer(mesh);
    mesh->drop();
}

void TextElement::print(int depth) const {
    printIndent(depth);
    std::printf("TEXT: %s\n", text.c_str());
}

core::rect<s32> TextElement::calcRelativeViewPort(const Style* given, int width) {
    style = *given;
    wrapped = convertUtf8ToWString(text);
    FlexibleFont* font = style.font;
    if (!font) return core::rect<s32>(0, 0, width, 0);
    const core::vector2d<f32> keptScale = font->getDefaultScale();
    font->setDefaultScale(core::vector2d<f32>(style.scale, style.scale));
    wrapWords(wrapped, *font, width);

    const core::dimension2d<u32> size = font->getDimension(wrapped.c_str());
    const int frame = style.drawFrame ? 6 : 0;
    const int tw = truncToInt(static_cast<double>(toInt(size.Width)) + frame);
    const int th = truncToInt(static_cast<double>(toInt(size.Height)) + frame);
    if (style.centered) {
        const int half = std::min(width, tw) / 2;
        box = core::rect<s32>(width / 2 - half, 0, width / 2 + half, th);
    } else {
        box = core::rect<s32>(0, 0, std::min(tw, width), th);
    }

    mesh->Vertices.set_used(0);
    mesh->Indices.set_used(0);
    font->fillMeshBuffer(*mesh, wrapped.c_str(), kTabSize, style.centered, legibleColor(style),
                         font->getDefaultItalicGradient(), nullptr, font->getDefaultMaterialType(), true, true);
    textSize = font->getDimensionWithTabs(wrapped.c_str(), kTabSize, core::vector2d<f32>(1.0f, 1.0f));
    mesh->setHardwareMappingHint(scene::EHM_STATIC, scene::EBT_VERTEX_AND_INDEX);
    mesh->setDirty(scene::EBT_VERTEX_AND_INDEX);

    font->setDefaultScale(keptScale);
    return box;
}

void TextElement::render(const core::rect<s32>& placement, const core::rect<s32>& clip, int clickState,
                         core::position2di cursor) const {
    core::rect<s32> screenBox = movedBy(box, placement.UpperLeftCorner);
    FlexibleFont* font = style.font;
    if (!font || !overlaps(screenBox, clip)) return;
    if (style.drawBackground && driver) {
        video::SColor fill = style.backgroundColor;
        if (contains(screenBox, cursor))
            fill = clickState == CLICK_PRESSED || clickState == CLICK_HELD ? style.pressedColor : style.hoverColor;
        driver->draw2DRectangle(fill, screenBox, &clip);
    }
    if (style.drawFrame) {
        if (driver) {
            driver->draw2DRectangleOutline(
                core::rect<s32>(screenBox.UpperLeftCorner.X + 1, screenBox.UpperLeftCorner.Y + 1,
                                screenBox.LowerRightCorner.X - 2, screenBox.LowerRightCorner.Y - 2),
                style.textColor);
        }
        screenBox = core::rect<s32>(screenBox.UpperLeftCorner.X + 3, screenBox.UpperLeftCorner.Y + 3,
                                    screenBox.LowerRightCorner.X - 3, screenBox.LowerRightCorner.Y - 3);
    }
    const core::vector2d<f32> keptScale = font->getDefaultScale();
    font->setDefaultScale(core::vector2d<f32>(style.scale, style.scale));
    font->drawFontMeshBuffer(*mesh, textSize, screenBox, style.centered, false, &clip);
    if (TextDrawRecorder::active())
        TextDrawRecorder::note(driver, wrapped.c_str(),
                               font->getDimensionWithTabs(wrapped.c_str(), kTabSize, font->getDefaultScale()),
                               static_cast<u32>(std::count(wrapped.begin(), wrapped.end(), L'\n') + 1), screenBox,
                               style.centered, false, &clip, legibleColor(style));
    font->setDefaultScale(keptScale);
}

std::string TextElement::toHTML() const { return escapeHTMLText(text); }
