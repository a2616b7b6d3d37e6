// The download progress box: a translucent box over the bottom button row
// that names the package being fetched, how far it is, how fast and how many
// follow. Overlay messages keep above its top edge (getDownloadIndicationY).
#include "online/packages/UpdateManager.h"

#include "gui/draw/font.h"
#include "util/HumanReadableSpace.h"
#include "util/StringHelpers.h"
#include "util/utf8.h"

#include <irrlicht.h>

#include <cmath>

using namespace irr;

std::wstring downloadProgressText(const std::string& name, double progress, double bytesPerSecond, size_t remaining,
                                  bool terrainPaused) {
    const double speed = static_cast<double>(static_cast<uint64_t>(std::llround(std::max(0.0, bytesPerSecond))));
    std::wstring text = L"Downloading package " + convertUtf8ToWString(name) + L": " +
                        roundToString<wchar_t>(progress * 100.0, 2) + L"% done (" +
                        getHumanReadableSpace<wchar_t>(speed, 1000) + L"/s); " + std::to_wstring(remaining) +
                        L" packages remaining...\nFor best speed you should not exit Quarven or turn off your display "
                        L"until all updates are downloaded.";
    if (terrainPaused)
        text += L"\nYou are currently upgrading terrain data.\nTerrain generation is paused until the terrain upgrade "
                L"is complete...";
    return text;
}

core::rect<s32> downloadProgressRect(s32 screenWidth, s32 screenHeight, s32 buttonRowHeight, s32 textWidth,
                                     s32 textHeight) {
    const s32 bottom = screenHeight - buttonRowHeight;
    return core::rect<s32>(screenWidth / 2 - textWidth / 2, bottom - textHeight, screenWidth / 2 + textWidth / 2, bottom);
}

void UpdateManager::Render() {
    IrrlichtDevice* device = host->getDevice();
    if (!device || updateState != 3) return;
    video::IVideoDriver* driver = device->getVideoDriver();
    const core::dimension2d<u32> screen = driver->getScreenSize();
    const PackageDownloader::Progress now = downloader->progress();
    if (now.queued == 0) {
        downloadIndicationY = static_cast<int>(screen.Height);
        return;
    }
    const std::wstring text = downloadProgressText(stripExt(stripDir(now.frontInfoPath)), now.packageProgress,
                                                   now.bytesPerSecond, now.queued - 1, terrainThreadPaused);
    gui::IGUIFont* font = device->getGUIEnvironment()->getSkin()->getFont();
    if (!font) return;
    const std::wstring wrapped = makeWordWrappedText(text, screen.Width, font, true, true);
    const core::dimension2d<u32> size = font->getDimension(wrapped.c_str());
    const core::rect<s32> box =
        downloadProgressRect(static_cast<s32>(screen.Width), static_cast<s32>(screen.Height), host->getButtonRowHeight(),
                             static_cast<s32>(size.Width), static_cast<s32>(size.Height));
    driver->draw2DRectangle(video::SColor(196, 127, 181, 255), box);
    font->draw(wrapped.c_str(), box, video::SColor(255, 0, 0, 0), true, true);
    downloadIndicationY = box.UpperLeftCorner.Y;
}
