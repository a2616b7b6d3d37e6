// The texts drawn on the screen while a recorder is active, each with where
// its glyphs are placed, the part of them its clip lets through, its line
// height and colour: what a panel drew itself, which no GUI element tells (the
// screen tour judges these texts as it judges the widgets' ones). Texts drawn
// into a texture are not on the screen as drawn and are left out. Main thread only.
#pragma once

#include <SColor.h>
#include <rect.h>

#include <string>
#include <vector>

namespace irr::video { class IVideoDriver; }

struct DrawnText {
    std::wstring text;
    irr::core::rect<irr::s32> placed;   // the text's measured box where it is drawn
    irr::core::rect<irr::s32> visible;  // the part of it that its target, clip and viewport let through
    irr::s32 lineHeight = 0;            // pixels of one line
    irr::video::SColor color;
};

class TextDrawRecorder {
public:
    // Records into `into` until destroyed (null: records nothing and leaves an
    // outer recorder active); an outer recorder resumes afterwards.
    explicit TextDrawRecorder(std::vector<DrawnText>* into);
    ~TextDrawRecorder();
    TextDrawRecorder(const TextDrawRecorder&) = delete;
    TextDrawRecorder& operator=(const TextDrawRecorder&) = delete;

    static bool active();
    // A text of `size` pixels drawn into `target` (centred as asked), clipped
    // to `clip` when given and to the driver's viewport; nothing without an
    // active recorder or while a texture is the render target.
    static void note(irr::video::IVideoDriver* driver, const wchar_t* text, irr::core::dimension2d<irr::u32> size,
                     irr::u32 lines, const irr::core::rect<irr::s32>& target, bool hcenter, bool vcenter,
                     const irr::core::rect<irr::s32>* clip, irr::video::SColor color);

private:
    std::vector<DrawnText>* previous = nullptr;
    bool installed = false;
};
