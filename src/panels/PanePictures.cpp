#include "panels/PanePictures.h"

#include "gui/draw/FrameTarget.h"

#include <IVideoDriver.h>

#include <algorithm>
#include <string>

using namespace irr;

namespace pane_pictures {
int pictureCounter = 0;  // keeps the pictures' texture names apart
}  // namespace pane_pictures

bool PanePictures::Key::operator==(const Key& other) const {
    return size == other.size && image == other.image && variant == other.variant &&
           std::equal(std::begin(colours), std::end(colours), std::begin(other.colours));
}

PanePictures::PanePictures(video::IVideoDriver* driver_, Drawer2D* drawer_) : driver(driver_), drawer(drawer_) {}

PanePictures::~PanePictures() { release(); }

void PanePictures::release() {
    for (Picture& picture : pictures)
        if (picture.target) driver->removeTexture(picture.target);
    pictures.clear();
}

void PanePictures::setKept(bool on, unsigned long keepUsedWithin_) {
    kept = on;
    keepUsedWithin = keepUsedWithin_;
    if (!on) release();
}

bool PanePictures::draw(const Key& key, core::vector2d<s32> at, const core::rect<s32>* clip,
                        const std::function<void()>& drawInto) {
    // The copy blends as the drawer's alpha material does; in another the
    // direct drawing would not give the picture's pixels.
    if (!kept || key.size.Width <= 0 || key.size.Height <= 0 ||
        drawer->getMaterialType() != video::EMT_TRANSPARENT_ALPHA_CHANNEL)
        return false;
    Picture* picture = pictureOf(key, drawInto);
    if (!picture) return false;
    copyPictureParts(drawer, mesh, picture->target, picture->parts, key.size, at, false, clip);
    return true;
}

PanePictures::Picture* PanePictures::pictureOf(const Key& key, const std::function<void()>& drawInto) {
    ++uses;
    for (Picture& picture : pictures) {
        if (picture.key == key) {
            picture.lastUse = uses;
            return &picture;
        }
    }
    if (!driver->queryFeature(video::EVDF_RENDER_TO_TARGET) || !frameTargetIsBound(driver)) return nullptr;
    // Quads the drawer still gathers belong to the frame: sent before a
    // target is made or bound (either changes the driver's bound textures),
    // and the pane's own before the frame's target is bound again.
    drawer->flushQuadBatch();
    if (pictures.size() >= kMaxPictures) {
        // The longest unused makes room, unless it is still in use.
        auto oldest = std::min_element(pictures.begin(), pictures.end(),
                                       [](const Picture& a, const Picture& b) { return a.lastUse < b.lastUse; });
        if (uses - oldest->lastUse <= keepUsedWithin) return nullptr;
        driver->removeTexture(oldest->target);
        pictures.erase(oldest);
    }
    const core::dimension2d<u32> texels(static_cast<u32>(key.size.Width), static_cast<u32>(key.size.Height));
    const std::string name = "panePicture" + std::to_string(++pane_pictures::pictureCounter);
    video::ITexture* target = driver->addRenderTargetTexture(texels, name.c_str(), video::ECF_A8R8G8B8);
    if (!target) return nullptr;
    // The pane's filtered texels themselves, colour and coverage, unblended:
    // copying them later blends exactly what the direct drawing would.
    const core::rect<s32> saved = driver->getViewPort();
    driver->setRenderTarget(target, true, true, video::SColor(0, 0, 0, 0));
    driver->setViewPort(core::rect<s32>(0, 0, key.size.Width, key.size.Height));
    const video::E_MATERIAL_TYPE type = drawer->getMaterialType();
    drawer->setMaterialType(video::EMT_SOLID);
    drawInto();
    drawer->flushQuadBatch();
    drawer->setMaterialType(type);
    returnToFrameTarget(driver, saved);
    ++builds;
    pictures.push_back(Picture{key, target, findPictureParts(target, key.size, false), uses});
    return &pictures.back();
}
