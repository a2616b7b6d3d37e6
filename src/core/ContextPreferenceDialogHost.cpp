#include "core/ContextPreferenceDialogHost.h"

#include "core/Context.h"
#include "core/Logger.h"
#include "online/stats/QuarvenAppTracker.h"
#include "panels/PanelManager.h"
#include "panels/menu/Menu.h"

namespace {
// The usage statistics' field of the profile last looked at in the dialog.
constexpr unsigned int kProfileChoiceField = 28;
}

void ContextPreferenceDialogHost::setMenuVisible(bool visible) {
    PanelManager* panels = context ? context->panelManager() : nullptr;
    if (panels && panels->getMenu()) panels->getMenu()->setVisible(visible);
}

void ContextPreferenceDialogHost::applyPreferences(int style, int profile) {
    if (!context) return;
    if (style >= IChartElementRenderer::STYLE_DARK && style <= IChartElementRenderer::STYLE_LIGHT_2)
        context->setStyle2D(static_cast<IChartElementRenderer::Style2D>(style));
    if (context->panelManager() && profile >= IPanel::CUSTOM && profile <= IPanel::IFR_HIGH)
        context->panelManager()->notices().applyOptimizedSettings(static_cast<IPanel::OptimizedSettings>(profile));
}

void ContextPreferenceDialogHost::trackWindow(const std::string& name, irr::gui::IGUIElement* window) {
    if (context && context->appTracker()) context->appTracker()->addGUIElementTracker(name, window);
}

void ContextPreferenceDialogHost::recordProfileChoice(const std::string& name) {
    if (context && context->appTracker()) context->appTracker()->setAdditionalField(kProfileChoiceField, name, true);
}

void ContextPreferenceDialogHost::log(const std::string& line) { writeLog(line + "\n", Logger::kToBoth, 0); }
