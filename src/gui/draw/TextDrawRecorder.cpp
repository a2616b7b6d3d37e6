#include "gui/draw/TextDrawRecorder.h"

#include <IVideoDriver.h>

using namespace irr;

namespace {

std::vector<DrawnText>* current = nullptr;

}  // namespace

TextDrawRecorder::TextDrawRecorder(std::vector<DrawnText>* into) {
    if (!into) return;
    previous = current;
    current = into;
    installed = true;
}

TextDrawRecorder::~TextDrawRecorder() {
    if (installed) current = previous;
}

bool TextDrawRecorder::active() { return current != nullptr; }

void TextDrawRecorder::note(video::IVideoDriver* driver, const wchar_t* text, core::dimension2d<u32> size, u32 lines,
                            const core::rect<s32>& target, bool hcenter, bool vcenter, const core::rect<s32>* clip,
                            video::SColor color) {
    if (!current || !driver || !text || !*text) return;
    if (driver->getCurrentRenderTargetSize() != driver->getScreenSize()) return;
    const s32 w = static_cast<s32>(size.Width), h = static_cast<s32>(size.Height);
    const s32 x = hcenter ? target.UpperLeftCorner.X + (target.getWidth() - w) / 2 : target.UpperLeftCorner.X;
    const s32 y = vcenter ? target.UpperLeftCorner.Y + (target.getHeight() - h) / 2 : target.UpperLeftCorner.Y;
    DrawnText drawn;
    drawn.text = text;
    drawn.placed = core::rect<s32>(x, y, x + w, y + h);
    drawn.visible = drawn.placed;
    drawn.visible.clipAgainst(target);
    if (clip) drawn.visible.clipAgainst(*clip);
    drawn.visible.clipAgainst(driver->getViewPort());
    drawn.lineHeight = lines > 0 ? h / static_cast<s32>(lines) : h;
    drawn.color = color;
    current->push_back(std::move(drawn));
}
