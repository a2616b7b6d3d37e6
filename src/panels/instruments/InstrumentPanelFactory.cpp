#include "panels/instruments/InstrumentPanelFactory.h"

#include "gui/draw/Drawer2D.h"
#include "panels/PanelEnvironment.h"
#include "panels/menu/IniEditor.h"
#include "panels/IPanel.h"
#include "panels/instruments/GaugeGeometry.h"
#include "panels/instruments/PanelSettingsDialog.h"
#include "util/IniFile.h"
#include "util/mathUtils.h"

#include <memory>

using namespace irr;

InstrumentPanelFactory::InstrumentPanelFactory(PanelEnvironment& environment, const std::string& previewFile,
                                               const std::string& name)
    : IPanelFactory(environment), name(name), preview(instrumentTextureOnDemand(panelEnvironment(), previewFile)) {}

void InstrumentPanelFactory::loadSetupFromIni(IniFile*, std::string) {}

bool InstrumentPanelFactory::setup(IniFile* config, std::string section) {
    config->set(section, "SensorCount", "1");
    config->set(section, "Sensor0", "-1");
    return true;
}

void InstrumentPanelFactory::renderPreview(core::rect<s32> target) {
    if (!preview) return;
    const core::rect<s32> square = makeQuadratic(target);
    Drawer2D* drawer = panelEnvironment().getDrawer();
    drawer->setColor(video::SColor(255, 255, 255, 255));
    drawOverRectangle(drawer, preview, square);
}

void InstrumentPanelFactory::renderStretchedPreview(core::rect<s32> target) {
    if (!preview) return;
    Drawer2D* drawer = panelEnvironment().getDrawer();
    drawer->setColor(video::SColor(255, 255, 255, 255));
    drawOverRectangle(drawer, preview, target);
}

IPanel* InstrumentPanelFactory::created(IPanel* panel) {
    panel->factory = this;
    return panel;
}

InstrumentPanelFactory::Columns::Columns(const std::vector<OptionRow>& rows) {
    for (const OptionRow& row : rows) {
        keys.push_back(row.key);
        labels.push_back(row.label);
        defaults.push_back(row.defaultText);
        types.push_back(row.type);
    }
}

IniEditor* InstrumentPanelFactory::newEditor(const std::string& section, const std::vector<OptionRow>& rows) {
    const Columns c(rows);
    return new IniEditor(panelEnvironment(), section, c.count(), c.keys.data(), c.labels.data(), c.defaults.data(),
                         c.types.data(), "");
}

bool InstrumentPanelFactory::runSettingsDialog(IniFile* config, const std::string& section,
                                               const std::vector<OptionRow>& rows, bool withExtras) {
    std::unique_ptr<IniEditor> editor(newEditor(section, rows));
    PanelSettingsDialog dialog;
    dialog.drawEditorExtras = withExtras;
    return dialog.run(panelEnvironment(), editor.get(), config);
}
