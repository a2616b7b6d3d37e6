// The panel shell's host over the context: the parts the context owns beside
// the shell (chart store, fonts, languages, frame pacing) and the details
// page's host, asked as they are at each call.
#pragma once

#include "core/ContextDetailsPageHost.h"
#include "core/ContextMenuHost.h"
#include "panels/PanelShellHost.h"

class Context;

class ContextPanelShellHost final : public PanelShellHost {
public:
    explicit ContextPanelShellHost(Context& context) : context(context), details(context), menu(context) {}

    PanelEnvironment& panelEnvironment() override;
    DetailsPageHost& detailsPage() override { return details; }
    int buttonWidth() const override;
    int buttonHeight() const override;
    ExtendedChart* chartStore() const override;
    void openChartStore(IProgressCallback* progress) override;
    void holdFramePacing() override;
    void releaseFramePacing() override;
    FlexibleFont* loadFont(const std::string& name) override;
    void removeFont(FlexibleFont* font) override;
    LanguageManager* languageManager() const override;
    MenuHost& menuHost() override { return menu; }
    FISDataManager* weather() const override;

private:
    Context& context;
    ContextDetailsPageHost details;
    ContextMenuHost menu;
};
