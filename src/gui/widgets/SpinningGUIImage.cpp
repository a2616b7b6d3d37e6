#include "gui/widgets/SpinningGUIImage.h"

#include "gui/draw/Drawer2D.h"

using namespace irr;

namespace {

// The whole texture, corner by corner in the drawer's quad order.
const core::vector2d<f32> kFullTexture[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};

}  // namespace

SpinningGUIImage::SpinningGUIImage(f64 frequency_, Drawer2D* drawer_, video::ITexture* texture_,
                                   gui::IGUIEnvironment* env, f32 recommendedSpace_, bool maintainAspectRatio_, s32 id,
                                   video::SColor color, void* data_, gui::IGUIElement* parent,
                                   const core::rect<s32>& rectangle)
    : BeautifulGUIImage(drawer_, texture_, env, recommendedSpace_, maintainAspectRatio_, id, color, data_, parent,
                        rectangle),
      frequency(frequency_ * 360.0) {}

SpinningGUIImage::~SpinningGUIImage() = default;

void SpinningGUIImage::setFrequency(f64 frequency_) { frequency = frequency_ * 360.0; }

f32 SpinningGUIImage::getAngle() const { return static_cast<f32>(widgetSecs() * frequency); }

void SpinningGUIImage::drawPicture(const core::rect<s32>& target) {
    const core::vector2d<f32> centre(
        static_cast<f32>(target.UpperLeftCorner.X) * 0.5f + static_cast<f32>(target.LowerRightCorner.X) * 0.5f,
        static_cast<f32>(target.UpperLeftCorner.Y) * 0.5f + static_cast<f32>(target.LowerRightCorner.Y) * 0.5f);
    const core::dimension2d<f32> size(static_cast<f32>(target.getWidth()), static_cast<f32>(target.getHeight()));
    drawer->draw(texture, centre, size, getAngle(), core::vector2d<f32>(0.5f, 0.5f), kFullTexture);
}
