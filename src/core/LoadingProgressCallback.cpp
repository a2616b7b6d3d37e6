#include "core/LoadingProgressCallback.h"

#include "gui/draw/Drawer2D.h"
#include "gui/draw/EngineCompat.h"
#include "gui/draw/FlexibleFont.h"
#include "util/timing.h"
#include "util/utf8.h"

#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUISkin.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>
#include <cmath>

using namespace irr;

namespace {

const char* const kHints[LoadingProgressCallback::kHintCount] = {
    "Light and dark user interface modes can be selected in the General Setup",
    "Download \"Terrain\" packages to get terrain visualizations (mountains, etc..).",
    "Calibrate your sensors and don't move them during flight for best accuracy.",
    "Arbitrary flight plans can be created as a sequence of procedures (Direct, Approach, etc..).",
    "Worldwide terrain data needs ~30GB. Download only data for your area to save memory.",
    "Download \"OSM\" (OpenStreetMap) packages to get Taxiways, Lakes, Rivers, Highways, etc..",
    "Switch between North Up and Track Up by pressing the compass icon in the Moving Map.",
    "Move the cross inside the Moving Map to select elements. It's distance is indicated at the bottom.",
    "Calibrate for the installation error (difference of the aircraft vs sensor orientation).",
    "Calibrate for the gyroscope bias (error in gyroscope measurements).",
    "Zoom in to see more details in the Moving Map (Taxiways, POIs, Ground Geometry, ...).",
    "Download \"POI\" packages to get Points of Interest (e.g. Cities, Peaks, Villages, ...).",
};

const video::SColor kClearColor(0xff2e465b);
const video::SColor kGradientTop(0xff476c8c);
const video::SColor kGradientBottom(0xff233445);
const video::SColor kBarColor(0xc8ffffff);
const video::SColor kTextColor(0xffffffff);

bool isBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

void breakLine(const std::wstring& line, s32 width, const std::function<s32(const std::wstring&)>& measure,
               std::vector<std::wstring>& out) {
    const size_t m = line.size() / 2;
    if (measure(line) <= width || m == 0) {
        out.push_back(line);
        return;
    }
    for (size_t k = 0; k < m; ++k) {
        size_t p = m + k;
        if (!isBlank(line[p])) p = m - k;
        if (!isBlank(line[p])) continue;
        breakLine(line.substr(0, p), width, measure, out);
        breakLine(line.substr(p), width, measure, out);
        return;
    }
    out.push_back(line);  // no blank: one word, however wide
}

}  // namespace

const wchar_t* const LoadingProgressCallback::kOrientationHint =
    L"Hint: Rotate your screen via \"General Setup\" or by restarting in the desired orientation.";

LoadingProgressCallback::LoadingProgressCallback(IrrlichtDevice* device, video::ITexture* logo,
                                                 video::ITexture* background, float step,
                                                 const std::function<uint64_t()>& clock)
    : step(step), logo(logo), background(background), device(device),
      hint(hintFor(clock ? clock() : getMilliSecs())) {}

std::wstring LoadingProgressCallback::hintFor(uint64_t millis) {
    return convertUtf8ToWString(std::string("Hint: ") + kHints[millis % kHintCount]);
}

void LoadingProgressCallback::nextStep() {
    // The layout load adds steps of its own beyond the twelfth: the bar stops at full.
    progress = std::min(progress + step, 1.0f);
    drawLoadingScreen();
}

LoadingProgressCallback::Layout LoadingProgressCallback::layoutFor(s32 w, s32 h) {
    const s32 g = std::min(w, 2 * h);
    Layout layout;
    layout.logo = core::rect<s32>(w / 2 - g / 2, h / 2 - g / 4, w / 2 + g / 2, h / 2 + g / 4);
    layout.bar = core::rect<s32>(w / 2 - w / 4, 7 * h / 8, w / 2 + w / 4, static_cast<s32>(h * 7.25 * 0.125));
    layout.textTop = layout.logo.UpperLeftCorner.Y + static_cast<s32>(0.68 * (g / 2));
    layout.textBottom = 7 * h / 8;
    return layout;
}

