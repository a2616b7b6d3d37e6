// The details page of one chart element, as the modal details view shows it
// full screen. This first form shows the element's id with a Back button; the
// element's texts, runway diagram and weather come with the details page.
// The pilot goes back with that button or the back key; the view is idle
// (back pressed) from construction until an element is set.
#pragma once

#include "panels/IPanel.h"

class IChartElement;
namespace irr::gui { class IGUIButton; }

class DetailsPanel : public IPanel {
public:
    // modal: built for the details view rather than as a page panel (the
    // only use so far, so the flag changes nothing yet).
    DetailsPanel(Context* context, bool modal);
    ~DetailsPanel() override;

    // Shows the element (not owned; null allowed) and sets the back-pressed state to backPressed.
    void setChartElement(bool backPressed, IChartElement* element, int id);
    bool getBackPressedState() const { return backPressed; }

    void OnPageChange() override {}
    void render(irr::core::rect<irr::s32> target) override;
    bool processEvent(irr::SEvent event) override;
    std::string getName() override { return "Details"; }
    void OnHideGUI() override;

    irr::gui::IGUIButton* getBackButton() const { return backButton; }
    IChartElement* getChartElement() const { return element; }
    int getChartElementId() const { return elementId; }

private:
    bool backPressed = true;
    IChartElement* element = nullptr;
    int elementId = -1;
    irr::gui::IGUIButton* backButton = nullptr;
};
