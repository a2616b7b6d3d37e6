// A panel of a kind the program does not have yet: draws the kind's name in
// its rectangle, with the separator lines towards its neighbours, and
// ignores input, so a stored layout keeps its pages and rectangles.
#pragma once

#include "panels/IPanel.h"

class PlaceholderPanel : public IPanel {
public:
    PlaceholderPanel(PanelEnvironment& environment, const std::string& name);

    void OnPageChange() override {}
    void render(irr::core::rect<irr::s32> target) override;
    bool processEvent(irr::SEvent) override { return true; }
    std::string getName() override { return name; }

    // The name centred in the rectangle, in the GUI skin's font.
    static void drawName(PanelEnvironment& environment, const std::string& name,
                         const irr::core::rect<irr::s32>& target);

private:
    std::string name;
};
