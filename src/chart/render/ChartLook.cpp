#include "chart/render/ChartLook.h"

#include "chart/view/SharedViewState.h"
#include "navigation/ProcedureManager.h"

#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUISkin.h>
#include <IVideoDriver.h>

TextureOnDemand ChartLook::texture(const std::string& relativePath) const {
    if (!driver) return TextureOnDemand();
    return TextureOnDemand(driver, getPath(relativePath));
}

bool ChartLook::isProcedureTarget(int id) const { return flightPlan && flightPlan->isProcedureTarget(id); }

bool ChartLook::isIrrelevantAirspace(const std::string& name) const { return blacklist && blacklist->contains(name); }

irr::core::dimension2d<irr::u32> ChartLook::screenSize() const {
    return driver ? driver->getScreenSize() : irr::core::dimension2d<irr::u32>(0, 0);
}

irr::gui::IGUIFont* ChartLook::skinFont() const {
    irr::gui::IGUISkin* skin = gui ? gui->getSkin() : nullptr;
    return skin ? skin->getFont(irr::gui::EGDF_DEFAULT) : nullptr;
}
