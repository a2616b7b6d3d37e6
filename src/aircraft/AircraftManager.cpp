#include "aircraft/AircraftManager.h"

#include <irrlicht.h>

#include <algorithm>

#include "aircraft/Aircraft.h"
#include "aircraft/AircraftPhrases.h"
#include "aircraft/EngineSensorsConfigurator.h"
#include "aircraft/IAircraftHost.h"
#include "gui/widgets/CMBox.h"
#include "gui/widgets/ICommonAppContext.h"
#include "util/CheckedIniReader.h"
#include "util/FileBackup.h"
#include "util/IniFile.h"
#include "util/TextFileCheck.h"
#include "util/utf8.h"

using namespace irr;

namespace {
// Far above any pilot's set of profiles with full engine sections.
constexpr unsigned long long kMaxFileBytes = 16ull << 20;

std::string profileSection(int i) { return "A" + std::to_string(i); }

// "A" and decimal digits: a profile's section (engine sections start with their link's digits).
bool isProfileSection(const std::string& name) {
    return name.size() > 1 && name[0] == 'A' &&
           name.find_first_not_of("0123456789", 1) == std::string::npos;
}

// The profile sections that the count key stands for and that exist, in order;
// why any was refused goes to refused.
std::vector<int> profileNumbers(const IniFile& ini, std::string* refused) {
    CheckedIniReader reader(ini, "aircrafts.ini", [refused](const std::string& line) {
        if (refused && refused->empty()) *refused = line;
    });
    return reader.readSections("aircraftCount", "A", 0).numbers;
}

// The count of checklists a section stands for, bounded by its keys.
int listCount(const IniFile::Section& section) {
    auto it = section.find("ListCount");
    const int stored = it == section.end() ? 0 : readLeadingInt(it->second);
    return std::max(0, std::min<int>(stored, static_cast<int>(section.size())));
}

const std::string& valueOf(const IniFile::Section& section, const std::string& key) {
    static const std::string empty;
    auto it = section.find(key);
    return it == section.end() ? empty : it->second;
}
}  // namespace

AircraftManager::AircraftManager() : file(std::make_unique<IniFile>()) {}

AircraftManager::AircraftManager(std::unique_ptr<IAircraftHost> host_) : host(std::move(host_)) {
    initScreenRelated();
    current = -1;
    path = host->getPath("data/aircrafts.ini");
    readFile();
    extractIniValues();
}

AircraftManager::~AircraftManager() {
    profiles.clear();  // their editor windows go before the GUI does
    removeWindow();
}

void AircraftManager::readFile() {
    file = std::make_unique<IniFile>();
    damaged = false;
    const TextFileRead read = readTextFile(path, kMaxFileBytes);
    if (read.missing) return;
    std::string why = read.damage.empty() ? textDamage(read.bytes) : read.damage;
    if (why.empty()) {
        file->setFromString(read.bytes.c_str());
        long long stored = 0;
        const std::string& currentText = file->get("", "currentAircraft");
        const size_t found = profileNumbers(*file, &why).size();
        if (!why.empty()) {
        } else if (read.bytes.find('\0') != std::string::npos) {
            why = "it holds a NUL byte";
        } else if (parseWholeNumber(file->get("", "aircraftCount"), stored) && stored > static_cast<long long>(found)) {
            why = "it counts " + std::to_string(stored) + " profiles but holds " + std::to_string(found);
        } else if (file->isAvailable("", "currentAircraft") && !parseWholeNumber(currentText, stored)) {
            why = "the current profile \"" + currentText + "\" is no number";
        }
    }
    if (!why.empty()) {
        damaged = true;
        if (host) host->log("aircrafts.ini: " + why + "; the readable profiles are used and the file is kept as it is");
    }
}

int AircraftManager::getCurrentAircraftIndex() { return current; }

Aircraft* AircraftManager::getAircraft(int index) {
    return index >= 0 && index < getAircraftCount() ? profiles[index].get() : nullptr;
}

void AircraftManager::extractIniValues() {
    profiles.clear();
    if (combo) combo->clear();
    const std::vector<int> numbers = profileNumbers(*file, nullptr);
    current = readLeadingInt(file->get("", "currentAircraft"));
    for (int n : numbers) {
        profiles.push_back(std::make_unique<Aircraft>(file.get(), profileSection(n), host.get()));
        if (combo) combo->addItem(convertUtf8ToWString(profiles.back()->name).c_str(), 0);
    }
}

