// The GPS source dialog of a new on-device fusion service: the pilot ticks
// "Internal gps only" or "External gps (via bluetooth)", searches for and
// picks the receiver, and Ok checks the connection to it. The choice is stored
// in "data/extSensorConfig.ini" ("mode" 0 internal, 1 external, 2 neither box
// ticked; "btDevice", "btAddress"). A modal loop on the main thread over the
// sensor manager's host; it polls no sensor, since it runs inside the service's
// own first Update.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fusion/InternalSensorFusion.h"
#include "sensors/devices/BluetoothDevice.h"

class GUI;
class ISensorManagerHost;
namespace irr {
struct SEvent;
namespace gui { class IGUICheckBox; class IGUIElement; class IGUIListBox; class IGUIWindow; }
}

class GNSSSourceDialog {
public:
    // The layout of the dialog.
    static const char* const LAYOUT;
    // What a first run finds in the file.
    static const char* const DEFAULT_CONFIG;

    // Builds the dialog over the whole screen; nothing without a screen.
    GNSSSourceDialog(ISensorManagerHost& host, InternalSensorFusion::GNSSSourceChoice& choice);
    ~GNSSSourceDialog();
    GNSSSourceDialog(const GNSSSourceDialog&) = delete;
    GNSSSourceDialog& operator=(const GNSSSourceDialog&) = delete;

    // Runs until Ok closes it (then saves the choice) or the device stops (saves
    // too); false after a screen change, which closes it without saving.
    bool run();

    irr::gui::IGUIElement* getElement(const std::string& id) const;
    irr::gui::IGUIWindow* getWindow() const { return window; }
    // 0 internal only, 1 external, 2 neither box ticked.
    int modeOfBoxes() const;

private:
    // One queued event; true when it closed the dialog (Ok), false otherwise.
    // A screen change seen on Ok sets screenChanged.
    bool processEvent(const irr::SEvent& event);
    void save();

    ISensorManagerHost& host;
    InternalSensorFusion::GNSSSourceChoice& choice;
    std::string configPath;
    int mode = 0;
    irr::gui::IGUIWindow* backdrop = nullptr;
    irr::gui::IGUIWindow* window = nullptr;
    std::unique_ptr<GUI> gui;
    irr::gui::IGUICheckBox* internalBox = nullptr;
    irr::gui::IGUICheckBox* externalBox = nullptr;
    irr::gui::IGUIListBox* list = nullptr;
    irr::gui::IGUIElement* discoveryButton = nullptr;
    irr::gui::IGUIElement* okButton = nullptr;
    std::vector<BluetoothDevice> devices;
    bool screenChanged = false;
};

// The dialog as the service's environment runs it.
bool runGNSSSourceDialog(ISensorManagerHost& host, InternalSensorFusion::GNSSSourceChoice& choice);
