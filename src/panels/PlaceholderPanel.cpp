#include "panels/PlaceholderPanel.h"

#include "gui/draw/FlexibleFont.h"
#include "panels/PanelEnvironment.h"
#include "util/utf8.h"

#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUISkin.h>
#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

#include <algorithm>

using namespace irr;

PlaceholderPanel::PlaceholderPanel(PanelEnvironment& environment, const std::string& name)
    : IPanel(environment), name(name) {}

void PlaceholderPanel::render(core::rect<s32> target) {
    drawName(environment, name, target);
    environment.drawPanelSeperator(target, video::SColor(255, 128, 128, 128));
}

void PlaceholderPanel::drawName(PanelEnvironment& environment, const std::string& name, const core::rect<s32>& target) {
    IrrlichtDevice* device = environment.getIrrlichtDevice();
    gui::IGUISkin* skin = device->getGUIEnvironment()->getSkin();
    gui::IGUIFont* font = skin ? skin->getFont() : nullptr;
    if (!font) return;
    video::IVideoDriver* driver = device->getVideoDriver();
    // The engine's 2D text follows the whole screen, not a panel's viewport.
    driver->setViewPort(core::rect<s32>(core::position2d<s32>(0, 0), driver->getScreenSize()));
    const std::wstring text = convertUtf8ToWString(name);
    const video::SColor color = skin->getColor(gui::EGDC_BUTTON_TEXT);
    FlexibleFont* flexible = dynamic_cast<FlexibleFont*>(font);
    if (!flexible) {
        font->draw(text.c_str(), target, color, true, true, &target);
        return;
    }
    // Small panels get a smaller name rather than a cut one.
    const core::vector2d<f32> scale = flexible->getDefaultScale();
    const core::dimension2d<u32> room(static_cast<u32>(std::max(0, target.getWidth() * 9 / 10)),
                                      static_cast<u32>(std::max(0, target.getHeight() * 9 / 10)));
    const f32 fit = flexible->calculateOptimalScale(text.c_str(), room);
    if (fit < scale.X) flexible->setDefaultScale(core::vector2d<f32>(fit, fit));
    flexible->draw(text.c_str(), target, color, true, true, &target);
    flexible->setDefaultScale(scale);
}
