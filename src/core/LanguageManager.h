// The installed languages, the pilot's choice of one (remembered in a small
// INI file across runs) and the phrase table of the chosen language. Texts are
// built from the table when they are shown, so a change takes effect for every
// text built afterwards. Main thread only.
#pragma once

#include "gui/widgets/ConstantLanguagePhrases.h"
#include "util/IniFile.h"

#include <memory>
#include <string>
#include <vector>

class GUI;
class ICommonAppContext;
namespace irr { namespace io { class IFileSystem; } }

struct LanguageDef {
    std::string folderName;  // UTF-8 name of the language's subfolder
    std::wstring displayName;
};

class LanguageManager {
public:
    // languageFolder holds "languages.cfg" and one subfolder per language;
    // settingsFile keeps "langIndex". An index outside the language list reads as 0.
    LanguageManager(ICommonAppContext* context, const std::string& languageFolder, const std::string& settingsFile,
                    int defaultIndex);

    unsigned int getLanguageCount() const { return static_cast<unsigned int>(languages.size()); }
    const std::wstring& getLanguageName(unsigned int index) const { return languages.at(index).displayName; }
    const std::string& getLanguageDirectoryName(unsigned int index) const { return languages.at(index).folderName; }
    unsigned int getCurrentLanguageIndex() const { return currentIndex; }
    // Replaced by changeLanguage: hold it only while building texts.
    const ConstantLanguagePhrases* getPhrases() const { return phrases.get(); }

    // Switches, stores the choice and loads the new phrase file; false (and
    // nothing written) for the current index or one outside the list.
    bool changeLanguage(unsigned int index);
    // Puts the texts of "<name>.labels" of the current language on the window's elements.
    void applyLabels(GUI* window, const std::string& name);

private:
    std::string currentFolder() const;
    void loadPhrases();

    irr::io::IFileSystem* fileSystem = nullptr;
    std::string languageFolder;
    std::string settingsPath;
    std::unique_ptr<ConstantLanguagePhrases> phrases;
    IniFile settings;
    unsigned int currentIndex = 0;
    std::vector<LanguageDef> languages;
};

// The language manager of the running application; null while there is none.
extern LanguageManager* lmgr;
