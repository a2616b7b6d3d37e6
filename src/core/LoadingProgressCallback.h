// The loading screen shown while the context builds its managers and loads
// the first layout: a photo (or a gradient), the logo, a progress bar and two
// hints. There is no frame loop yet, so the screen is drawn once per step.
#pragma once

#include "core/IProgressCallback.h"

#include <rect.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace irr {
class IrrlichtDevice;
namespace video { class ITexture; }
}

class LoadingProgressCallback : public IProgressCallback {
public:
    struct Layout {
        irr::core::rect<irr::s32> logo;
        irr::core::rect<irr::s32> bar;
        irr::s32 textTop = 0;
        irr::s32 textBottom = 0;
    };

    static constexpr unsigned int kHintCount = 12;

    // The hint is chosen by the clock (milliseconds) once, here.
    LoadingProgressCallback(irr::IrrlichtDevice* device, irr::video::ITexture* logo, irr::video::ITexture* background,
                            float step, const std::function<uint64_t()>& clock = nullptr);

    // Adds one step (the bar never passes full) and draws the screen.
    void nextStep() override;
    // One whole frame; false when nothing was drawn (no logo, or the window is not active).
    bool drawLoadingScreen();
    // The frame's picture between the begin and the end of the scene.
    void drawScreenContents();

    float getProgress() const { return progress; }
    const std::wstring& getHint() const { return hint; }

    // Logo box, bar and text area of a w x h screen.
    static Layout layoutFor(irr::s32 w, irr::s32 h);
    // "Hint: " and the hint of the table for the clock value.
    static std::wstring hintFor(uint64_t millis);
    // Lines wider than width are split at the blank nearest their middle, the parts again, first part first.
    static std::vector<std::wstring> breakLines(const std::vector<std::wstring>& lines, irr::s32 width,
                                                const std::function<irr::s32(const std::wstring&)>& measure);
    static const wchar_t* const kOrientationHint;

private:
    void drawTexts(irr::s32 w, const Layout& layout);

    float step;
    float progress = 0.0f;
    irr::video::ITexture* logo;
    irr::video::ITexture* background;
    irr::IrrlichtDevice* device;
    std::wstring hint;
};
