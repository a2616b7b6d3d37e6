#include "panels/instruments/InstrumentPanelFactory.h"

#include "core/Context.h"
#include "gui/draw/Drawer2D.h"
#include "panels/IPanel.h"
#include "panels/instruments/GaugeGeometry.h"
#include "util/IniFile.h"
#include "util/mathUtils.h"

using namespace irr;

InstrumentPanelFactory::InstrumentPanelFactory(Context* context, const std::string& previewFile,
                                               const std::string& name)
    : IPanelFactory(context), name(name), preview(loadInstrumentTexture(context, previewFile)) {}

void InstrumentPanelFactory::loadSetupFromIni(IniFile*, std::string) {}

bool InstrumentPanelFactory::setup(IniFile* config, std::string section) {
    config->set(section, "SensorCount", "1");
    config->set(section, "Sensor0", "-1");
    return true;
}

void InstrumentPanelFactory::renderPreview(core::rect<s32> target) {
    if (!preview) return;
    const core::rect<s32> square = makeQuadratic(target);
    Drawer2D* drawer = context->getDrawer();
    drawer->setColor(video::SColor(255, 255, 255, 255));
    drawer->draw(preview, square.UpperLeftCorner, core::dimension2d<s32>(square.getWidth(), square.getHeight()), 0.0f,
                 core::vector2d<f32>(0.0f, 0.0f));
}

IPanel* InstrumentPanelFactory::created(IPanel* panel) {
    panel->factory = this;
    return panel;
}
