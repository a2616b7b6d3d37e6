#include "panels/instruments/DetailsPanel.h"

#include "core/Context.h"
#include "gui/draw/EngineCompat.h"
#include "panels/PlaceholderPanel.h"

#include <IGUIButton.h>
#include <IGUIEnvironment.h>
#include <IrrlichtDevice.h>

using namespace irr;

DetailsPanel::DetailsPanel(Context* context, bool) : IPanel(context) {
    gui::IGUIEnvironment* environment = context->getIrrlichtDevice()->getGUIEnvironment();
    backButton = environment->addButton(core::rect<s32>(0, 0, 0, 0), nullptr, -1, L"Back");
    backButton->grab();  // kept until the panel goes, whatever happens to the GUI meanwhile
    backButton->setVisible(false);
}

DetailsPanel::~DetailsPanel() {
    backButton->remove();
    backButton->drop();
}

void DetailsPanel::setChartElement(bool back, IChartElement* shown, int id) {
    backPressed = back;
    element = shown;
    elementId = id;
}

void DetailsPanel::render(core::rect<s32> target) {
    const s32 b = context->getRecommendedButtonHeight();
    const s32 bw = context->getRecommendedButtonWidth();
    backButton->setRelativePosition(core::rect<s32>(target.UpperLeftCorner.X + 10, target.LowerRightCorner.Y - b - 10,
                                                    target.UpperLeftCorner.X + 10 + bw,
                                                    target.LowerRightCorner.Y - 10));
    backButton->setVisible(!backPressed);
    PlaceholderPanel::drawName(context, "Details " + std::to_string(elementId), target);
}

bool DetailsPanel::processEvent(SEvent event) {
    const bool back = (event.EventType == EET_GUI_EVENT && event.GUIEvent.EventType == gui::EGET_BUTTON_CLICKED &&
                       event.GUIEvent.Caller == backButton) ||
                      (event.EventType == EET_KEY_INPUT_EVENT && event.KeyInput.Key == kKeyBrowserBack &&
                       !event.KeyInput.PressedDown);
    if (!back) return true;
    backPressed = true;
    return false;
}

void DetailsPanel::OnHideGUI() { backButton->setVisible(false); }
