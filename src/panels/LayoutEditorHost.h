// What the layout editor needs of the panel shell whose layout it edits and of
// the settings file the layout lives in, so that the editor includes neither
// the shell nor the application. The core fills it over the shell and the
// context (core/ContextLayoutEditorHost). Everything runs on the main thread.
#pragma once

#include <IEventReceiver.h>

#include <functional>
#include <string>
#include <vector>

class IPanel;
class IPanelFactory;
class IniFile;

class LayoutEditorHost {
public:
    virtual ~LayoutEditorHost() = default;

    // The loaded layout, in the order of its sections, and a panel's section number.
    virtual const std::vector<IPanel*>& loadedPanels() const = 0;
    virtual int sectionOf(IPanel* panel) const = 0;
    // The registry of panel kinds; a kind's position is the layouts' "FactoryIndex".
    virtual const std::vector<IPanelFactory*>& panelFactories() const = 0;
    virtual int pageCount() const = 0;
    // The screen rows between which the panels are laid out.
    virtual int panelBandTop() const = 0;
    virtual int panelBandBottom() const = 0;
    // Builds the layout again from config, keeping the page when it still exists.
    virtual void rebuildLayout(IniFile* config) = 0;
    // Replaces the loaded layout by config's, the panel font read again.
    virtual void replaceLayout(IniFile* config) = 0;
    // Run after every later screen set-up of the shell (null: none).
    virtual void setScreenSetUpHook(std::function<void()> hook) = 0;
    // While set, pointer input goes no further than the menu.
    virtual void setInputLock(bool locked) = 0;
    // Offers one queued input event to the shell's routing chain.
    virtual void routeEvent(const irr::SEvent& event) = 0;

    // The main settings file to edit, and its save (false: nothing was saved;
    // see Context::saveConfiguration).
    virtual IniFile configurationToEdit() = 0;
    virtual bool saveConfiguration(const IniFile& config, const std::string& change) = 0;
    // The height of a standard button on the current screen.
    virtual int buttonHeight() const = 0;
};