bool AircraftManager::saveAircrafts(bool writeFile) {
    for (auto it = file->sections.begin(); it != file->sections.end();)
        it = isProfileSection(it->first) ? file->sections.erase(it) : std::next(it);
    file->set("", "aircraftCount", std::to_string(profiles.size()));
    file->set("", "currentAircraft", std::to_string(current));
    for (size_t i = 0; i < profiles.size(); ++i) profiles[i]->writeToIni(file.get(), profileSection(static_cast<int>(i)));
    if (!writeFile || path.empty()) return true;
    if (damaged) {
        std::string failure;
        const std::string kept = keepAside(path, failure);
        if (kept.empty() && !failure.empty()) {
            tell(L"The aircraft file could not be saved: its damaged copy could not be kept aside (" +
                 convertUtf8ToWString(failure) + L").");
            return false;
        }
        if (host && !kept.empty()) host->log("aircrafts.ini: the damaged file was kept as " + kept);
        damaged = false;
    }
    if (!file->save(path)) {
        tell(L"The aircraft file could not be saved; the last saved profiles stay on disk.");
        return false;
    }
    return true;
}

std::string AircraftManager::exportData() {
    saveAircrafts(false);
    return file->toString();
}

bool AircraftManager::importData(const std::string& text, bool merge, std::string* why) {
    IniFile imported;
    imported.setFromString(text.c_str());
    const std::vector<int> numbers = profileNumbers(imported, nullptr);
    if (numbers.empty()) {
        if (why) *why = "it holds no aircraft profile";
        return false;
    }
    if (!merge) {
        *file = std::move(imported);
    } else {
        saveAircrafts(false);
        int local = static_cast<int>(profiles.size());
        for (int n : numbers) {
            IniFile::Section source = imported.getSection(profileSection(n));
            const std::string& name = valueOf(source, "Name");
            int match = -1;
            for (int i = 0; i < local && match < 0; ++i)
                if (file->get(profileSection(i), "Name") == name) match = i;
            if (match < 0) {
                // The imported engine sections stay behind: the profile gets a
                // fresh link with the default set when it is read.
                source.erase("engineSensorLink");
                file->setSection(profileSection(local), source);
                file->set("", "aircraftCount", std::to_string(++local));
                continue;
            }
            const std::string target = profileSection(match);
            int lc = listCount(file->getSection(target));
            const int ic = listCount(source);
            for (int k = 0; k < ic; ++k) {
                const std::string& listName = valueOf(source, "L" + std::to_string(k) + ".Name");
                bool known = false;
                for (int m = 0; m < lc && !known; ++m) known = file->get(target, "L" + std::to_string(m) + ".Name") == listName;
                if (known) continue;
                file->set(target, "L" + std::to_string(lc) + ".Name", listName);
                file->set(target, "L" + std::to_string(lc), valueOf(source, "L" + std::to_string(k)));
                file->set(target, "ListCount", std::to_string(++lc));
            }
        }
    }
    extractIniValues();
    // New links of profiles read without one go into their sections with this save.
    saveAircrafts(true);
    if (host) host->showState(aircraftManagerPhrase(host->getPhrases(), L"PLEASE_WAIT"));
    reloadPanels();
    return true;
}

void AircraftManager::importFromFile(const std::string& from, bool merge) {
    const TextFileRead read = readTextFile(from, kMaxFileBytes);
    std::string why = read.missing ? "it does not exist" : read.damage.empty() ? textDamage(read.bytes) : read.damage;
    if (why.empty() && importData(read.bytes, merge, &why)) return;
    if (host) host->showMessageBox(L"The aircraft were not imported: " + convertUtf8ToWString(why) + L".", 0.75f, 0.75f);
}

int AircraftManager::addAircraft(Aircraft* profile) {
    profiles.emplace_back(profile);
    if (combo) {
        combo->addItem(convertUtf8ToWString(profile->name).c_str(), 0);
        combo->setSelected(combo->getItemCount() - 1);
    }
    current = getAircraftCount() - 1;
    return current;
}

void AircraftManager::removeAircraft(int index) {
    Aircraft* profile = getAircraft(index);
    if (!profile) return;
    for (unsigned int k = 0; k < profile->indications.size(); ++k)
        file->removeSection(profile->getSectionForEngineSensorIndication(k));
    profiles.erase(profiles.begin() + index);
    if (combo && index < static_cast<int>(combo->getItemCount())) {
        combo->removeItem(index);
        if (combo->getItemCount() > 0) combo->setSelected(0);
    }
}

void AircraftManager::tell(const std::wstring& text) {
    if (!host) return;
    host->setMessage(this, text, 3, 15000);
    host->log(convertWStringToUtf8String(text));
}

void AircraftManager::reloadPanels() {
    if (host) host->reloadPanels();
}

void AircraftManager::fillComboBox() {
    if (!combo) return;
    combo->clear();
    for (const auto& profile : profiles) combo->addItem(convertUtf8ToWString(profile->name).c_str(), 0);
}

