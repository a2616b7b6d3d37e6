// Fitting plain texts to a width in pixels, as measured by an engine font at its
// default scale.
#pragma once

#include <irrTypes.h>

#include <string>

namespace irr::gui { class IGUIElement; class IGUIFont; }

// Inserts line breaks so that every line fits `width`: at the last blank of the
// line (the blank is dropped) or, for a word alone too wide, inside the word
// ("-\n" with hyphenate). Existing line feeds stay. Without a font the text
// keeps its own lines.
std::wstring makeWordWrappedText(const std::wstring& text, irr::u32 width, irr::gui::IGUIFont* font, bool hyphenate,
                                 bool removeTrailingLineFeeds);

// Wraps the element's text to its width less `margin` (a fraction of the width) on each side.
void breakGUIElementText(irr::gui::IGUIElement* element, irr::gui::IGUIFont* font, irr::f32 margin, bool hyphenate,
                         bool removeTrailingLineFeeds);

// Hyphens in a row, never wider than the text; none without a font.
std::wstring calculateUnderlineDashes(irr::gui::IGUIFont* font, const std::wstring& text);
