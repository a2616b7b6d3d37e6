// The factory of one panel kind. Its position in the panel manager's registry
// ("FactoryIndex") and its fixed name ("FactoryName") identify the kind in a
// stored layout; the panel manager owns every registered factory.
#pragma once

#include <rect.h>

#include <string>

class IPanel;
class IniFile;
class PanelEnvironment;

class IPanelFactory {
public:
    explicit IPanelFactory(PanelEnvironment& environment) : environment(environment) {}
    IPanelFactory(const IPanelFactory&) = delete;
    IPanelFactory& operator=(const IPanelFactory&) = delete;

    // Reads the kind's own settings from a layout section; the next Create uses them.
    virtual void loadSetupFromIni(IniFile* config, std::string section) = 0;
    // Prepares the kind's own keys in the section of a newly added panel (and,
    // for kinds with options, lets the pilot edit them); false: not accepted.
    virtual bool setup(IniFile* config, std::string section) = 0;
    // A new panel with the settings last loaded; the caller owns it.
    virtual IPanel* Create() = 0;
    virtual std::string getName() = 0;
    // A small picture of the kind, for page previews.
    virtual void renderPreview(irr::core::rect<irr::s32> target) = 0;
    virtual ~IPanelFactory();

    // What the kind's panels are made with and its settings forms run over (the one environment).
    PanelEnvironment& panelEnvironment() const { return environment; }

private:
    PanelEnvironment& environment;
};