void AircraftManager::initScreenRelated() {
    ICommonAppContext* app = host ? host->getAppContext() : nullptr;
    IrrlichtDevice* device = app ? app->getIrrlichtDevice() : nullptr;
    if (!device) return;
    gui::IGUIEnvironment* env = device->getGUIEnvironment();
    const ILanguagePhrases* phrases = host->getPhrases();
    auto text = [phrases](const wchar_t* key) { return aircraftManagerPhrase(phrases, key); };
    const int bw = app->getRecommendedButtonWidth();
    const int bh = app->getRecommendedButtonHeight();
    const core::dimension2du screen = device->getVideoDriver()->getScreenSize();
    const int W = static_cast<int>(screen.Width);
    const int H = static_cast<int>(screen.Height);
    // One row more than the choice, edit and engine rows: the import buttons
    // (merging into the profiles here, or replacing them) and export.
    const int h = static_cast<int>(7.0 * bh + 20);
    window = env->addWindow(core::rect<s32>(W / 2 - 2 * bw, H / 2 - h / 2, W / 2 + 2 * bw, H / 2 + h / 2), false, L"",
                            nullptr, -1);
    window->getCloseButton()->setVisible(false);
    window->setDrawTitlebar(false);
    const int q = (4 * bw) / 28;
    const int c[3][2] = {{(4 * bw) / 7 - q, (8 * bw) / 7 + q},
                         {(12 * bw) / 7 - q, (16 * bw) / 7 + q},
                         {(20 * bw) / 7 - q, (24 * bw) / 7 + q}};
    auto row = [bh](double top) { return std::make_pair(static_cast<int>(top * bh + 10), static_cast<int>((top + 1) * bh + 10)); };
    auto button = [&](int column, std::pair<int, int> y, const std::wstring& caption, int id) {
        return env->addButton(core::rect<s32>(c[column][0], y.first, c[column][1], y.second), window, id, caption.c_str());
    };
    label = env->addStaticText(text(L"AircraftManager::CURRENT").c_str(), core::rect<s32>(10, 10, 2 * bw, bh + 10), false,
                               false, window, -1, false);
    label->setTextAlignment(gui::EGUIA_LOWERRIGHT, gui::EGUIA_CENTER);
    combo = env->addComboBox(core::rect<s32>(2 * bw, 10, 4 * bw - 10, bh + 10), window, -1);
    buttons.deleteButton = button(0, row(1.5), text(L"DELETE"), -1);
    buttons.edit = button(1, row(1.5), text(L"EDIT"), -1);
    buttons.create = button(2, row(1.5), text(L"NEW"), -1);
    const auto engineRow = row(3);
    buttons.engineSensors = env->addButton(core::rect<s32>(c[0][0], engineRow.first, c[2][1], engineRow.second), window,
                                           -1, text(L"AircraftManager::ENGINESENSORS").c_str());
    buttons.importMerge = button(0, row(4.5), L"Merge", -1);
    buttons.importReplace = button(1, row(4.5), L"Replace", -1);
    buttons.exportButton = button(2, row(4.5), L"Export", -1);
    const std::pair<int, int> last(static_cast<int>(6 * bh + 10), h - 10);
    buttons.cancel = button(0, last, text(L"CANCEL"), host->getButtonStyle("cancellation"));
    buttons.help = button(1, last, text(L"HELP"), -1);
    buttons.ok = button(2, last, text(L"OK"), host->getButtonStyle("confirmation"));
    window->setVisible(false);
    configurator = new EngineSensorsConfigurator(host.get(), this);
    configurator->setVisible(false);
    // The configurator's window is modal, and the engine focuses a modal window as it is made: hidden, it
    // would keep the keyboard from the cockpit until something else took the focus.
    if (gui::IGUIElement* focus = env->getFocus())
        if (focus == configurator || configurator->isMyChild(focus)) env->setFocus(nullptr);
}

void AircraftManager::removeWindow() {
    if (configurator) configurator->remove();
    configurator = nullptr;
    if (window) window->remove();
    window = nullptr;
    label = nullptr;
    combo = nullptr;
    buttons = Buttons();
    confirmBox = nullptr;
}

void AircraftManager::setSetupVisible() {
    if (!window) return;
    window->setVisible(true);
    window->getParent()->bringToFront(window);
    host->getAppContext()->getIrrlichtDevice()->getGUIEnvironment()->setFocus(window);
    if (getAircraft(current)) combo->setSelected(current);
}

bool AircraftManager::isSetupVisible() const { return window && window->isVisible(); }

