#include "core/ContextPanelShellHost.h"
#include "core/ContextAssembly.h"

#include "core/Context.h"
#include "core/SystemManager.h"
#include "gui/draw/FlexibleFontManager.h"

PanelEnvironment& ContextPanelShellHost::panelEnvironment() { return context.panelEnvironment(); }
int ContextPanelShellHost::buttonWidth() const { return context.getRecommendedButtonWidth(); }
int ContextPanelShellHost::buttonHeight() const { return context.getRecommendedButtonHeight(); }
ExtendedChart* ContextPanelShellHost::chartStore() const { return context.chartStore(); }
void ContextPanelShellHost::openChartStore(IProgressCallback* progress) { context.openChartStore(progress); }
void ContextPanelShellHost::holdFramePacing() { context.frames().holdFramePacing(); }
void ContextPanelShellHost::releaseFramePacing() { context.frames().releaseFramePacing(); }

FlexibleFont* ContextPanelShellHost::loadFont(const std::string& name) {
    if (!context.systemManager() || !context.fontManager()) return nullptr;
    return LoadFFont(context.systemManager(), context.fontManager(), name);
}

void ContextPanelShellHost::removeFont(FlexibleFont* font) {
    if (context.fontManager()) context.fontManager()->removeFont(font);
}

LanguageManager* ContextPanelShellHost::languageManager() const { return context.languageManager(); }

FISDataManager* ContextPanelShellHost::weather() const { return context.fisDataManager(); }

std::unique_ptr<PanelShellHost> createPanelShellHost(Context& context) {
    return std::make_unique<ContextPanelShellHost>(context);
}
