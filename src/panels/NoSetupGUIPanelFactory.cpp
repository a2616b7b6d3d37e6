#include "panels/NoSetupGUIPanelFactory.h"

#include "gui/draw/Drawer2D.h"
#include "panels/PanelEnvironment.h"

#include <IVideoDriver.h>
#include <IrrlichtDevice.h>

using namespace irr;

NoSetupGUIPanelFactory::NoSetupGUIPanelFactory(PanelEnvironment& environment, const std::string& previewFile,
                                               const std::string& name)
    : IPanelFactory(environment), name(name) {
    if (!previewFile.empty()) {
        // Read when first drawn: only the menu's page previews and the setup window show it.
        preview = TextureOnDemand(panelEnvironment().getIrrlichtDevice()->getVideoDriver(),
                                  panelEnvironment().getPath(previewFile));
    }
}

void NoSetupGUIPanelFactory::loadSetupFromIni(IniFile*, std::string) {}

bool NoSetupGUIPanelFactory::setup(IniFile*, std::string) { return true; }

void NoSetupGUIPanelFactory::renderPreview(core::rect<s32> target) {
    if (!preview) return;
    Drawer2D* drawer = panelEnvironment().getDrawer();
    drawer->setColor(video::SColor(255, 255, 255, 255));
    drawer->draw(preview, target.UpperLeftCorner, core::dimension2d<s32>(target.getWidth(), target.getHeight()), 0.0f,
                 core::vector2d<f32>(0.0f, 0.0f));
}