std::vector<std::wstring> LoadingProgressCallback::breakLines(const std::vector<std::wstring>& lines, s32 width,
                                                              const std::function<s32(const std::wstring&)>& measure) {
    std::vector<std::wstring> out;
    for (const std::wstring& line : lines) breakLine(line, width, measure, out);
    return out;
}

bool LoadingProgressCallback::drawLoadingScreen() {
    device->run();
    if (!logo || !device->isWindowActive()) return false;
    video::IVideoDriver* driver = device->getVideoDriver();
    beginSceneClearColorAndDepth(driver, kClearColor);
    drawScreenContents();
    driver->endScene();
    return true;
}

void LoadingProgressCallback::drawScreenContents() {
    video::IVideoDriver* driver = device->getVideoDriver();
    const core::dimension2d<u32> screen = driver->getScreenSize();
    const s32 w = static_cast<s32>(screen.Width);
    const s32 h = static_cast<s32>(screen.Height);
    const Layout layout = layoutFor(w, h);
    if (!background)
        driver->draw2DRectangle(core::rect<s32>(0, 0, w, h), kGradientTop, kGradientTop, kGradientBottom,
                                kGradientBottom);
    video::SMaterial& material2D = driver->getMaterial2D();
    material2D.TextureLayer[0].BilinearFilter = true;
    material2D.TextureLayer[0].TrilinearFilter = true;
    material2D.TextureLayer[0].AnisotropicFilter = 0;
    driver->enableMaterial2D(true);
    if (background) {
        const core::dimension2d<u32> size = background->getOriginalSize();
        const double tw = size.Width;
        const double th = size.Height;
        const double s = std::max(w / tw, h / th);
        auto r = [](double v) { return static_cast<s32>(std::round(v)); };
        driver->draw2DImage(background,
                            core::rect<s32>(r((w - tw * s) / 2), r((h - th * s) / 2), r((w + tw * s) / 2),
                                            r((h + th * s) / 2)),
                            core::rect<s32>(0, 0, static_cast<s32>(size.Width), static_cast<s32>(size.Height)),
                            nullptr, nullptr, false);
    }
    if (logo) {
        const core::dimension2d<u32> logoSize = logo->getOriginalSize();
        driver->draw2DImage(logo, layout.logo,
                            core::rect<s32>(0, 0, static_cast<s32>(logoSize.Width), static_cast<s32>(logoSize.Height)),
                            nullptr, nullptr, true);
    }
    driver->enableMaterial2D(false);
    drawLoadingBar(device, kBarColor, layout.bar, progress);
    drawTexts(w, layout);
}

void LoadingProgressCallback::drawTexts(s32 w, const Layout& layout) {
    gui::IGUIEnvironment* environment = device->getGUIEnvironment();
    gui::IGUIFont* font = environment->getSkin() ? environment->getSkin()->getFont() : nullptr;
    // Only the scalable skin font draws these texts; the engine's built-in one would not fit.
    if (!font || font == environment->getBuiltInFont()) return;
    FlexibleFont* flexible = dynamic_cast<FlexibleFont*>(font);
    const f32 borderSize = flexible ? flexible->getDefaultBorderSize() : 0.0f;
    const f32 fatness = flexible ? flexible->getDefaultFatness() : 0.0f;
    if (flexible) {
        flexible->setDefaultBorderSize(0.1f);
        flexible->setDefaultFatness(0.6f * fatness);
    }
    const s32 lineHeight = static_cast<s32>(font->getDimension(hint.c_str()).Height);
    const std::vector<std::wstring> lines = breakLines(
        {kOrientationHint, L"", hint}, w,
        [font](const std::wstring& text) { return static_cast<s32>(font->getDimension(text.c_str()).Width); });
    s32 y = layout.textTop +
            ((layout.textBottom - layout.textTop) - static_cast<s32>(lines.size()) * lineHeight) / 2;
    for (const std::wstring& line : lines) {
        font->draw(line.c_str(), core::rect<s32>(0, y, w, y + lineHeight), kTextColor, true, true);
        y += lineHeight;
    }
    if (flexible) {
        flexible->setDefaultBorderSize(borderSize);
        flexible->setDefaultFatness(fatness);
    }
}
