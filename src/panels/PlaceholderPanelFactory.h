// The factory of a panel kind the program does not have yet: registered under
// the kind's fixed name at the kind's registry position, it makes PlaceholderPanels.
#pragma once

#include "panels/NoSetupGUIPanelFactory.h"

class PlaceholderPanelFactory : public NoSetupGUIPanelFactory {
public:
    PlaceholderPanelFactory(PanelEnvironment& environment, const std::string& name);

    IPanel* Create() override;
    void renderPreview(irr::core::rect<irr::s32> target) override;
};
