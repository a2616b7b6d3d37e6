// The window in which the pilot sets up the eighteen engine indications of one
// profile: one button per indication, each opening the settings form over
// that indication's section of the aircraft manager's in-memory file. Nothing
// is written to disk here: the setup window's Ok keeps the edits, its Cancel
// drops them.
#pragma once

#include <IGUIElement.h>

#include <memory>

class AircraftManager;
class GUI;
class IAircraftHost;
class IniFile;

class EngineSensorsConfigurator : public irr::gui::IGUIElement {
public:
    static constexpr unsigned int kButtonCount = 18;

    // Lies over the whole screen as a child of the GUI root, which holds its
    // only reference: remove() deletes it.
    EngineSensorsConfigurator(IAircraftHost* host, AircraftManager* manager);
    ~EngineSensorsConfigurator() override;

    // Shows the configurator for the profile at index of the file.
    void activate(IniFile* file, int index);
    // Opens the settings form of indication i (0 to 17) beside the window.
    void editSensor(unsigned int i);
    bool OnEvent(const irr::SEvent& event) override;

    irr::gui::IGUIElement* getWindow() const { return window; }
    irr::gui::IGUIElement* getButton(unsigned int i) const { return i < kButtonCount ? buttons[i] : nullptr; }
    irr::gui::IGUIElement* getCloseButton() const { return closeButton; }
    irr::gui::IGUIElement* getTitle() const { return title; }

private:
    IAircraftHost* host;
    AircraftManager* manager;
    std::unique_ptr<IniFile> layoutFile;
    std::unique_ptr<GUI> layout;
    irr::gui::IGUIElement* window = nullptr;
    irr::gui::IGUIElement* title = nullptr;
    irr::gui::IGUIElement* headings[3] = {nullptr, nullptr, nullptr};
    irr::gui::IGUIElement* closeButton = nullptr;
    irr::gui::IGUIElement* buttons[kButtonCount] = {};
    IniFile* file = nullptr;
    int index = -1;
};
