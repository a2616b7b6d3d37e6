// The details page's host over the context: its chart store, search box, FIS
// data and the current screen's button sizes, asked as they are at each call.
#pragma once

#include "panels/instruments/DetailsPageHost.h"

class Context;

class ContextDetailsPageHost final : public DetailsPageHost {
public:
    explicit ContextDetailsPageHost(Context& context) : context(context) {}

    PanelEnvironment& panelEnvironment() override;
    ExtendedChart* chartStore() const override;
    SearchBoxHandler* searchBox() const override;
    FISDataManager* fisDataManager() const override;
    int buttonWidth() const override;
    int buttonHeight() const override;
    int wideButtonWidth() const override;
    int chartElementTypeCount() const override;

private:
    Context& context;
};
