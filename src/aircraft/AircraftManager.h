// The aircraft profiles of "data/aircrafts.ini", the one in use, and their
// setup window: choose, create, edit, delete, import, export, and the engine
// sensor configuration. Readers take getAircraft(getCurrentAircraftIndex())
// each time they need it and check it for null. The two lookups are virtual
// so that tests and the test driver can put profiles in place.
#pragma once

#include <IEventReceiver.h>

#include <memory>
#include <string>
#include <vector>

class Aircraft;
class CMBox;
class EngineSensorsConfigurator;
class IAircraftHost;
class IniFile;
namespace irr { namespace gui {
class IGUIButton;
class IGUIComboBox;
class IGUIElement;
class IGUIStaticText;
class IGUIWindow;
}}  // namespace irr::gui

class AircraftManager {
public:
    // No file and no window: a manager whose lookups a subclass answers.
    AircraftManager();
    // Reads the file at host->getPath("data/aircrafts.ini") and builds the
    // hidden setup window and engine sensor configurator (when the host has a screen).
    explicit AircraftManager(std::unique_ptr<IAircraftHost> host);
    virtual ~AircraftManager();
    AircraftManager(const AircraftManager&) = delete;
    AircraftManager& operator=(const AircraftManager&) = delete;

    int getAircraftCount() const { return static_cast<int>(profiles.size()); }
    // The stored index, unchecked: it may name no profile.
    virtual int getCurrentAircraftIndex();
    // Null when the index is out of range.
    virtual Aircraft* getAircraft(int index);
    // Appends the profile (owned from here on), makes it current; its index.
    int addAircraft(Aircraft* profile);
    // Deletes the profile and its engine sections; out-of-range indexes are ignored.
    void removeAircraft(int index);
    // All profiles into the in-memory file ("A0", "A1", ...) and, when
    // writeFile, the file to disk (atomic; a damaged file is kept aside
    // first). False when writing failed: the pilot is told, the old file stays.
    bool saveAircrafts(bool writeFile);
    // The whole file as INI text, after saving into the in-memory file.
    std::string exportData();
    // Replaces (merge false) or merges by name (merge true) the profiles from
    // INI text, saves and rebuilds the panels. Text without a readable profile
    // changes nothing: false, with why.
    bool importData(const std::string& text, bool merge, std::string* why = nullptr);
    // Rebuilds the list and the combo box from the in-memory file.
    void extractIniValues();

    void setSetupVisible();
    bool isSetupVisible() const;
    // Handles the setup window's events; nothing while it is hidden.
    void processEvent(const irr::SEvent& event);
    void initScreenRelated();
    void OnScreenChanged();
    void OnLanguageChanged();

    // For the windows, tests and the screen tour.
    IniFile* getFile() { return file.get(); }
    const std::string& getPath() const { return path; }
    IAircraftHost* getHost() { return host.get(); }
    EngineSensorsConfigurator* getConfigurator() { return configurator; }
    irr::gui::IGUIWindow* getWindow() const { return window; }
    irr::gui::IGUIComboBox* getComboBox() const { return combo; }
    struct Buttons {
        irr::gui::IGUIButton *deleteButton = nullptr, *edit = nullptr, *create = nullptr, *engineSensors = nullptr,
                             *importMerge = nullptr, *importReplace = nullptr, *exportButton = nullptr,
                             *cancel = nullptr, *help = nullptr, *ok = nullptr;
    };
    const Buttons& getButtons() const { return buttons; }
    CMBox* getOpenBox() const { return confirmBox; }

private:
    void readFile();
    void removeWindow();
    void fillComboBox();
    void reloadPanels();
    void importFromFile(const std::string& file, bool merge);
    void tell(const std::wstring& text);

    std::unique_ptr<IAircraftHost> host;
    std::vector<std::unique_ptr<Aircraft>> profiles;
    int current = -1;
    std::unique_ptr<IniFile> file;
    std::string path;
    // The file on disk could not be read whole: its bytes are kept aside before the first save.
    bool damaged = false;

    irr::gui::IGUIWindow* window = nullptr;
    irr::gui::IGUIStaticText* label = nullptr;
    irr::gui::IGUIComboBox* combo = nullptr;
    Buttons buttons;
    // The open delete or replace question; only compared with callers.
    CMBox* confirmBox = nullptr;
    bool confirmReplace = false;
    std::string pendingImport;
    // Held by the GUI root: removing it deletes it.
    EngineSensorsConfigurator* configurator = nullptr;
};