void AircraftManager::processEvent(const SEvent& event) {
    if (!isSetupVisible()) return;
    // The configurator lies over the window and edits the in-memory file: the
    // window (its Cancel would replace that file) waits until it is closed.
    if (configurator && configurator->isVisible()) return;
    host->setBackButton(buttons.cancel);
    if (event.EventType != EET_GUI_EVENT) return;
    gui::IGUIElement* caller = event.GUIEvent.Caller;
    const ILanguagePhrases* phrases = host->getPhrases();
    auto text = [phrases](const wchar_t* key) { return aircraftManagerPhrase(phrases, key); };
    IrrlichtDevice* device = host->getAppContext()->getIrrlichtDevice();
    const int selected = combo->getSelected();
    switch (event.GUIEvent.EventType) {
    case gui::EGET_BUTTON_CLICKED:
        if (caller == buttons.deleteButton) {
            if (combo->getItemCount() < 2) {
                new CMBox(device, text(L"AircraftManager::ERROR_DELETE"), 0.75f, 0.75f, L"OK", nullptr, -1, -1, true,
                          gui::EGUIA_UPPERLEFT, gui::EGUIA_UPPERLEFT);
            } else {
                confirmReplace = false;
                confirmBox = new CMBox(device, text(L"AircraftManager::CONFIRM_DELETE"), 0.75f, 0.75f,
                                       text(L"YES").c_str(), text(L"NO").c_str(), -1, -1, true, gui::EGUIA_UPPERLEFT,
                                       gui::EGUIA_UPPERLEFT);
            }
        } else if (caller == buttons.edit) {
            if (Aircraft* profile = getAircraft(selected)) {
                profile->edit(file.get(), profileSection(selected));
                if (combo) {  // a screen change during the form rebuilt the window
                    fillComboBox();
                    combo->setSelected(selected);
                }
            }
        } else if (caller == buttons.create) {
            auto* profile = new Aircraft(host.get());
            if (profile->edit(file.get(), profileSection(getAircraftCount()))) addAircraft(profile);
            else delete profile;
        } else if (caller == buttons.engineSensors) {
            if (getAircraft(selected) && configurator) configurator->activate(file.get(), selected);
        } else if (caller == buttons.importMerge) {
            host->chooseFile(false, [this](const std::string& from) { importFromFile(from, true); });
        } else if (caller == buttons.importReplace) {
            host->chooseFile(false, [this](const std::string& from) {
                pendingImport = from;
                confirmReplace = true;
                const ILanguagePhrases* language = host->getPhrases();
                confirmBox = new CMBox(host->getAppContext()->getIrrlichtDevice(),
                                       L"Replace all aircraft here with the imported ones?", 0.75f, 0.75f,
                                       aircraftManagerPhrase(language, L"YES").c_str(),
                                       aircraftManagerPhrase(language, L"NO").c_str(), -1, -1, true,
                                       gui::EGUIA_UPPERLEFT, gui::EGUIA_UPPERLEFT);
            });
        } else if (caller == buttons.exportButton) {
            host->chooseFile(true, [this](const std::string& to) {
                saveAircrafts(false);
                if (!file->save(to))
                    host->showMessageBox(L"The aircraft could not be exported: the file could not be written.", 0.75f,
                                         0.75f);
            });
        } else if (caller == buttons.help) {
            host->showHelpPage("AircraftData.hti");
        } else if (caller == buttons.cancel) {
            readFile();
            extractIniValues();
            window->setVisible(false);
        } else if (caller == buttons.ok) {
            host->showState(text(L"PLEASE_WAIT"));
            saveAircrafts(true);
            extractIniValues();
            window->setVisible(false);
            reloadPanels();
        }
        break;
    case gui::EGET_MESSAGEBOX_YES:
        if (caller && caller == confirmBox) {
            confirmBox = nullptr;
            if (confirmReplace) {
                importFromFile(pendingImport, false);
            } else if (selected >= 0) {
                removeAircraft(selected);
                current = std::max(0, combo->getSelected());
            } else {
                current = 0;
            }
        }
        break;
    case gui::EGET_MESSAGEBOX_NO:
    case gui::EGET_MESSAGEBOX_CANCEL:
        if (caller && caller == confirmBox) confirmBox = nullptr;
        break;
    case gui::EGET_COMBO_BOX_CHANGED:
        if (caller == combo) current = combo->getSelected();
        break;
    default:
        break;
    }
}

void AircraftManager::OnScreenChanged() {
    if (!host) return;
    const bool visible = isSetupVisible();
    removeWindow();
    initScreenRelated();
    extractIniValues();
    if (window) window->setVisible(visible);
    for (auto& profile : profiles) profile->OnScreenChanged();
}

void AircraftManager::OnLanguageChanged() { OnScreenChanged(); }
