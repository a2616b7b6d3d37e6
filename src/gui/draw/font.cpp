#include "gui/draw/font.h"

#include <IGUIElement.h>
#include <IGUIFont.h>

#include <sstream>

using namespace irr;

namespace {

std::wstring wrapLines(const std::wstring& text, u32 width, gui::IGUIFont* font, bool hyphenate) {
    std::wostringstream out;
    const wchar_t* breakText = hyphenate ? L"-\n" : L"\n";
    size_t start = 0;
    size_t lastBlank = std::wstring::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'\n') {
            out << text.substr(start, i + 1 - start);
            start = i + 1;
            lastBlank = std::wstring::npos;
            continue;
        }
        if (c == L' ' || c == L'\t') lastBlank = i;
        // Each step measures the whole line so far: the texts wrapped are short.
        const std::wstring candidate = text.substr(start, i + 1 - start);
        if (font->getDimension(candidate.c_str()).Width <= width) continue;
        if (lastBlank != std::wstring::npos) {
            out << text.substr(start, lastBlank - start) << L'\n';
            start = lastBlank + 1;
            lastBlank = std::wstring::npos;
        } else if (start + 1 < i) {
            // The last two characters begin the next line; the break takes the first one's place.
            out << text.substr(start, i - 1 - start) << breakText;
            start = i - 1;
        } else {
            out << candidate;  // one or two characters: nothing left to break
            start = i + 1;
        }
    }
    if (start < text.size()) out << text.substr(start);
    return out.str();
}

}  // namespace

std::wstring makeWordWrappedText(const std::wstring& text, u32 width, gui::IGUIFont* font, bool hyphenate,
                                 bool removeTrailingLineFeeds) {
    // Without a font nothing can be measured: the text keeps its own lines.
    std::wstring result = font ? wrapLines(text, width, font, hyphenate) : text;
    if (removeTrailingLineFeeds) {
        const size_t end = result.find_last_not_of(L'\n');
        result.erase(end == std::wstring::npos ? 0 : end + 1);
    }
    return result;
}

void breakGUIElementText(gui::IGUIElement* element, gui::IGUIFont* font, f32 margin, bool hyphenate,
                         bool removeTrailingLineFeeds) {
    const s32 elementWidth = element->getRelativePosition().getWidth();
    const f32 w = static_cast<f32>(elementWidth > 0 ? elementWidth : 0);
    const f32 wrapWidth = w - 2.0f * margin * w;
    const u32 width = wrapWidth > 0.0f ? static_cast<u32>(wrapWidth) : 0u;
    const std::wstring text = element->getText() ? element->getText() : L"";
    element->setText(makeWordWrappedText(text, width, font, hyphenate, removeTrailingLineFeeds).c_str());
}

std::wstring calculateUnderlineDashes(gui::IGUIFont* font, const std::wstring& text) {
    if (!font) return std::wstring();
    const u32 textWidth = font->getDimension(text.c_str()).Width;
    u32 dashWidth = font->getDimension(L"-").Width;
    if (dashWidth == 0) dashWidth = 1;
    return std::wstring(textWidth / dashWidth, L'-');
}
