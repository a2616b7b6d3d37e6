#include "panels/PlaceholderPanelFactory.h"

#include "panels/PlaceholderPanel.h"

PlaceholderPanelFactory::PlaceholderPanelFactory(PanelEnvironment& environment, const std::string& name)
    : NoSetupGUIPanelFactory(environment, "", name) {}

IPanel* PlaceholderPanelFactory::Create() {
    IPanel* panel = new PlaceholderPanel(panelEnvironment(), name);
    panel->factory = this;
    return panel;
}

void PlaceholderPanelFactory::renderPreview(irr::core::rect<irr::s32> target) {
    PlaceholderPanel::drawName(panelEnvironment(), name, target);
}
