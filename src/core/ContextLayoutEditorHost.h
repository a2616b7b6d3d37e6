// The layout editor's host over the panel shell and the context.
#pragma once

#include "panels/LayoutEditorHost.h"

class Context;
class PanelManager;

class ContextLayoutEditorHost final : public LayoutEditorHost {
public:
    ContextLayoutEditorHost(Context& context, PanelManager& shell) : context(context), shell(shell) {}

    const std::vector<IPanel*>& loadedPanels() const override;
    int sectionOf(IPanel* panel) const override;
    const std::vector<IPanelFactory*>& panelFactories() const override;
    int pageCount() const override;
    int panelBandTop() const override;
    int panelBandBottom() const override;
    void rebuildLayout(IniFile* config) override;
    void replaceLayout(IniFile* config) override;
    void setScreenSetUpHook(std::function<void()> hook) override;
    void setInputLock(bool locked) override;
    void routeEvent(const irr::SEvent& event) override;
    IniFile configurationToEdit() override;
    bool saveConfiguration(const IniFile& config, const std::string& change) override;
    int buttonHeight() const override;

private:
    Context& context;
    PanelManager& shell;
};
