#include "panels/ButtonTexture.h"

#include "gui/draw/Drawer2D.h"
#include "gui/draw/FrameTarget.h"
#include "gui/widgets/IAggregatableGUIElement.h"

#include <IVideoDriver.h>

#include <algorithm>

using namespace irr;

namespace {
const video::SColor kWhite(255, 255, 255, 255);
// The 2D drawer's own filtering, which the copies step out of.
constexpr int kDrawerAnisotropy = 16;
int pictureCounter = 0;  // keeps the pictures' texture names apart
}  // namespace

ButtonTexture::ButtonTexture(video::IVideoDriver* driver_, Drawer2D* drawer_, std::string path, f32 cornerFactor_,
                             f32 screenFactor_)
    : driver(driver_),
      drawer(drawer_),
      texture(driver_->getTexture(path.c_str())),
      cornerFactor(cornerFactor_),
      screenFactor(screenFactor_) {}

ButtonTexture::~ButtonTexture() { releasePictures(); }

void ButtonTexture::releasePictures() {
    for (Picture& picture : pictures)
        if (picture.target) driver->removeTexture(picture.target);
    pictures.clear();
}

void ButtonTexture::setPicturesKept(bool on, unsigned long keepUsedWithin_) {
    picturesKept = on;
    keepUsedWithin = keepUsedWithin_;
    if (!on) releasePictures();
}

s32 ButtonTexture::getBorder(const core::rect<s32>& rect) const {
    const core::dimension2d<u32> screen = driver->getScreenSize();
    const s32 a = nearestInt(static_cast<double>(std::min(screen.Width, screen.Height)) * screenFactor);
    const s32 b = nearestInt(static_cast<double>(std::min(rect.getWidth(), rect.getHeight())) * cornerFactor);
    return std::min(a, b);
}

void ButtonTexture::drawDirect(const core::rect<s32>& rect, const core::rect<s32>* clip, video::SColor tint,
                               bool borderOutside) {
    const s32 border = getBorder(rect);
    const s32 inset = borderOutside ? 0 : border;
    const core::rect<f32> inner(static_cast<f32>(rect.UpperLeftCorner.X + inset),
                                static_cast<f32>(rect.UpperLeftCorner.Y + inset),
                                static_cast<f32>(rect.LowerRightCorner.X - inset),
                                static_cast<f32>(rect.LowerRightCorner.Y - inset));
    drawer->drawRectWithCorner(inner, cornerFactor, static_cast<f32>(border), texture, tint, clip);
}

void ButtonTexture::drawButton(const core::rect<s32>& rect, const core::rect<s32>* clip, const video::SColor* tint,
                               bool borderOutside) {
    if (!texture) return;
    const video::SColor colour = tint ? *tint : kWhite;
    const s32 border = getBorder(rect);
    // The drawn pane: with the border outside, the rectangle grown by it.
    const core::rect<s32> pane = borderOutside ? core::rect<s32>(rect.UpperLeftCorner.X - border,
                                                                 rect.UpperLeftCorner.Y - border,
                                                                 rect.LowerRightCorner.X + border,
                                                                 rect.LowerRightCorner.Y + border)
                                               : rect;
    const core::dimension2d<s32> size(pane.getWidth(), pane.getHeight());
    Picture* picture = picturesKept && size.Width > 0 && size.Height > 0 && drawer->getMaterialType() ==
                                                                                  video::EMT_TRANSPARENT_ALPHA_CHANNEL
                           ? pictureOf(size, colour, borderOutside, border)
                           : nullptr;
    if (!picture) {
        drawDirect(rect, clip, colour, borderOutside);
        return;
    }
    drawer->setFiltering(false, false, 0);
    copyPictureParts(drawer, mesh, picture->target, picture->parts, picture->size, pane.UpperLeftCorner, false, clip);
    drawer->setFiltering(true, true, kDrawerAnisotropy);
}

ButtonTexture::Picture* ButtonTexture::pictureOf(core::dimension2d<s32> size, video::SColor tint, bool borderOutside,
                                                 s32 border) {
    ++uses;
    for (Picture& picture : pictures) {
        if (picture.size == size && picture.tint == tint && picture.borderOutside == borderOutside &&
            picture.border == border) {
            picture.lastUse = uses;
            return &picture;
        }
    }
    if (!driver->queryFeature(video::EVDF_RENDER_TO_TARGET) || !frameTargetIsBound(driver)) return nullptr;
    if (pictures.size() >= kMaxPictures) {
        // The longest unused makes room, unless it is still in use.
        auto oldest = std::min_element(pictures.begin(), pictures.end(),
                                       [](const Picture& a, const Picture& b) { return a.lastUse < b.lastUse; });
        if (uses - oldest->lastUse <= keepUsedWithin) return nullptr;
        driver->removeTexture(oldest->target);
        pictures.erase(oldest);
    }
    const core::dimension2d<u32> texels(static_cast<u32>(size.Width), static_cast<u32>(size.Height));
    const std::string name = "panePicture" + std::to_string(++pictureCounter);
    video::ITexture* target = driver->addRenderTargetTexture(texels, name.c_str(), video::ECF_A8R8G8B8);
    if (!target) return nullptr;
    // The pane's filtered texels themselves, colour and coverage, unblended:
    // copying them later blends exactly what the direct drawing would.
    const core::rect<s32> saved = driver->getViewPort();
    driver->setRenderTarget(target, true, true, video::SColor(0, 0, 0, 0));
    driver->setViewPort(core::rect<s32>(0, 0, size.Width, size.Height));
    const video::E_MATERIAL_TYPE type = drawer->getMaterialType();
    drawer->setMaterialType(video::EMT_SOLID);
    const core::rect<s32> at = borderOutside ? core::rect<s32>(border, border, size.Width - border, size.Height - border)
                                             : core::rect<s32>(0, 0, size.Width, size.Height);
    drawDirect(at, nullptr, tint, borderOutside);
    drawer->setMaterialType(type);
    returnToFrameTarget(driver, saved);
    ++pictureBuilds;
    pictures.push_back(Picture{size, tint, borderOutside, border, target, findPictureParts(target, size, false), uses});
    return &pictures.back();
}
