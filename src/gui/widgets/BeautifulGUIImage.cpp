#include "gui/widgets/BeautifulGUIImage.h"

#include "gui/draw/Drawer2D.h"
#include "util/mathUtils.h"

#include <IGUIEnvironment.h>
#include <IVideoDriver.h>

using namespace irr;

namespace {

const video::SColor white(255, 255, 255, 255);

f32 aspectOf(video::ITexture* texture) {
    if (!texture) return 1.0f;
    const core::dimension2d<u32>& size = texture->getOriginalSize();
    // A texture without pixels has no shape to keep.
    if (size.Width == 0 || size.Height == 0) return 1.0f;
    return static_cast<f32>(size.Width) / static_cast<f32>(size.Height);
}

}  // namespace

BeautifulGUIImage::BeautifulGUIImage(Drawer2D* drawer_, video::ITexture* texture_, gui::IGUIEnvironment* env,
                                     f32 recommendedSpace_, bool maintainAspectRatio_, s32 id, video::SColor color,
                                     void* data_, gui::IGUIElement* parent, const core::rect<s32>& rectangle)
    : IAggregatableGUIElement(env, recommendedSpace_, aspectOf(texture_), recommendedSpace_, aspectOf(texture_),
                              maintainAspectRatio_, false, id, data_, parent, rectangle),
      texture(texture_),
      drawer(drawer_),
      cornerColors{color, color, color, color} {
    setName("BeautifulGUIImage");
}

BeautifulGUIImage::~BeautifulGUIImage() = default;

void BeautifulGUIImage::setTexture(video::ITexture* texture_) {
    texture = texture_;
    aspectRatio = activeAspectRatio = aspectOf(texture_);
    if (Parent) Parent->updateAbsolutePosition();
}

void BeautifulGUIImage::setColor(video::SColor color) {
    for (video::SColor& c : cornerColors) c = color;
}

void BeautifulGUIImage::setColor(u32 corner, video::SColor color) {
    if (corner < 4) cornerColors[corner] = color;
}

void BeautifulGUIImage::draw() {
    if (!isVisible() || !texture) return;
    // Scrolled wholly out of its list: nothing of it shows. The driver keeps
    // its viewport when given an empty one, so drawing on would put the whole
    // picture on the screen unclipped.
    if (AbsoluteClippingRect.getWidth() <= 0 || AbsoluteClippingRect.getHeight() <= 0) {
        IAggregatableGUIElement::draw();
        return;
    }
    video::IVideoDriver* driver = Environment->getVideoDriver();
    const core::rect<s32> saved = driver->getViewPort();
    // The hardware viewport clips the picture to the visible part of the element.
    driver->setViewPort(AbsoluteClippingRect);
    const core::rect<s32> viewport = driver->getViewPort();
    if (viewport.getWidth() > 0 && viewport.getHeight() > 0) {
        drawer->setTextureWrap(video::ETC_CLAMP, video::ETC_CLAMP);
        drawer->setColors(cornerColors);
        core::rect<s32> target = maintainAspectRatio ? makeXic(AbsoluteRect, aspectRatio) : AbsoluteRect;
        // Drawer coordinates start at the viewport's corner (the driver may
        // have cut the clipping rectangle at the screen edge).
        target -= viewport.UpperLeftCorner;
        drawPicture(target);
        drawer->setColor(white);
        drawer->setTextureWrap(video::ETC_REPEAT, video::ETC_REPEAT);
    }
    driver->setViewPort(saved);
    IAggregatableGUIElement::draw();
}

void BeautifulGUIImage::drawPicture(const core::rect<s32>& target) { drawer->draw(texture, target, nullptr); }

EmptyGUIElement::EmptyGUIElement(gui::IGUIEnvironment* env, f32 recommendedSpace_, f32 aspectRatio_,
                                 f32 recommendedActiveSpace_, f32 activeAspectRatio_, bool maintainAspectRatio_,
                                 bool activable_, s32 id, void* data_, gui::IGUIElement* parent,
                                 const core::rect<s32>& rectangle)
    : IAggregatableGUIElement(env, recommendedSpace_, aspectRatio_, recommendedActiveSpace_, activeAspectRatio_,
                              maintainAspectRatio_, activable_, id, data_, parent, rectangle) {}

EmptyGUIElement::~EmptyGUIElement() = default;
