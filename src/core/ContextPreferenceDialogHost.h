// The preferences dialog's host over the context: the dialog loop services of
// ContextDialogLoopHost, the menu bar, the chart style and the panels'
// profile, the usage tracker and the log.
#pragma once

#include "core/ContextDialogLoopHost.h"
#include "panels/menu/PreferenceDialogHost.h"

class ContextPreferenceDialogHost final : public ContextDialogLoopHost<PreferenceDialogHost> {
public:
    explicit ContextPreferenceDialogHost(Context* context) : ContextDialogLoopHost(context) {}

    void setMenuVisible(bool visible) override;
    void applyPreferences(int style, int profile) override;
    void trackWindow(const std::string& name, irr::gui::IGUIElement* window) override;
    void recordProfileChoice(const std::string& name) override;
    void log(const std::string& line) override;
};
