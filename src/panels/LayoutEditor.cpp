// Reading and editing a screen layout held in an IniFile that is not the
// running layout: page count, the panels of a page, their rectangles, closing
// an empty page, and storing the loaded panels' current settings.
#include "panels/LayoutEditor.h"

#include "core/Logger.h"
#include "panels/IPanel.h"
#include "panels/LayoutEditorHost.h"
#include "panels/PanelEnvironment.h"
#include "panels/PanelSetupWindow.h"
#include "util/CheckedIniReader.h"
#include "util/IniFile.h"
#include "util/StringHelpers.h"
#include "util/utf8.h"

#include <IGUIListBox.h>

using namespace irr;

namespace {

// Integer keys read as the decimal number at the start of the value; anything else is 0.
int readLayoutInt(IniFile* config, const std::string& section, const char* key) {
    return convertStringTo<int>(config->get(section, key));
}

std::string panelSection(int i) { return "P" + convertToString(i); }

}  // namespace

// As the layout loader reads them, so that "PanelCount" costs no more than
// the sections it stands for; the loader has reported what it refused.
CheckedIniReader::Sections LayoutEditor::layoutSections(IniFile* config) {
    return CheckedIniReader(*config, "data/config.ini", nullptr).readSections("PanelCount", "P", 0);
}

int LayoutEditor::calcPageCountFromIni(IniFile* config) {
    int count = 1;
    for (const int i : layoutSections(config).numbers) {
        const int page = readLayoutInt(config, panelSection(i), "Page");
        if (page >= count) count = page + 1;
    }
    return count;
}

std::vector<int> LayoutEditor::settings_readCurrentPagePanels(IniFile* config, int page) {
    gui::IGUIListBox* list = setupWindow ? setupWindow->pagePanels : nullptr;
    if (list) list->clear();
    std::vector<int> result;
    for (const int i : layoutSections(config).numbers) {
        const std::string section = panelSection(i);
        if (readLayoutInt(config, section, "Page") != page) continue;
        if ((readLayoutInt(config, section, "Portrait") != 0) != environment.isPortrait()) continue;
        writeLog("sec: " + section + " Page: " + config->get(section, "Page") +
                     " Portrait: " + config->get(section, "Portrait") + "\n",
                 Logger::kToFile, 0);
        if (list) list->addItem(convertUtf8ToWString(config->get(section, "FactoryName")).c_str());
        result.push_back(i);
    }
    return result;
}

std::vector<core::rect<double>> LayoutEditor::settings_readCurrentRectangles(IniFile* config,
                                                                               std::vector<int>& sections) {
    const double H = screenHeight;
    const double top = host.panelBandTop() / H;
    const double band = (host.panelBandBottom() - host.panelBandTop()) / H;
    std::vector<core::rect<double>> result;
    result.reserve(sections.size());
    for (const int s : sections) {
        const std::string section = panelSection(s);
        auto value = [&](const char* key) { return convertStringTo<double>(config->get(section, key)); };
        result.emplace_back(value("ViewPortSX"), top + value("ViewPortSY") * band, value("ViewPortTX"),
                            top + value("ViewPortTY") * band);
    }
    return result;
}

bool LayoutEditor::cleanPage(IniFile* config, int page) {
    const std::vector<int> sections = layoutSections(config).numbers;
    for (const int i : sections) {
        if (readLayoutInt(config, panelSection(i), "Page") == page) return false;
    }
    for (const int i : sections) {
        const std::string section = panelSection(i);
        const int p = readLayoutInt(config, section, "Page");
        if (p > page) config->set(section, "Page", convertToString(p - 1));
    }
    return true;
}

bool LayoutEditor::applyToConfiguration(const LayoutSelectors& selectors, const LayoutEdit& edit, bool reload) {
    const std::string path = environment.getPath("data/config.ini");
    // The panels' sections are those of the layout on the screen, also when the file is damaged.
    IniFile file = host.configurationToEdit();
    for (IPanel* panel : host.loadedPanels()) {
        std::string section = panelSection(host.sectionOf(panel));
        panel->applyCurrentConfiguration(&file, section);
    }
    // The edit may add or remove sections: walk the names as they were.
    std::vector<std::string> names;
    for (const auto& entry : file.sections) names.push_back(entry.first);
    for (const std::string& name : names) {
        bool match = true;
        for (const auto& selector : selectors) {
            const bool has = file.isAvailable(name, selector.first);
            if (has ? file.get(name, selector.first) != selector.second : !selector.second.empty()) {
                match = false;
                break;
            }
        }
        if (match) edit(&file, name);
    }
    const bool saved = host.saveConfiguration(file, "the panels' settings");
    if (!saved) writeLog("The layout could not be saved to " + path + "\n", Logger::kToBoth, 0);
    if (reload) host.rebuildLayout(&file);
    return saved;
}

bool LayoutEditor::applyToConfiguration() {
    return applyToConfiguration({}, [](IniFile*, const std::string&) {}, false);
}
